/*
 * Plays one player far enough that the answers are filled, calls a list of APIs and holds the JSON
 * of each answer against the record type a client parses it into. checkShape reads the answer into
 * the record and writes it out again, which leaves just the names the record knows; unknownMembers
 * then walks both trees side by side and gathers the names found only in what was sent.
 */
#include <functional>

#include "protocol/records/AutoSellModel.h"
#include "protocol/records/DrawRecordList.h"
#include "protocol/records/DrawSlogan.h"
#include "protocol/records/FriendList.h"
#include "protocol/records/GameConfig.h"
#include "protocol/records/GameInfos.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/InviteAddResult.h"
#include "protocol/records/InviteModel.h"
#include "protocol/records/NormalResult.h"
#include "protocol/records/Record.h"
#include "protocol/records/TaskCount.h"
#include "protocol/records/TaskList.h"
#include "protocol/records/UnlockGuide.h"
#include "protocol/records/Upgrade.h"
#include "protocol/records/UserModel.h"
#include "protocol/records/UserNormalData.h"
#include "protocol/records/WarehouseList.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

// Members the server sends that the shared record does not know: a misspelt name would read as a
// default on the client without any error, so every answer is held against its record.
void unknownMembers(const Json& sent, const Json& known, const std::string& path,
                    std::vector<std::string>& out) {
    // Names are compared, not types: where one side is an object and the other is not, neither
    // branch applies and nothing is reported.
    if (sent.is_object() && known.is_object()) {
        for (const auto& [name, value] : sent.items()) {
            const auto it = known.find(name);
            if (it == known.end()) {
                // An unknown member is reported once, with its whole path, and nothing below it is
                // visited.
                out.push_back(path + "." + name);
            } else {
                unknownMembers(value, *it, path + "." + name, out);
            }
        }
    } else if (sent.is_array() && known.is_array() && !sent.empty() && !known.empty()) {
        // The first element stands for the rest, giving paths such as .field[0].status. An empty
        // array on either side leaves nothing to compare, so the test has to fill the lists it
        // wants checked.
        unknownMembers(sent[0], known[0], path + "[0]", out);
    }
}

// For an answer with money and a misspelt monney, parsing drops monney, to_json writes money back,
// and the comparison returns the one path ending in .monney.
template <class R>
std::vector<std::string> checkShape(const Json& sent) {
    Json known;
    to_json(known, protocol::parseRecord<R>(sent.dump()));
    std::vector<std::string> out;
    unknownMembers(sent, known, std::string(R::recordName), out);
    return out;
}

class RecordShape : public ServiceFixture {};

TEST_P(RecordShape, EveryAnswerUsesOnlyTheRecordsMemberNames) {
    login();
    growAndHarvest();
    // The facility is what lets autoSell sell while the player is away, and the money pays for
    // unlockFacility in the list below.
    edit([](PlayerState& s) {
        s.facility[0] = {0, 0};
        s.money = 5000000;
        s.satisfaction = 1000;
    });
    // collectMoney pays only for picked crops, so one is picked here for the payment in the list.
    ok(ApiType::shelfUpdate,
       params({{"event", 0}, {"shelf_id", 0}, {"crop_type", 0}, {"uid", "d"}, {"position", 0}}));
    ok(ApiType::drawFirst, params({{"ecpm", 12.5f}}));
    advanceMinutes(10);
    // Read while token still belongs to the first player, because the login of the friend further
    // down replaces it.
    const std::string code = state().inviteCode;
    // The std::function gives the differently typed checkShape instances one common type, so that
    // a single vector can hold them.
    struct Case {
        ApiType api;
        Json params;
        std::function<std::vector<std::string>(const Json&)> check;
    };
    // The calls run in this order on one player, and some depend on earlier ones: useFacility
    // needs the facility that unlockFacility has just opened.
    const std::vector<Case> cases{
        {ApiType::refreshInfo, params({{"token", token}}), checkShape<protocol::UserModel>},
        {ApiType::gameInfo, Json::object(), checkShape<protocol::GameInfos>},
        {ApiType::config, Json::object(), checkShape<protocol::GameConfig>},
        {ApiType::autoSell, params({{"uid", "d"}}), checkShape<protocol::AutoSellModel>},
        {ApiType::collectMoney, params({{"crops", Json::array({0})}}), checkShape<protocol::GamePartInfo>},
        {ApiType::unlockFacility, params({{"type", 2}, {"index", 0}}), checkShape<protocol::GamePartInfo>},
        {ApiType::useFacility, params({{"type", 2}, {"index", 0}}), checkShape<protocol::NormalResult>},
        {ApiType::unlockGuide, Json::object(), checkShape<protocol::UnlockGuide>},
        {ApiType::wareHouseList, params({{"uid", "d"}}), checkShape<protocol::WarehouseList>},
        {ApiType::taskList, params({{"type", 1}}), checkShape<protocol::TaskList>},
        {ApiType::fetchUnReceiveTaskCount, Json::object(), checkShape<protocol::TaskCount>},
        {ApiType::drawRecords, params({{"type", Json::array({0, 1})}}), checkShape<protocol::DrawRecordList>},
        {ApiType::drawSlogan, Json::object(), checkShape<protocol::DrawSlogan>},
        {ApiType::inviteGet, Json::object(), checkShape<protocol::InviteModel>},
        {ApiType::inviteFriend, Json::object(), checkShape<protocol::FriendList>},
        {ApiType::checkUpgrade, params({{"os_type", "android"}}), checkShape<protocol::Upgrade>},
        {ApiType::appAuditStatu, params({{"version", "1.0.0"}}), checkShape<protocol::Upgrade>},
        {ApiType::userAgreement, Json::object(), checkShape<protocol::UserNormalData>},
        {ApiType::yuanbaoBubbleTip, params({{"ecpm", 100.0f}, {"tip_type", 0}}),
         checkShape<protocol::NormalResult>},
    };
    for (const auto& c : cases) {
        const auto response = call(c.api, c.params, token);
        // A refused call ends the test, since its data would say nothing about the record. Unknown
        // members are only added as failures, so one run lists them for the whole table.
        ASSERT_EQ(response.ret, 1) << protocol::findApi(c.api)->name << ": " << response.msg;
        for (const auto& member : c.check(response.data)) ADD_FAILURE() << "unknown member " << member;
    }

    const std::string inviter = token;
    login("friend");
    const auto added = call(ApiType::inviteAdd, params({{"code", code}}), token);
    ASSERT_EQ(added.ret, 1);
    for (const auto& member : checkShape<protocol::InviteAddResult>(added.data)) ADD_FAILURE() << member;
    token = inviter;
    // The list was asked for above before anybody had used the code, so its items had no element
    // to compare. With one friend in it, the names inside an item are checked too.
    const auto friends = call(ApiType::inviteFriend, Json::object(), token);
    ASSERT_EQ(friends.data["items"].size(), 1u);
    for (const auto& member : checkShape<protocol::FriendList>(friends.data)) ADD_FAILURE() << member;
}

// A TEST_P body runs only for the parameters a suite is instantiated with; without this line the
// test would not run at all.
VEGSTALL_ON_EVERY_STORE(RecordShape);

}  // namespace
}  // namespace server::testing
