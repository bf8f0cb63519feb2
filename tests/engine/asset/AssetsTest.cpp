/*
 * Builds prefabs from JSON files in a temporary folder and checks the nodes, field values,
 * references, sprites, method bindings and error texts that result. The fixture makes a fresh root
 * folder for each test; a test writes its JSON there, points an Assets at that root and calls
 * instantiate, which gives back a node and a list of errors. Panel is the component named
 * "TestPanel" in the JSON, so loaded values can be read back as plain C++ members. The SVG size
 * reader is tested apart from the fixture, on strings alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/scene/Scene.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Has members of many kinds a prefab can fill: references, numbers, text, a colour, a sprite, a
// list and a method binding. reflect ties each JSON key to its member, and a key not listed there,
// such as "bogus" below, is reported as an error.
struct Panel : Component {
    Ref<Node> title;
    Ref<Panel> self;
    int count = 0;
    float ratio = 0;
    std::string text;
    Color tint;
    SpritePtr picture;
    std::vector<Ref<Node>> items;
    MethodBinding onClick;
    int clicks = 0;
    void click() { ++clicks; }
    // Keeping the argument in text lets a test see which panel received the call and with what
    // value.
    void clickWith(const std::string& arg) { text = arg; }
    static void reflect(Reflect<Panel>& r) {
        r.field("title", &Panel::title)
            .field("self", &Panel::self)
            .field("count", &Panel::count)
            .field("ratio", &Panel::ratio)
            .field("text", &Panel::text)
            .field("tint", &Panel::tint)
            .field("picture", &Panel::picture)
            .field("items", &Panel::items)
            .field("onClick", &Panel::onClick)
            .method("click", &Panel::click)
            .method("clickWith", &Panel::clickWith);
    }
};

class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SetUp runs before each test but the registry is global, so the static initializer makes
        // the registration happen once per process.
        static bool registered = [] {
            ComponentRegistry::global().add<Panel>("TestPanel");
            return true;
        }();
        (void)registered;
        // The test name in the path keeps the folders of different tests apart, since each
        // TearDown deletes its whole root.
        root = fs::temp_directory_path() /
               ("vegstall-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "prefabs");
        fs::create_directories(root / "Images/ui");
        write(
            "Images/ui/panel.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="520" viewBox="0 0 600 520"></svg>)");
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) {
        // An ofstream does not create folders, so the parent must exist first. The unnamed stream
        // below closes at the end of its statement, so the text is in the file when write returns.
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    fs::path root;
    Scene scene;
};

TEST_F(AssetsTest, PrefabBindsFieldsReferencesSpritesAndMethods) {
    // Reference paths start at the prefab's root node: "Box/Title" goes down from Dialog, and ""
    // means Dialog itself, which is how self comes to point at the panel there.
    write("prefabs/Dialog.json", R"({
      "name": "Dialog", "rect": "stretch",
      "components": [ { "type": "TestPanel", "count": 3, "ratio": 0.5, "text": "你好", "tint": [0, 0, 0, 160],
                        "picture": "Images/ui/panel", "refs": { "title": "Box/Title", "self": "", "items": ["Box", "Box/Title"] } } ],
      "children": [ { "name": "Box", "rect": { "size": [600, 520] },
                      "children": [ { "name": "Title" },
                                    { "name": "Ok", "components": [ { "type": "TestPanel", "onClick": "TestPanel.click" } ] },
                                    { "name": "Arg", "components": [ { "type": "TestPanel",
                                        "onClick": { "target": "", "call": "TestPanel.clickWith", "arg": "7" } } ] } ] } ] })");
    Assets assets(root.string());
    // The name asked for differs from prefabs/Dialog.json in the case of its first folder and has
    // no extension; the lookup has to bridge both.
    auto result = assets.instantiate("Prefabs/Dialog", scene);
    ASSERT_NE(result.node, nullptr);
    // front() is evaluated only when the check fails, that is when the list has an entry.
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    auto* panel = result.node->getComponent<Panel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->count, 3);
    EXPECT_EQ(panel->text, "你好");
    EXPECT_EQ(panel->tint, (Color{0, 0, 0, 160}));
    EXPECT_EQ(panel->title.get(), result.node->findChild("Box/Title"));
    EXPECT_EQ(panel->self.get(), panel);
    ASSERT_EQ(panel->items.size(), 2u);
    ASSERT_TRUE(panel->picture);
    EXPECT_EQ(panel->picture->nativeSize, (Vec2{600, 520}));

    // "TestPanel.click" on Ok binds to Ok's own TestPanel (the nearest one up the tree).
    auto* ok = result.node->findChild("Box/Ok")->getComponent<Panel>();
    ok->onClick.invoke();
    EXPECT_EQ(ok->clicks, 1);
    EXPECT_EQ(panel->clicks, 0);
    // The empty target on Arg is the prefab root, not Arg, so "7" lands in the text of Dialog's
    // panel.
    result.node->findChild("Box/Arg")->getComponent<Panel>()->onClick.invoke();
    EXPECT_EQ(panel->text, "7");
}

TEST_F(AssetsTest, ProblemsAreCollectedNotThrown) {
    // This JSON parses, so a node is still made and each bad entry adds its own message. NotJson
    // below does not parse and gives no node at all.
    write("prefabs/Broken.json", R"({ "name": "Broken",
      "components": [ { "type": "NoSuchType" },
                      { "type": "TestPanel", "title": "Missing/Path", "picture": "Images/ui/none", "count": "three",
                        "bogus": 1, "onClick": "TestPanel.nothing" } ] })");
    write("prefabs/NotJson.json", "{ nope");
    Assets assets(root.string());
    auto result = assets.instantiate("Prefabs/Broken", scene);
    ASSERT_NE(result.node, nullptr);
    // Joining the messages lets the checks look for each text without depending on their order.
    auto joined = [&] {
        std::string all;
        for (auto& e : result.errors) all += e + "\n";
        return all;
    }();
    for (const char* expected : {"unknown component type 'NoSuchType'", "no node at path 'Missing/Path'",
                                 "'Images/ui/none' has no picture file", "field 'count' expects an integer",
                                 "has no field 'bogus'", "has no method 'nothing'"})
        EXPECT_NE(joined.find(expected), std::string::npos) << expected << "\n" << joined;
    EXPECT_EQ(assets.instantiate("Prefabs/NotJson", scene).node, nullptr);
    EXPECT_EQ(assets.instantiate("Prefabs/Absent", scene).node, nullptr);
}

TEST_F(AssetsTest, NestedPrefabsResolveTheirOwnPathsAndTakeOverrides) {
    write("prefabs/TipWindow/TipWindow.json",
          R"({ "name": "TipWindow", "components": [ { "type": "TestPanel", "title": "Text" } ],
      "children": [ { "name": "Text" } ] })");
    // The outer file borrows the inner prefab and overrides its name and active flag. Title still
    // finds "Text" after the rename, because the path starts below the nested root and does not
    // include that root's name.
    write("prefabs/TipWindow.json",
          R"({ "prefab": "TipWindow/TipWindow", "name": "Renamed", "active": false })");
    Assets assets(root.string());
    auto result = assets.instantiate("Prefabs/TipWindow", scene);
    ASSERT_NE(result.node, nullptr);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(result.node->name(), "Renamed");
    EXPECT_FALSE(result.node->activeSelf());
    EXPECT_EQ(result.node->getComponent<Panel>()->title.get(), result.node->findChild("Text"));
    // prefabFile takes the name without the "Prefabs/" prefix, in the same form as the "prefab"
    // key above.
    EXPECT_EQ(assets.prefabFile("TipWindow/TipWindow"), (root / "prefabs/TipWindow/TipWindow.json").string());
}

TEST(SvgSize, ReadsPixelSizesOnly) {
    // Either quote style and a "px" suffix are accepted, also after an XML declaration. A
    // percentage is no pixel size, so the next case yields nothing.
    EXPECT_EQ(svgNativeSize(R"(<?xml version="1.0"?><svg width="120" height='80px'>)"), (Vec2{120, 80}));
    EXPECT_FALSE(svgNativeSize(R"(<svg width="100%" height="80">)"));
    EXPECT_FALSE(svgNativeSize("not a picture"));
}

}  // namespace
