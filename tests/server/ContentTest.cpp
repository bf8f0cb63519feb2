/*
 * Checks the shipped game content in two directions: the default file is complete and its crops
 * make economic sense, and a damaged copy is refused with an error that names the damaged place.
 * The second test starts from the text of the same file, so each case differs from accepted
 * content by a single fault.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "server/game/Content.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

std::string defaultText() {
    std::ifstream in(std::string(VEGSTALL_ASSET_DIR) + "/content/game_config.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Content, TheDefaultContentIsComplete) {
    const Content& content = defaultContent();
    // Stops the test on a wrong count, because the next line reads the first crop.
    ASSERT_EQ(content.crops().size(), 22u);
    EXPECT_EQ(content.crops()[0].name, "番茄");
    for (int type = 0; type < 18; ++type) EXPECT_GE(content.variants(type).size(), 3u) << type;
    const Json& config = content.clientConfig();
    for (const char* role : {"customer_dialogue", "thief_dialogue", "stranger_dialogue"}) {
        for (const char* list : {"case1", "case2", "case3", "case4", "case5"})
            EXPECT_FALSE(config[role][list].empty()) << role << "." << list;
    }
    for (const char* member : {"slogan", "rp_wd", "yb_rate", "invite_wd"})
        EXPECT_FALSE(config[member].empty()) << member;
    EXPECT_GT(config["walk_speed"].get<float>(), 0.0f);
    EXPECT_FALSE(config["user_agreement"]["policy_url"].get<std::string>().empty());
    // Each crop pays back its planting and gets dearer along the list, so the first hour goes forward.
    for (std::size_t i = 0; i < content.crops().size(); ++i) {
        const auto& crop = content.crops()[i];
        // One harvest has to bring in more than its planting cost. Unlock prices below may repeat
        // from one crop to the next, but never fall.
        EXPECT_GT(crop.price * crop.output, crop.plantCost) << crop.name;
        if (i > 0) {
            EXPECT_GE(crop.unlockMoney, content.crops()[i - 1].unlockMoney) << crop.name;
        }
    }
}

TEST(Content, FaultyContentIsRefusedWithItsPlace) {
    const std::string good = defaultText();
    struct Case {
        const char* name;
        // Damages the parsed content in place.
        std::function<void(Json&)> spoil;
        // Text that the error message must contain.
        const char* mentions;
    };
    // The places are counted from 0 and a crop's id must equal its index, so id 7 in the fourth
    // entry is reported as crop[3].
    const std::vector<Case> cases{
        {"no rules", [](Json& j) { j.erase("server_rules"); }, "server_rules"},
        {"crop id off its place", [](Json& j) { j["crop"][3]["id"] = 7; }, "crop[3]"},
        {"price as text", [](Json& j) { j["crop"][1]["price"] = "6"; }, "crop[1].price"},
        {"missing shelf group", [](Json& j) { j["shelf"].erase(4); }, "5 shelves"},
        {"negative unlock money", [](Json& j) { j["field"][1]["items"][0]["unlock_money"] = -1.0f; },
         "field[1]"},
        {"zero ingot rate", [](Json& j) { j["yb_rate"][0]["yb"] = 0; }, "yb_rate"},
        {"task without goal", [](Json& j) { j["server_rules"]["tasks"]["daily"][0]["val"] = 0; }, "daily[0]"},
    };
    for (const auto& c : cases) {
        // Parsed anew for each case, so that no fault carries over into the next.
        Json j = Json::parse(good);
        c.spoil(j);
        try {
            Content::parse(j.dump());
            // Reached only when parse() did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
    // Text that is not even valid JSON must end in the same exception type, so callers have one
    // error to handle.
    EXPECT_THROW(Content::parse("{\"crop\": ["), ContentError);
}

}  // namespace
}  // namespace server::testing
