/*
 * Pins two properties of the JSON layer that the textual round trips of records rely on: members
 * are written in insertion order, and floats are written as short decimals that read back as the
 * same float, so 0.3f becomes 0.3.
 */
#include <gtest/gtest.h>

#include "protocol/Json.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/Record.h"

namespace protocol {
namespace {

TEST(JsonTest, KeepsInsertionOrderAndWritesFloatsShort) {
    Json body;
    body["zeta"] = 0.3f;
    body["alpha"] = 12.0f;
    // Too large for 32 bits, so a narrowed integer would show in the text.
    body["mid"] = std::int64_t{5'000'000'000};
    body["ecpm"] = 12.5f;
    EXPECT_EQ(body.dump(), R"({"zeta":0.3,"alpha":12.0,"mid":5000000000,"ecpm":12.5})");
}

TEST(JsonTest, RecordFloatsSurviveTextRoundTripExactly) {
    const GamePartInfo info(0.3f, 12.0f, 1520.7f, 3.25f, 240);
    const std::string text = writeRecord(info);
    EXPECT_EQ(text,
              R"({"red_packet":0.3,"yuanbao":12.0,"money":1520.7,"unlock_money":0.0,"satisfaction":240,)"
              R"("level":3.25,"shelf":[],"time":0})");
    const auto back = parseRecord<GamePartInfo>(text);
    EXPECT_EQ(back.red_packet, 0.3f);
    EXPECT_EQ(back.money, 1520.7f);
}

}  // namespace
}  // namespace protocol
