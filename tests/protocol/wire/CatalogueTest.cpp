/*
 * Pins down the protocol's fixed tables and its response envelope: numeric error codes with their
 * names, the list of API operations, and the JSON text that carries a result. Chosen codes, names
 * and paths are compared with literal values, so renumbering or renaming one of them fails here.
 * The envelope test writes responses to text, parses text back, and then feeds the parser input it
 * must refuse.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "protocol/wire/ApiType.h"
#include "protocol/wire/ErrorCode.h"
#include "protocol/wire/NetResponseData.h"

namespace protocol {
namespace {

TEST(ErrorCodes, CoverTheDocumentedRangesAndNames) {
    int count = 0;
    // The loop starts below zero and runs past 401, so a stray code between the ranges or just
    // outside them also changes the total: 14 + 52 + 1 = 67.
    for (int value = -5; value < 500; ++value) count += isErrorCode(value) ? 1 : 0;
    EXPECT_EQ(count, 67);  // 0..13, 26..77 and 401
    for (int value = 14; value < 26; ++value) EXPECT_FALSE(isErrorCode(value)) << value;
    EXPECT_EQ(errorCodeName(ErrorCode::WarehouseFullErr), "WarehouseFullErr");
    EXPECT_EQ(static_cast<int>(ErrorCode::WarehouseFullErr), 39);
    EXPECT_EQ(errorCodeName(ErrorCode::InviteAmoutAddErr), "InviteAmoutAddErr");
    EXPECT_EQ(static_cast<int>(ErrorCode::UnlockStfErr), 74);
    EXPECT_EQ(errorCodeName(ErrorCode::VersionConfigUpdateErr), "VersionConfigUpdateErr");
    EXPECT_EQ(static_cast<int>(ErrorCode::VersionConfigUpdateErr), 77);
    EXPECT_EQ(errorCodeName(static_cast<ErrorCode>(401)), "TokenInvalid");
}

TEST(ApiCatalogue, ListsEveryOperationOnceInValueOrder) {
    const auto catalogue = apiCatalogue();
    ASSERT_EQ(catalogue.size(), 38u);
    std::set<std::string_view> paths;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        // An operation's number must equal its index, so a reordered table or a gap in the
        // numbering fails here.
        EXPECT_EQ(static_cast<std::size_t>(catalogue[i].type), i);
        EXPECT_TRUE(paths.insert(catalogue[i].path).second) << catalogue[i].path;
        // Comparing addresses shows that the lookup returns the catalogue's own entry, not merely
        // one with an equal path.
        EXPECT_EQ(findApiByPath(catalogue[i].path), &catalogue[i]);
    }
    EXPECT_EQ(apiPath(ApiType::collectMoney), "/customer/pay");
    EXPECT_EQ(findApi(ApiType::statisticsReport)->host, HostKind::log);
    EXPECT_EQ(findApi(ApiType::abExpInfoUrl)->path, "/abTest/v1/experiment/version");
    EXPECT_EQ(findApi(ApiType::abExpInfoUrl)->host, HostKind::abTest);
    EXPECT_EQ(findApi(ApiType::yuanbaoBubbleTip)->name, "yuanbaoBubbleTip");
    // The last operation is number 37, so 38 is the first unknown one; it gives an empty path.
    EXPECT_EQ(apiPath(static_cast<ApiType>(38)), "");
    EXPECT_EQ(findApiByPath("/customer/pay/"), nullptr);
}

TEST(Envelope, RoundTripsAndRejectsWhatIsNotAnEnvelope) {
    const auto text = writeEnvelope(NetResponseData::failure(ErrorCode::WithdrawDupErr, "dup", "已提现"));
    EXPECT_EQ(text, R"({"ret":62,"msg":"dup","show_msg":"已提现","msg_type":0,"data":null})");
    // The text is exactly the envelope document's, escapes and nested data included.
    Json data = Json::object();
    data["nick"] = "a \"quoted\"\n菜";
    data["list"] = Json::array({1, 2.5, nullptr});
    auto withData = NetResponseData::success(data);
    withData.msg_type = 3;
    for (const auto& response : {withData, NetResponseData::failure(ErrorCode::Srv, "x\\y", "")})
        EXPECT_EQ(writeEnvelope(response), envelopeToJson(response).dump());
    const auto back = parseEnvelope(text);
    EXPECT_EQ(back.ret, 62);
    EXPECT_EQ(back.show_msg, "已提现");
    EXPECT_FALSE(back.ok());

    // The text fields and msg_type may be absent; ret 1 is what makes ok() true, where 62 above
    // did not.
    const auto ok = parseEnvelope(R"({"ret":1,"data":{"money":12.5}})");
    EXPECT_TRUE(ok.ok());
    EXPECT_FLOAT_EQ(ok.data["money"].get<float>(), 12.5f);

    // In turn: empty text, text that is not JSON, JSON that is not an object, ret as a string, and
    // msg as a number.
    for (const char* bad : {"", "<html>502</html>", "[1]", R"({"ret":"1"})", R"({"ret":1,"msg":3})"})
        EXPECT_THROW(parseEnvelope(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace protocol
