#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "server/game/PlayerState.h"

namespace server {
namespace {

std::string storedBefore() {
    // A player with every member away from its default, as the server stored it before it wrote the
    // text directly (members sorted by name, through a JSON document).
    std::ifstream file(std::string(VEGSTALL_TEST_DATA_DIR) +
                       "/server/player_state_before_direct_writer.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(PlayerStateText, ATextStoredBeforeReadsAndIsWrittenBackWithTheSameMembers) {
    const std::string before = storedBefore();
    ASSERT_FALSE(before.empty());
    const PlayerState state = readState(before);
    EXPECT_EQ(state.nick, "菜农\"老王\"\\\n\t\x01");
    EXPECT_EQ(state.money, 123456789012);
    EXPECT_EQ(state.shelf[4].crops[7], 11);
    EXPECT_EQ(state.totalProgress.at(2), 1234567890123);

    const std::string after = writeState(state);
    // Same members, same shapes and values; only their order may differ (compared as unordered objects).
    EXPECT_EQ(nlohmann::json::parse(after), nlohmann::json::parse(before));
    EXPECT_EQ(writeState(readState(after)), after);
}

TEST(PlayerStateText, AFreshPlayerAndMissingMembersKeepTheirDefaults) {
    const PlayerState fresh;
    const PlayerState read = readState(writeState(fresh));
    EXPECT_EQ(writeState(read), writeState(fresh));
    EXPECT_EQ(read.lastLoginDay, -1);
    EXPECT_EQ(read.shelf[0].crops[0], -1);

    const PlayerState partial = readState(R"({"mid":7,"field":[{"cropIndex":2}],"nick":null})");
    EXPECT_EQ(partial.mid, 7);
    EXPECT_EQ(partial.field[0].cropIndex, 2);
    EXPECT_EQ(partial.field[0].build.unlockMax, -1);
    EXPECT_EQ(partial.field[1].cropIndex, 0);
    EXPECT_EQ(partial.role, 1);
}

TEST(PlayerStateText, TextsThatCannotBeStoredOrReadAreRefused) {
    PlayerState broken;
    broken.nick = "\xff\xfe";
    EXPECT_THROW(writeState(broken), std::invalid_argument);
    for (const char* text : {"", "[]", "{\"money\":\"lots\"}", "{\"field\":{}}", "{\"mid\":1"})
        EXPECT_THROW(readState(text), std::invalid_argument) << text;
}

}  // namespace
}  // namespace server
