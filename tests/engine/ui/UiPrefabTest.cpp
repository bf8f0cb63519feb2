/*
 * Builds UI pages from JSON prefabs written to a temporary directory and checks that each field
 * reaches its component. A test writes its files, creates an Assets on that directory,
 * instantiates the prefab into the fixture's scene and then reads values back through getters.
 * Where a value has visible behaviour, the test also taps nodes or runs a frame. One test covers
 * valid input, the other covers bad input, which must give error messages and still leave a usable
 * node.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/ui/BoxHit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CircleHit.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Stands in for a page script: a button's onClick text finds the method through reflection, and
// the counter shows how often it ran.
struct PageProbe : Component {
    int oks = 0;
    void ok() { ++oks; }
    // The string registered here is the part after the dot in "PageProbe.ok", so the two must stay
    // equal.
    static void reflect(Reflect<PageProbe>& r) { r.method("ok", &PageProbe::ok); }
};

class UiPrefabTest : public uitest::UiFixture {
  protected:
    // The base constructor has already registered the engine's components. The registry is global
    // and this runs for each test, so the same name may be registered more than once in a process.
    void SetUp() override {
        ComponentRegistry::global().add<PageProbe>("PageProbe");
        // The test name in the path keeps the tests of this fixture from sharing files.
        root = fs::temp_directory_path() /
               ("vegstall-ui-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Nothing is drawn in this picture; its width and height attributes are what the test
        // reads back as the sprite's native size.
        write("Images/bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="20"></svg>)");
    }
    // Runs after a failed ASSERT too, so the files do not pile up.
    void TearDown() override { fs::remove_all(root); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // an Assets reads the file.
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // One message per line, both for failure output and for substring searches; the line break
    // keeps a search from matching across two messages.
    std::string joined(const std::vector<std::string>& errors) {
        std::string all;
        for (auto& e : errors) all += e + "\n";
        return all;
    }
    fs::path root;
};

TEST_F(UiPrefabTest, EveryComponentReadsItsFieldsFromAPrefab) {
    // Ok lies 300 units off the centre and spans 250 to 350, while List reaches only 200, so the
    // list does not cover the button when it is tapped.
    write("prefabs/Page.json", R"({
      "name": "Page", "components": [ { "type": "Canvas", "sortingOrder": 3 }, { "type": "PageProbe" } ],
      "children": [
        { "name": "Bar", "rect": { "size": [200, 20] }, "components": [ { "type": "Image", "sprite": "Images/bar",
            "imageType": "filled", "fillMethod": "radial360", "fillOrigin": 2, "fillAmount": 0.3, "color": "#ff000080",
            "raycastTarget": false } ] },
        { "name": "Title", "rect": { "size": [300, 60] }, "components": [ { "type": "Label",
            "text": "<color=#ff0000>你好</color>", "fontSize": 40, "alignment": "middleCenter", "bestFit": true } ] },
        { "name": "Ok", "rect": { "size": [100, 100], "position": [0, -300] },
          "components": [ { "type": "Image" }, { "type": "Button", "onClick": "PageProbe.ok", "transition": "none" } ] },
        { "name": "List", "rect": { "size": [400, 400] },
          "components": [ { "type": "Image" }, { "type": "RectMask" },
                          { "type": "ScrollRect", "content": "List/Content", "horizontal": false, "movementType": "clamped" } ],
          "children": [ { "name": "Content", "rect": { "size": [400, 800] },
            "components": [ { "type": "GridLayout", "cellSize": [100, 120], "spacing": [4, 6], "padding": { "left": 10, "top": 5 },
                              "startCorner": "upperRight", "constraint": "fixedColumnCount", "constraintCount": 3 } ] } ] },
        { "name": "Code", "components": [ { "type": "InputField", "contentType": "integerNumber", "characterLimit": 6,
            "text": "12ab34", "refs": { "textComponent": "Code/Text" } } ],
          "children": [ { "name": "Text", "components": [ { "type": "Label" } ] } ] },
        { "name": "Tick", "components": [ { "type": "Image" }, { "type": "Toggle", "isOn": true, "graphic": "Tick" } ] },
        { "name": "Fade", "components": [ { "type": "CanvasGroup", "alpha": 0.5, "interactable": false } ] } ] })");
    write("prefabs/Market.json", R"({ "name": "Market", "children": [
        { "name": "Cam", "position": [0, 0, -10], "components": [ { "type": "Camera", "orthographicSize": 6.67, "tag": "MainCamera" } ] },
        { "name": "Role", "components": [ { "type": "BoxHit", "size": [1, 2], "offset": [0, 1] }, { "type": "CircleHit", "radius": 0.25 } ] } ] })");
    Assets assets(root.string());
    // The asset name has no extension and a capital P, although the file is prefabs/Page.json; the
    // lookup has to bridge both.
    auto page = assets.instantiate("Prefabs/Page", scene);
    ASSERT_NE(page.node, nullptr);
    EXPECT_TRUE(page.errors.empty()) << joined(page.errors);
    Node* p = page.node;

    EXPECT_EQ(p->getComponent<Canvas>()->sortingOrder(), 3);
    auto* bar = p->findChild("Bar")->getComponent<Image>();
    EXPECT_EQ(bar->type(), ImageType::Filled);
    EXPECT_EQ(bar->fillMethod(), FillMethod::Radial360);
    EXPECT_EQ(bar->fillOrigin(), 2);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.3f);
    // The last two hex digits are alpha: 0x80 is 128.
    EXPECT_EQ(bar->color(), (Color{255, 0, 0, 128}));
    EXPECT_FALSE(bar->raycastTarget());
    EXPECT_EQ(bar->sprite()->nativeSize, (Vec2{200, 20}));

    auto* title = p->findChild("Title")->getComponent<Label>();
    EXPECT_EQ(title->alignment(), TextAnchor::MiddleCenter);
    EXPECT_TRUE(title->bestFit());
    // Two characters at font size 40 give 2 x 40 = 80; the colour tags must add no width.
    EXPECT_FLOAT_EQ(title->preferredWidth(), 80);

    auto* ok = p->findChild("Ok")->getComponent<Button>();
    EXPECT_EQ(ok->transition(), ButtonTransition::None);
    // Presses and releases at the node's screen point, so this covers hit testing as well as the
    // binding to the probe on the page root.
    tap(&ok->node());
    EXPECT_EQ(p->getComponent<PageProbe>()->oks, 1);

    auto* list = p->findChild("List")->getComponent<ScrollRect>();
    // The path is written on List itself yet starts with "List/", so it is resolved from the page
    // root. It also names a node that comes later in the file.
    EXPECT_EQ(list->content(), p->findChild("List/Content"));
    EXPECT_FALSE(list->horizontal());
    EXPECT_EQ(list->movementType(), MovementType::Clamped);
    auto* grid = p->findChild("List/Content")->getComponent<GridLayout>();
    EXPECT_EQ(grid->cellSize(), (Vec2{100, 120}));
    EXPECT_EQ(grid->spacing(), (Vec2{4, 6}));
    // The order is left, right, top, bottom; the two sides the prefab leaves out stay 0.
    EXPECT_EQ(grid->padding(), (RectOffset{10, 0, 5, 0}));
    EXPECT_EQ(grid->startCorner(), GridCorner::UpperRight);
    EXPECT_EQ(grid->constraint(), GridConstraint::FixedColumnCount);
    EXPECT_EQ(grid->constraintCount(), 3);

    auto* code = p->findChild("Code")->getComponent<InputField>();
    EXPECT_EQ(code->contentType(), ContentType::IntegerNumber);
    EXPECT_EQ(code->characterLimit(), 6);
    // The integer content type drops "ab" from "12ab34". The raw text is exactly 6 characters
    // long, so the limit of 6 cuts nothing.
    EXPECT_EQ(code->text(), "1234");
    // The label that shows the text is compared only after the frame phases have run.
    frame();
    EXPECT_EQ(code->textComponent()->text(), "1234");

    auto* tick = p->findChild("Tick")->getComponent<Toggle>();
    EXPECT_TRUE(tick->isOn());
    // The prefab starts the toggle on, so one tap turns it off, and its graphic, the Image on the
    // same node, is disabled with it.
    tap(&tick->node());
    EXPECT_FALSE(tick->isOn());
    EXPECT_FALSE(tick->graphic()->enabled());

    auto* fade = p->findChild("Fade")->getComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(fade->alpha(), 0.5f);
    EXPECT_FALSE(fade->interactable());

    auto market = assets.instantiate("Prefabs/Market", scene);
    EXPECT_TRUE(market.errors.empty()) << joined(market.errors);
    auto* camera = market.node->findChild("Cam")->getComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 6.67f);
    // The page brought no camera into the scene, so the one tagged MainCamera here must be the
    // main one.
    EXPECT_EQ(Camera::main(), camera);
    Node* role = market.node->findChild("Role");
    EXPECT_EQ(role->getComponent<BoxHit>()->size(), (Vec2{1, 2}));
    EXPECT_EQ(role->getComponent<BoxHit>()->offset(), (Vec2{0, 1}));
    EXPECT_FLOAT_EQ(role->getComponent<CircleHit>()->radius(), 0.25f);
}

// Each bad field is wrong in its own way: an unknown enum name, a number for a name, text for a
// number, a short vector, an unknown side, a dangling path, a missing method.
TEST_F(UiPrefabTest, GarbageFieldsAreReportedAndDefaultsKept) {
    write("prefabs/Broken.json",
          R"({ "name": "Broken", "components": [ { "type": "Canvas", "renderMode": "sideways" } ],
      "children": [ { "name": "A", "components": [
        { "type": "Image", "imageType": "round", "fillAmount": "full", "fillMethod": 7 },
        { "type": "Label", "alignment": 12, "fontSize": -3 },
        { "type": "GridLayout", "padding": { "middle": 3 }, "cellSize": [1] },
        { "type": "ScrollRect", "content": "Nowhere", "elasticity": "soft" },
        { "type": "Button", "onClick": "PageProbe.missing" } ] } ] })");
    Assets assets(root.string());
    // Must exist before the prefab is instantiated, because the font size complaint is logged
    // during loading.
    LogCapture log;
    auto result = assets.instantiate("Prefabs/Broken", scene);
    // Errors do not stop the build: the node is still returned, with the bad fields left at their
    // defaults.
    ASSERT_NE(result.node, nullptr);
    std::string all = joined(result.errors);
    // Only the telling part of each message is searched for, so the text around it may change. The
    // font size is absent here because -3 is a proper number; it is checked through the log below.
    for (const char* expected :
         {"'renderMode' expects one of overlay, camera, got \"sideways\"",
          "'imageType' expects one of simple, sliced, filled", "'fillAmount' expects a number",
          "'fillMethod' expects one of", "'alignment' expects one of", "has no side 'middle'",
          "'cellSize' expects [x, y]", "no node at path 'Nowhere'", "'elasticity' expects a number",
          "has no method 'missing'"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    Node* a = result.node->findChild("A");
    EXPECT_EQ(a->getComponent<Image>()->type(), ImageType::Simple);
    EXPECT_EQ(a->getComponent<Label>()->fontSize(), 30) << "a negative size falls back, with a log line";
    EXPECT_TRUE(log.contains("fontSize -3 is not usable"));
    tap(a);  // a button without a bound action does nothing
}

}  // namespace
