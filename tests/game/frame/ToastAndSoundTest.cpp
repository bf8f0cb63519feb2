/*
 * Checks the toast queue, the size of the toast box and the choice of audio sources. Toasts go in
 * through Global::showToast, and ToastWatch samples the window frame by frame to record each
 * showing, since the text alone cannot tell a repeat from a long display. The sound test plays
 * effects one after another and looks at which source of the MediaManager holds which clip.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/frame/MediaManager.h"
#include "game/frame/TipWindowHandle.h"
#include "testkit/TestApp.h"

using game::GameAudioType;
using game::Global;
using testkit::TestApp;

namespace {

// Every showing of a message, in order: a showing starts when the window appears or its animation
// starts again, so a text shown twice in a row counts twice.
struct ToastWatch {
    std::vector<std::string> shown;
    // The state of the last look. Together with lastTime it tells a new showing from one that is
    // still running.
    bool wasShowing = false;
    float lastTime = 0;

    void run(TestApp& app, double seconds) {
        // Steps 50 frames per second asked for, so 2 seconds are 100 looks.
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            app.frame();
            look(app);
        }
    }
    void look(TestApp& app) {
        auto* label = app.find<engine::Label>("TopCanvas/TipWindow/ToastBg/Toast");
        auto* animator = app.find<engine::Animator>("TopCanvas/TipWindow");
        // No window in the tree means that nothing is shown; forgetting the state makes the next
        // appearance count as new.
        if (!label || !animator) {
            wasShowing = false;
            return;
        }
        const float time = animator->stateTime();
        // The animation time only falls when the animation starts over, so a smaller value marks a
        // new showing even with the same text.
        if (!wasShowing || time < lastTime) shown.push_back(label->text());
        wasShowing = true;
        lastTime = time;
    }
};

TEST(ToastQueue, ShowsMessagesOneAfterAnotherAndIgnoresTheTextOnScreen) {
    TestApp app;
    app.boot();
    Global& global = *Global::instance();
    ToastWatch watch;
    global.showToast("甲", false);
    // Looks before any frame has run, because the first toast appears at once.
    watch.look(app);
    global.showToast("甲", false);  // on screen now: ignored
    global.showToast("乙", false);
    watch.run(app, 2);              // 甲 ends after 1.6 s, 乙 is on screen
    global.showToast("乙", false);  // on screen now: ignored
    global.showToast("甲", false);  // not on screen any more: queued again...
    global.showToast("甲", false);  // ...and a text equal to a queued one is queued again
    // Long enough for the rest of 乙 and both queued 甲 to finish, so the window is idle when it is
    // checked.
    watch.run(app, 8);
    EXPECT_EQ(watch.shown, (std::vector<std::string>{"甲", "乙", "甲", "甲"}));
    EXPECT_EQ(app.node("TipWindow"), nullptr) << "the idle window goes back to the pool";
    global.showToast("丙", false);
    EXPECT_NE(app.node("TipWindow"), nullptr);
}

TEST(ToastQueue, TheBoxFitsTheTextUpTo700Units) {
    TestApp app;
    app.boot();
    struct Case {
        std::string text;
        float boxWidth;
        engine::TextAnchor alignment;
    };
    // The headless text metrics give a full-width character fontSize (30) units.
    std::string sixteen;
    for (int i = 0; i < 16; ++i) sixteen += "菜";  // 480 units + 220 = 700: still centred
    // The box is the text width plus 220, at most 700: two characters give 60 + 220 = 280. One
    // more letter after sixteen characters passes the limit, so the width stays at 700 and the
    // text turns left-aligned.
    for (const Case& c : {Case{"菜菜", 280, engine::TextAnchor::MiddleCenter},
                          Case{sixteen, 700, engine::TextAnchor::MiddleCenter},
                          Case{sixteen + "a", 700, engine::TextAnchor::MiddleLeft}}) {
        Global::instance()->showToast(c.text, false);
        auto* handle = app.find<game::TipWindowHandle>("TipWindow");
        ASSERT_NE(handle, nullptr);
        // Shows the text directly, because showToast alone would queue it behind the toast from
        // the previous case.
        handle->showPlayTip(c.text);
        EXPECT_FLOAT_EQ(app.node("TopCanvas/TipWindow/ToastBg")->rectSize().x, c.boxWidth) << c.text;
        EXPECT_FLOAT_EQ(app.node("TopCanvas/TipWindow/ToastBg")->rectSize().y, 60);
        EXPECT_EQ(app.find<engine::Label>("TopCanvas/TipWindow/ToastBg/Toast")->alignment(), c.alignment)
            << c.text;
    }
}

TEST(Sound, SourcesFollowTheRules) {
    TestApp app;
    app.boot();
    game::MediaManager& media = *Global::instance()->mediaManagerComponent();
    ASSERT_TRUE(media.bgAudio->isPlaying());
    EXPECT_TRUE(media.bgAudio->loop()) << "the music loops even when asked without looping";

    // Effects fill effectAudio2 first and then effectAudio. With both taken, the third replaces
    // the clip on effectAudio, and pick stays where it is.
    media.playAudio(GameAudioType::pick, false);
    media.playAudio(GameAudioType::harvest, false);
    EXPECT_EQ(media.effectAudio2->clip()->name, "pick") << "the first effect takes the second source";
    EXPECT_EQ(media.effectAudio->clip()->name, "harvest") << "a second one plays beside it";
    media.playAudio(GameAudioType::reward1, false);
    EXPECT_EQ(media.effectAudio->clip()->name, "reward1") << "a third takes over the first effect source";
    EXPECT_TRUE(media.effectAudio->isPlaying());

    media.playAudio(GameAudioType::click, false);
    auto clickClip = media.uiAudio->clip();
    // Playing the same interface sound again keeps the clip that is already on the source.
    media.playAudio(GameAudioType::click, false);
    EXPECT_EQ(media.uiAudio->clip(), clickClip);

    // A toggle: this call turns the sound off, and the second one below turns it on again.
    Global::instance()->voiceSwitch();
    EXPECT_TRUE(media.isVoicePaused());
    EXPECT_FALSE(Global::instance()->isBgVoicePlaying());
    media.playAudio(GameAudioType::bird, false);
    // The source still holds its earlier clip, so the request was dropped and not kept for later.
    EXPECT_NE(media.effectAudio2->clip()->name, "bird") << "nothing plays while sound is off";
    Global::instance()->voiceSwitch();
    EXPECT_TRUE(media.bgAudio->isPlaying());
    EXPECT_TRUE(media.uiAudio->isPlaying()) << "resuming replays the interface and effect sources too";
    EXPECT_TRUE(media.effectAudio->isPlaying());
}

}  // namespace
