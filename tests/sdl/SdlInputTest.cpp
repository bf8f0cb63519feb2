// Synthetic SDL events through an offscreen window reach the engine's widgets.
#include <gtest/gtest.h>

#include "SdlStage.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerEnterHandler.h"
#include "engine/ui/PointerExitHandler.h"

namespace {

// Queues one synthetic mouse event at a window position, where y runs downward from the top.
// Anything other than SDL_MOUSEMOTION is filled in as a left-button event, so pass only motion,
// button down or button up. SDL copies the event into its queue, so the local may go, but nothing
// handles it until pumpEvents runs.
void push(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        // The left button is reported as held, so the motion counts as part of a drag and not as
        // plain hovering.
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
    }
    SDL_PushEvent(&event);
}

// Press and release are both queued before the single pumpEvents, so they are handled in that
// order within one pump. The tick afterwards gives the engine a frame to act on them. The result
// of pumpEvents is dropped here, so a test that needs it has to pump again.
void click(sdltest::SdlStage& stage, int x, int y) {
    push(SDL_MOUSEBUTTONDOWN, x, y);
    push(SDL_MOUSEBUTTONUP, x, y);
    stage.display().pumpEvents();
    stage.engine().tick(1.f / 60.f);
}

struct ButtonOnPage {
    int clicks = 0;
    engine::Button* button = nullptr;
};

// A 300 x 120 button centred 200 units below the middle of the canvas.
void addButton(sdltest::SdlStage& stage, ButtonOnPage& out) {
    engine::Node* node = stage.uiNode("Button", {0, -200}, {300, 120});
    node->addComponent<engine::Image>();
    out.button = node->addComponent<engine::Button>();
    // The listener keeps a reference to `out`, so the caller's ButtonOnPage has to be alive
    // whenever a click can still be delivered.
    out.button->addListener([&out] { ++out.clicks; });
    stage.frame();
}

// With the scale of 0.5997 the button spans about y 484 to 556 and, being 300 units wide, x 135 to
// 315 in the narrow window. So (225, 520) hits, y 470 is above it and x 40 is left of it. In the
// 900-pixel window the game column runs from x 225 to 675, which moves the button's centre to x
// 450 and leaves x 100 in the bar.
TEST(SdlInput, MouseClicksReachButtonsThroughTheLetterbox) {
    struct Case {
        const char* what;
        int windowWidth, windowHeight;
        int x, y;  // window coordinates
        int clicks;
    };
    // 450 x 800: the canvas scale is 0.5997, the button spans y 400 + 200 * 0.5997 +- 36 px.
    const Case cases[] = {
        {"on the button", 450, 800, 225, 520, 1},
        {"just above it", 450, 800, 225, 470, 0},
        {"beside it", 450, 800, 40, 520, 0},
        // Twice as wide: the game is a 450-pixel column in the middle of the window.
        {"on the button, wide window", 900, 800, 450, 520, 1},
        {"in the black bar of a wide window", 900, 800, 100, 520, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own stage, because the window size is fixed when the stage is built
        // and the click count must start from zero.
        sdltest::SdlStage stage(c.windowWidth, c.windowHeight);
        ButtonOnPage page;
        addButton(stage, page);
        click(stage, c.x, c.y);
        EXPECT_EQ(page.clicks, c.clicks);
    }
}

// The press at y 520 lands on the button, whose top edge is near y 484, while the motion and the
// release at y 300 are well above it. A press alone must therefore not count as a click.
TEST(SdlInput, DragAwayCancelsTheClickAndEscapeIsTheBackKey) {
    sdltest::SdlStage stage;
    ButtonOnPage page;
    addButton(stage, page);
    push(SDL_MOUSEBUTTONDOWN, 225, 520);
    push(SDL_MOUSEMOTION, 225, 300);
    push(SDL_MOUSEBUTTONUP, 225, 300);
    stage.display().pumpEvents();
    stage.engine().tick(1.f / 60.f);
    EXPECT_EQ(page.clicks, 0);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    stage.display().pumpEvents();
    stage.engine().tick(1.f / 60.f);
    EXPECT_TRUE(stage.engine().backKeyDown());
    // A second tick without a new key event must clear the flag: one key press is reported for one
    // tick.
    stage.engine().tick(1.f / 60.f);
    EXPECT_FALSE(stage.engine().backKeyDown());
}

// Counts enter and exit calls separately, so a test can tell a missing call from a repeated one.
struct HoverProbe : engine::Component, engine::PointerEnterHandler, engine::PointerExitHandler {
    int entered = 0, exited = 0;
    void onPointerEnter(engine::PointerEventData&) override { ++entered; }
    void onPointerExit(engine::PointerEventData&) override { ++exited; }
};

TEST(SdlInput, LeavingTheWindowExitsWhatTheMouseHovered) {
    sdltest::SdlStage stage;
    engine::Node* node = stage.uiNode("Hover", {0, 0}, {300, 300});
    node->addComponent<engine::Image>();
    auto* probe = node->addComponent<HoverProbe>();
    stage.frame();
    // Built by hand and not with push(), which would report the left button as held; here the
    // state stays zero, a plain hover. The point (225, 400) is the middle of the default 450 x 800
    // window, where the node is centred.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 225;
    motion.motion.y = 400;
    SDL_PushEvent(&motion);
    stage.display().pumpEvents();
    // No tick has run since the motion was pumped, so this also requires that hovering is updated
    // while events are pumped.
    EXPECT_EQ(probe->entered, 1);
    // No further motion follows, so the exit has to come from the window event itself.
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_PushEvent(&leave);
    stage.display().pumpEvents();
    EXPECT_EQ(probe->exited, 1);
}

TEST(SdlInput, TypedTextGoesToTheSelectedField) {
    sdltest::SdlStage stage;
    engine::Node* node = stage.uiNode("Field", {0, 0}, {400, 100});
    node->addComponent<engine::Image>();
    engine::Node* textNode = stage.uiNode("Text", {0, 0}, {400, 100}, node);
    textNode->addComponent<engine::Label>();
    auto* field = node->addComponent<engine::InputField>();
    stage.frame();
    // The click selects the field; without it the text event below would have no field to go to.
    click(stage, 225, 400);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL's text array has a fixed size, so the copy is bounded by it. The string takes 11 bytes
    // in UTF-8 (three characters of three bytes and two of one) plus the terminator, which fits.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "邀请码A1");
    SDL_PushEvent(&text);
    SDL_Event back{};
    // Queued after the text and handled in the same pump, so it removes the last character typed,
    // the "1".
    back.type = SDL_KEYDOWN;
    back.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&back);
    stage.display().pumpEvents();
    stage.engine().tick(1.f / 60.f);
    EXPECT_EQ(field->text(), "邀请码A");
}

TEST(SdlInput, OpenSystemDialogTakesThePointerAwayFromTheGame) {
    sdltest::SdlStage stage;
    ButtonOnPage page;
    addButton(stage, page);
    bool confirmed = false, closed = false;
    stage.display().presenter().showDialog("健康提示", "您已经玩了很久了", "取消", "退出", true,
                                           [&](bool yes) {
                                               closed = true;
                                               confirmed = yes;
                                           });
    engine::Bitmap shown = stage.frame();
    EXPECT_TRUE(sdltest::near(sdltest::pixel(shown, 225, 330), {250, 250, 250, 255}, 8));  // the panel
    EXPECT_LT(sdltest::pixel(shown, 20, 20).r, 140);  // the game dimmed around it
    click(stage, 225, 520);                           // the game's button lies under the dim layer
    EXPECT_EQ(page.clicks, 0);
    EXPECT_TRUE(stage.display().presenter().dialogOpen());

    auto buttons = stage.display().presenter().dialogButtons({450, 800});
    ASSERT_TRUE(buttons);
    engine::Vec2 confirm = buttons->second.center();
    // The rectangles of the dialog's buttons have y running upward while window events have it
    // running downward, hence 800 minus y. No scaling is needed, as the window is 450 x 800 like
    // the size passed to dialogButtons.
    click(stage, static_cast<int>(confirm.x), static_cast<int>(800 - confirm.y));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(stage.display().presenter().dialogOpen());
    // click() has already pumped the confirming events and dropped the result, so the request to
    // close must still be reported by this later call.
    EXPECT_FALSE(stage.display().pumpEvents());  // confirm with exit closes the app
    // The same point that the dialog blocked reaches the button once the dialog is gone.
    click(stage, 225, 520);
    EXPECT_EQ(page.clicks, 1);
}

}  // namespace

namespace {

TEST(SdlInput, WindowPointsMapToScreenPixelsOnHighDpiAndLetterboxedWindows) {
    struct Case {
        const char* what;
        engine::sdl::SdlInput::Mapping mapping;
        engine::Vec2 window;
        bool clamp;
        std::optional<engine::Vec2> screen;
    };
    using Mapping = engine::sdl::SdlInput::Mapping;
    // The figures give the game's area in pixels, the pixels per window unit and the size of the
    // whole output. In `wide` the area starts at x 225, leaving bars of 225 pixels on both sides.
    const Mapping plain{{0, 0, 450, 800}, {1, 1}, {450, 800}};
    const Mapping retina{{0, 0, 900, 1600}, {2, 2}, {900, 1600}};
    const Mapping wide{{225, 0, 450, 800}, {1, 1}, {900, 800}};
    const Case cases[] = {
        {"top-left corner is the top of the screen", plain, {0, 0}, false, engine::Vec2{0, 800}},
        {"y is flipped", plain, {100, 700}, false, engine::Vec2{100, 100}},
        {"high-DPI doubles the pixels", retina, {100, 700}, false, engine::Vec2{200, 200}},
        {"letterbox offset", wide, {325, 400}, false, engine::Vec2{100, 400}},
        {"inside the black bar", wide, {100, 400}, false, std::nullopt},
        {"outside the window", plain, {-5, 900}, false, std::nullopt},
        {"a release outside is clamped to the edge", plain, {-5, 900}, true, engine::Vec2{0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Traced for `retina`: (100, 700) doubles to (200, 1400), and 1600 - 1400 gives y 200. For
        // `wide`, x 325 less the offset 225 gives 100. Clamping (-5, 900) in `plain` stops at
        // column 0 and the last row, 799, so y becomes 800 - 799 = 1.
        auto p = engine::sdl::SdlInput::toScreen(c.mapping, c.window, c.clamp);
        // Has to be an ASSERT: the lines below dereference both optionals.
        ASSERT_EQ(p.has_value(), c.screen.has_value());
        if (p) {
            EXPECT_FLOAT_EQ(p->x, c.screen->x);
            EXPECT_FLOAT_EQ(p->y, c.screen->y);
        }
    }
}

}  // namespace
