/*
 * Takes a first-time player through the guided tour, whose overlay dims the screen, cuts a hole
 * around a target, and shows a text, a finger and a spoken hint for each step. The fixture logs in
 * such a player with empty fields, which brings the overlay up at its welcome step. From there a
 * test moves on by tapping Continue, jumps to a step with switchHollowoutTarget, or sets a target
 * itself with configTargetTrans. The overlay covers the other canvases, so real taps show what it
 * lets through and what it swallows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/frame/MediaManager.h"
#include "game/main/MainScreenFixture.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "game/market/RoleHandller.h"
#include "game/ui/GuideRectMask.h"

using game::Global;
using game::GuidePosType;
using game::GuideRectMask;
using maintest::Json;
using maintest::MainScreenFixture;

namespace {

// The first_login flag is what brings up the tutorial; it stays set until the last step is tapped
// away.
Json newPlayer() {
    Json user = logintest::userJson("tok");
    user["first_login"] = true;
    user["money"] = 200.f;
    return user;
}

// Adds the ad section, whose ecpm of 20 must turn up in the body of the first withdrawal request.
Json configWithEcpm() {
    Json config = maintest::defaultConfig();
    config["ad"] = Json{{"video_ad", "v1"}, {"insert_screen", "i1"}, {"ecpm", 20.f}};
    return config;
}

// A new player's farm: two empty fields.
Json newFarm() {
    // All six entries are set to empty, but only the first two are unlocked, which leaves two
    // fields to plant.
    Json infos = maintest::defaultInfos();
    for (auto& field : infos["field"]) field["status"] = 0;
    return infos;
}

// A main screen with the tutorial running, plus readers for its overlay. The infos can be
// replaced, while the player and the config stay the same for every test.
struct Tutorial : MainScreenFixture {
    explicit Tutorial(Json infos = newFarm())
        : MainScreenFixture(newPlayer(), std::move(infos), configWithEcpm()) {}

    // Looked up anew on each call, because the overlay is removed from the scene when the tutorial
    // ends.
    GuideRectMask* mask() { return app.find<GuideRectMask>("TopCanvas/GuideMask"); }
    std::string desc() {
        auto* label = app.find<engine::Label>("TopCanvas/GuideMask/Container/Bubble/Desc");
        return label ? label->text() : "<none>";
    }
    bool continueShown() { return app.node("TopCanvas/GuideMask/Container/Bubble/Continue") != nullptr; }
    // Where an element is on screen (pixels, y up), whatever canvas or camera draws it.
    static engine::Rect screenRect(const engine::Node& element) {
        // The camera comes from the root canvas, as nested canvases are drawn through it. It may
        // stay null, and is then passed on that way.
        engine::Canvas* canvas = engine::Canvas::of(element);
        const engine::Camera* camera = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
        // Corners 0 and 2 are the bottom left and the top right, so their difference gives the
        // width and the height.
        const auto corners = engine::Canvas::worldCorners(element);
        const engine::Vec2 low = engine::Canvas::worldToScreenPoint(camera, corners[0]);
        const engine::Vec2 high = engine::Canvas::worldToScreenPoint(camera, corners[2]);
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }
    // The finger's tip (its top left corner) lies on the element as the screen shows it: on the top
    // canvas world space is screen pixels, whatever canvas or camera draws the element.
    void expectFingerOn(const engine::Node& element, float tolerance) {
        engine::Node* finger = app.node("TopCanvas/HandGuide");
        ASSERT_NE(finger, nullptr) << "the finger is shown";
        const engine::Vec2 at = engine::Canvas::screenPointOf(element);
        EXPECT_NEAR(finger->worldPosition().x, at.x, tolerance);
        EXPECT_NEAR(finger->worldPosition().y, at.y, tolerance);
    }
    // A button on the top canvas, below the overlay, counting the taps that reach it.
    engine::Node* addButton(const char* name, engine::Vec2 position, int& taps) {
        engine::Node* top = Global::instance()->topCanvasTrans.get();
        engine::Node* button = top->createChild(name);
        engine::RectLayout layout;
        layout.sizeDelta = {100, 80};
        layout.anchoredPosition = position;
        button->setRectLayout(layout);
        button->addComponent<engine::Image>();
        // The counter is held by reference and must outlive every tap on the button.
        button->addComponent<engine::Button>()->addListener([&taps] { ++taps; });
        // The first sibling lies beneath the others, so the overlay gets each tap before the
        // button does.
        button->setAsFirstSibling();
        return button;
    }
};

}  // namespace

// Continue appears only where there is nothing to do but read. The planting step hides it, since
// the player has to act on the field to go on.
TEST(Tutorial, ANewPlayerIsWelcomedAndTheContinueButtonWalksTheTextSteps) {
    Tutorial t;
    ASSERT_NE(t.mask(), nullptr);
    EXPECT_EQ(t.mask()->posType, GuidePosType::none);
    EXPECT_EQ(t.desc(), "欢迎来到《菜市场》，这里可以种菜卖给顾客，来赚取微信零花钱哦");
    EXPECT_TRUE(t.continueShown());
    EXPECT_NE(t.app.node("LoginBGTexture"), nullptr) << "its figure shows in the overlay";

    ASSERT_TRUE(t.app.tap("TopCanvas/GuideMask/Container/Bubble/Continue"));
    EXPECT_EQ(t.mask()->posType, GuidePosType::plating);
    EXPECT_EQ(t.desc(), "我们先买些种子种些蔬菜吧");
    EXPECT_FALSE(t.continueShown());
    // The hole opens over the whole screen and shrinks onto the first field in about 0.3 s.
    engine::Node* field = t.app.node("GameMain/MainBgCanvas/Market/Fields/Field0");
    EXPECT_EQ(t.mask()->target(), field);
    // 375 is half the screen's width of 750, so the hole starts out wider than the screen.
    EXPECT_GT(t.mask()->holeHalfSize().x, 375.f);
    t.app.advance(1.5);
    // Half sizes: the finished hole measures about 118 by 96 around the field.
    EXPECT_NEAR(t.mask()->holeHalfSize().x, 59.f, 1.f);
    EXPECT_NEAR(t.mask()->holeHalfSize().y, 48.f, 1.f);
    auto* image = t.app.find<engine::Image>("TopCanvas/GuideMask");
    // The value given to the material must match the logical size, or the drawn hole and the one
    // that passes taps would drift apart.
    EXPECT_NEAR(image->materialFloat("_SliderX"), 59.f, 1.f);
    auto centre = image->materialVector("_Center");
    // Measured from the middle of the screen: -307 is 68 pixels from the left edge, as 375 - 307 =
    // 68.
    EXPECT_NEAR(centre[0], -307.f, 1.f);
    EXPECT_NEAR(centre[1], 177.f, 1.f);
    // The finger points at the empty field and stays above the dimming.
    t.expectFingerOn(*field, 40.f);
}

// Both buttons lie below the overlay and differ only in position, so the counters tell what the
// hole lets through.
TEST(Tutorial, TapsPassOnlyThroughTheHoleWhichFollowsAMovingTarget) {
    Tutorial t;
    int insideTaps = 0, outsideTaps = 0;
    engine::Node* target = t.addButton("Target", {0, 0}, insideTaps);
    t.addButton("Elsewhere", {0, -400}, outsideTaps);
    t.mask()->configTargetTrans(GuidePosType::pay, target);
    // Longer than the hole takes to shrink, so Elsewhere, 400 below the target, is outside it when
    // tapped.
    t.app.advance(1);
    t.app.tap("TopCanvas/Target");
    t.app.tap("TopCanvas/Elsewhere");
    EXPECT_EQ(insideTaps, 1);
    EXPECT_EQ(outsideTaps, 0) << "the dimming swallows taps outside the hole";

    // The target walks away: the hole goes with it, drawn and tested where the target is now.
    engine::RectLayout moved = target->rectLayout();
    moved.anchoredPosition = {200, 300};
    target->setRectLayout(moved);
    // One frame is enough for the hole to catch up, with no new shrinking to wait for.
    t.app.frame();
    auto centre = t.app.find<engine::Image>("TopCanvas/GuideMask")->materialVector("_Center");
    EXPECT_NEAR(centre[0], 200.f, 0.5f);
    EXPECT_NEAR(centre[1], 300.f, 0.5f);
    t.app.tap("TopCanvas/Target");
    EXPECT_EQ(insideTaps, 2);
}

// Without its target a step could never be finished, so the overlay must give up its dimming and
// let taps through while the text stays readable.
TEST(Tutorial, ATargetDestroyedDuringItsStepLeavesNoWallOverTheScreen) {
    Tutorial t;
    int targetTaps = 0, otherTaps = 0;
    engine::Node* target = t.addButton("Target", {0, 0}, targetTaps);
    t.addButton("Other", {0, -400}, otherTaps);
    t.mask()->configTargetTrans(GuidePosType::pay, target);
    t.app.advance(0.5);
    // Destroyed at once and not at the end of the frame, so `target` must not be used from here
    // on. The tap that follows comes before any frame, which means the overlay has to notice the
    // loss while testing the tap.
    engine::destroyImmediate(target);
    t.app.tap("TopCanvas/Other");  // the very next tap already passes
    t.app.frame();
    t.app.tap("TopCanvas/Other");
    EXPECT_EQ(otherTaps, 2);
    EXPECT_TRUE(t.mask()->targetLost());
    EXPECT_FALSE(t.app.find<engine::Image>("TopCanvas/GuideMask")->enabled()) << "no dimming without a hole";
    EXPECT_EQ(t.desc(), "顾客购物后，会去收银台结账哦，点击气泡就可以收钱啦") << "the text box stays";
    // The next step brings the overlay back.
    t.screen()->switchHollowoutTarget(GuidePosType::callCustomer, nullptr);
    EXPECT_FALSE(t.mask()->targetLost());
    EXPECT_TRUE(t.app.find<engine::Image>("TopCanvas/GuideMask")->enabled());
}

// Relies on the numeric order of the steps, where pay is 7: steps 0 to 6 refuse payment and 7 to
// 11 allow it. A step added before pay shifts this limit.
TEST(Tutorial, PaymentIsRefusedUntilThePayStep) {
    Tutorial t;
    for (int step = 0; step <= 11; ++step) {
        t.screen()->switchHollowoutTarget(static_cast<GuidePosType>(step), nullptr);
        EXPECT_EQ(t.screen()->checkCanPay(), step > 6) << "step " << step;
    }
}

// With nobody at the cashier there is no bubble to cut a hole around, so the overlay falls back on
// its own minTrans while the finger looks for its next action as usual.
TEST(Tutorial, ThePayStepWithoutACashBubbleHasNoTargetAndTheFingerOnTheEmptyField) {
    Tutorial t;
    // The queue belongs to the shared Global, so its being empty is checked first and not assumed.
    ASSERT_TRUE(Global::instance()->cashierQueue.empty());
    t.screen()->switchHollowoutTarget(GuidePosType::pay, nullptr);
    GuideRectMask* mask = t.mask();
    EXPECT_EQ(mask->target(), mask->minTrans.get());
    EXPECT_EQ(t.desc(), "顾客购物后，会去收银台结账哦，点击气泡就可以收钱啦");
    t.expectFingerOn(*t.app.node("GameMain/MainBgCanvas/Market/Fields/Field0"), 40.f);
}

// A successful first payment adds a 0.3 tier in front only if the first tier is above 1. Exactly
// 1.0 and 0.5 leave the single tier alone, 5 gives two, and a failed payment adds nothing even at
// 5.
TEST(Tutorial, TheFirstPaymentPaysThe03TierOnlyInFrontOfAFirstTierAboveOne) {
    struct Case {
        bool paid;
        float firstTier;
        std::size_t tiers;
    };
    for (Case c : {Case{true, 1.0f, 1}, Case{true, 0.5f, 1}, Case{true, 5.f, 2}, Case{false, 5.f, 1}}) {
        Json infos = newFarm();
        infos["red_packet"] = Json::array(
            {Json{{"amount", c.firstTier}, {"stf", 10}, {"lvl", 2}, {"lgd", 1}, {"withdraw", false}}});
        Tutorial t(infos);
        // A withdraw_value of 0 stands for the failed payment. The answer has to be set before
        // checkFirstRedpacket sends its request.
        t.answers["/withdraw/first"] = logintest::ok(Json{{"withdraw_value", c.paid ? 0.3f : 0.f}});
        t.screen()->switchHollowoutTarget(GuidePosType::pay, nullptr);
        t.screen()->checkFirstRedpacket();
        t.app.frames(5);
        const auto& sent = t.app.http().sent();
        ASSERT_FALSE(sent.empty());
        bool askedFirst = false;
        for (const auto& request : sent)
            if (request.url.find("/withdraw/first") != std::string::npos) {
                askedFirst = true;
                // The config's ecpm is sent along as a floating-point number, hence 20.0 in the
                // body.
                EXPECT_NE(request.body.find("\"ecpm\":20.0"), std::string::npos) << request.body;
            }
        EXPECT_TRUE(askedFirst);
        const auto& tiers = game::market_ui::gameInfos()->red_packet;
        // Stops the test on a wrong count, so the entries read below are known to exist.
        ASSERT_EQ(tiers.size(), c.tiers) << c.firstTier;
        if (c.tiers == 2) {
            EXPECT_FLOAT_EQ(tiers[0]->amount, 0.3f);
            // The new tier is already marked as withdrawn and has no conditions, so it is not paid
            // a second time.
            EXPECT_TRUE(tiers[0]->withdraw);
            EXPECT_EQ(tiers[0]->stf + tiers[0]->lvl + tiers[0]->lgd, 0);
        }
        if (c.paid) {
            ASSERT_NE(t.app.node("GameMain/MainCanvas/AlertFirstRedpacket"), nullptr);
            EXPECT_EQ(t.mask()->posType, GuidePosType::firstRedpacket) << "the dialog moves the tutorial";
            // Opening the dialog moves the tutorial on by itself and puts the hole on its Take
            // button.
            EXPECT_EQ(t.mask()->target(), t.app.node("GameMain/MainCanvas/AlertFirstRedpacket/Panel/Take"));
            // The text and its figure stand below the dialog: the amount just won and the button
            // stay in view, and the dialog's frame is not cut by the figure.
            const engine::Rect panel =
                Tutorial::screenRect(*t.app.node("GameMain/MainCanvas/AlertFirstRedpacket/Panel"));
            for (const char* part : {"Bubble", "SaleRole"}) {
                const engine::Rect box =
                    Tutorial::screenRect(*t.app.node(std::string("TopCanvas/GuideMask/Container/") + part));
                // Screen y grows upwards, so each part's top edge must not rise above the dialog's
                // bottom edge; one pixel is left for rounding.
                EXPECT_LE(box.y + box.height, panel.y + 1)
                    << part << " top " << box.y + box.height << ", dialog bottom " << panel.y;
                EXPECT_GE(box.y, 0) << part << " stays on the screen";
            }
            // Escape does not close the dialog the step points into: it is left through its button.
            t.app.pressBack();
            t.app.frames(2);
            ASSERT_NE(t.app.node("GameMain/MainCanvas/AlertFirstRedpacket"), nullptr);
            t.app.tap("GameMain/MainCanvas/AlertFirstRedpacket/Panel/Take");
            t.app.frames(2);
            EXPECT_EQ(t.app.node("GameMain/MainCanvas/AlertFirstRedpacket"), nullptr);
        } else {
            EXPECT_EQ(t.app.node("GameMain/MainCanvas/AlertFirstRedpacket"), nullptr);
        }
        // Both ways meet here: a paid player gets to this step by pressing Take, the others
        // without seeing a dialog.
        EXPECT_EQ(t.mask()->posType, GuidePosType::callCustomer) << "failure goes straight to calling";
    }
}

// Continue leads from the second-last step to the last one, which then waits for a tap anywhere on
// the overlay. Until that tap first_login stays true, so merely reaching the last step does not
// finish the tutorial.
TEST(Tutorial, TheLastStepsEndTheTutorialOnlyThroughTheOverlaysTap) {
    Tutorial t;
    t.screen()->switchHollowoutTarget(GuidePosType::callMoreCustomer, nullptr);
    EXPECT_EQ(t.desc(), "加油！继续点击！");
    EXPECT_TRUE(t.continueShown());
    t.app.tap("TopCanvas/GuideMask/Container/Bubble/Continue");
    EXPECT_EQ(t.mask()->posType, GuidePosType::over);
    EXPECT_EQ(t.desc(), "太棒了！顾客已经来了。");
    // Going on from the last step must change nothing, neither the step nor the flag checked
    // below.
    t.mask()->continueNextAction();  // no step after the last
    EXPECT_EQ(t.mask()->posType, GuidePosType::over);
    ASSERT_TRUE(Global::userModel->first_login);
    // Aimed at a real button on purpose: the tap must end the tutorial without also opening the
    // settings underneath.
    t.app.tap("GameMain/MainCanvas/MainSafe/SettingButton");  // lands on the dimming
    EXPECT_FALSE(Global::userModel->first_login);
    EXPECT_EQ(t.app.node("TopCanvas/GuideMask"), nullptr);
    EXPECT_EQ(t.app.node("LoginBGTexture"), nullptr);
    EXPECT_EQ(t.app.node("TopCanvas/AlertSetting"), nullptr) << "the ending tap opened nothing below";
}

// Jumps through the steps and listens right after each switch, with no frame in between, so a hint
// has to start within the call itself.
TEST(Tutorial, EachStepSpeaksItsOwnHint) {
    Tutorial t;
    game::MediaManager& media = *Global::instance()->mediaManagerComponent();
    // The clips the two effect sources hold and play now.
    auto speaking = [&media] {
        std::vector<std::string> names;
        // A hint may be on either source, so both are read; a source without a clip or one that
        // has finished is left out.
        for (engine::AudioSource* source : {media.effectAudio.get(), media.effectAudio2.get()})
            if (source && source->clip() && source->isPlaying()) names.push_back(source->clip()->name);
        return names;
    };
    auto contains = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Searching backwards from position 0 makes this a test for the prefix, so other sounds may
    // play during the welcome but no guide clip.
    for (const std::string& name : speaking())
        EXPECT_EQ(name.rfind("guide", 0), std::string::npos) << "the welcome is not spoken: " << name;
    const struct {
        GuidePosType step;
        const char* sound;  // none: the step is silent
    } steps[] = {
        {GuidePosType::plating, "guidePlanting"},
        {GuidePosType::riped, "guideRiped"},
        {GuidePosType::shelf, "guideHarvest"},
        {GuidePosType::street, "guideCustomer2"},
        {GuidePosType::unlockGuide, "guideUnlock"},
        {GuidePosType::unlockAlert, nullptr},
        {GuidePosType::pay, "guidePay"},
        {GuidePosType::firstRedpacket, "guideRedpacket"},
        {GuidePosType::callCustomer, "guideCall"},
        {GuidePosType::callMoreCustomer, "guideContinueCall"},
        {GuidePosType::over, "guideCustomer1"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.step));
        // Without this wait the last hint could still be playing and be taken for the new one, and
        // the silent step would fail.
        t.app.advance(12);  // the hint before has been spoken to its end
        ASSERT_TRUE(speaking().empty());
        t.screen()->switchHollowoutTarget(s.step, nullptr);
        const auto now = speaking();
        // A step with a hint may have another effect playing beside it, but the silent step must
        // leave both sources quiet.
        if (s.sound)
            EXPECT_TRUE(contains(now, s.sound)) << (now.empty() ? "silence" : now.front());
        else
            EXPECT_TRUE(now.empty()) << now.front();
    }
}
