#pragma once
// The global controller: one component for the whole run of the app, on the scene object "Global".
// It holds the player and the configuration, owns the page layers, opens every page (showGamePage),
// shows toasts, passes sound requests on, handles the back key, runs the interstitial timer, logs
// the player out and starts the crash reporter. Native answers arrive at channelCallback.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/frame/GameAsset.h"
#include "game/frame/GameAudioType.h"
#include "game/frame/PageHandlers.h"
#include "protocol/records/ADEventType.h"
#include "protocol/records/DateDiffTime.h"
#include "protocol/records/GameConfig.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/UserModel.h"

namespace engine {
template <class T>
class Reflect;
class RawImage;
}  // namespace engine

namespace game {

class MediaManager;
class MainWindowHost;
class Role;
class AdModel;

class Global : public engine::Component {
  public:
    // --- statics -------------------------------------------------------------------------------
    static Global* instance();
    static protocol::UserModelPtr userModel;
    static protocol::GameConfig gameConfig;
    // A cash-out player: gates every cash-out element, advertisement and video reward.
    static bool canDrawCash();

    // --- instance fields, in the controller's order ----------------------------------------------
    std::shared_ptr<AdModel> interstialFullAd;
    std::shared_ptr<AdModel> rewardAd;
    std::string rewardMaxEcpm;
    std::deque<std::shared_ptr<Role>> cashierQueue;
    std::vector<std::shared_ptr<Role>> movingQueue;
    engine::Ref<engine::Component> mainWindowHandler;  // the page's MainWindowHandle
    engine::Ref<engine::Component> propHandler;        // the page's PropHandler
    engine::Ref<engine::Node> gameMainTrans;
    int ripedCount = 0;
    protocol::DateDiffTimePtr autoSaleDiffTimeModel;
    engine::Ref<engine::Node> mainCanvasTrans;
    engine::Ref<engine::Node> topCanvasTrans;
    engine::Ref<engine::Node> mainContainerTrans;
    bool enterGameSuccess = false;
    float totalGameTime = 0;

    // --- properties ------------------------------------------------------------------------------
    bool isBgVoicePlaying() const;
    std::vector<engine::Node*> mainCanvasActiveAlertPages() const;
    MediaManager* mediaManagerComponent() const { return mediaManager.get(); }
    MainWindowHost* mainWindowHost() const;

    // --- operations --------------------------------------------------------------------------------
    void showGamePage(GameAsset alertPage, PageParam param = {}, PageCallback callback = {},
                      bool clearMask = false);
    engine::Routine delayRefreshData(GameAsset page, PageParam param);
    void showToast(const std::string& tip, bool useNative);
    void refreshGameMainUserInfo(engine::Vec3 startPos, bool showAnim, const protocol::GamePartInfo& newInfo);
    void refreshMainGameTaskBadge(int newCount);
    void playAudio(GameAudioType audioType);
    void voiceSwitch();
    // Shows (target given) or drops (no target) the animated login background.
    void configLoginBgTexture(engine::RawImage* target, bool isGuide);
    void logout();
    void initCrashReporter();

    // Native answers (the native layer's callback entry).
    void channelCallback(const std::string& jsonContent);
    // --- advertising (the advertising module in platform/ installs what the native side does) ------
    // Creates both slots from the configuration and preloads them; the main screen calls it once when
    // it opens. Nothing loads for a player who may not cash out or for a slot without a unit id.
    void startADInitLoad();
    // The one entry point of every rewarded video: plays a video for `money` and calls
    // `callback(true)` once the server has credited the reward (the ad network verified the play and
    // the server paid the amount it fixes for `eventType`). A request within 3 s of an accepted one
    // is dropped and its callback never runs; a skipped, failed or unpaid video never calls back.
    // The callback runs on the main thread; it must check that its page still exists.
    void showRewardAd(protocol::ADEventType eventType, int money, std::function<void(bool playOK)> callback);
    void showInterstialFullAd(protocol::ADEventType type);
    // Waits one second, then shows an interstitial for `type` (after a paid video).
    engine::Routine delayShowInterstialFullAd(protocol::ADEventType type);
    // The callback of the last accepted rewarded-video request (empty when none).
    const std::function<void(bool)>& currentAdPlayCallback() const { return adPlayCallback; }

    // Hooks the platform and advertising modules install at start-up.
    struct Hooks {
        std::function<void()> platformInit;                        // register with the native layer
        std::function<void(Global&, const std::string&)> channel;  // native answer dispatch
        std::function<void(Global&)> startAdvertising;
        std::function<void(Global&, protocol::ADEventType, int money)> rewardVideo;
        std::function<void(Global&, protocol::ADEventType)> interstitial;
        std::function<bool()> useDev;           // the test servers are in use
        std::function<void()> initShareScreen;  // the share card exists once the game is entered
    };
    static Hooks& hooks();

    // Milliseconds of the last back-key press (local wall clock).
    std::int64_t backTimeMillis() const { return backTime; }
    float interstitialSeconds() const { return interstialFullAdTime; }

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;
    static void reflect(engine::Reflect<Global>& r);

  private:
    engine::Ref<MediaManager> mediaManager;
    std::function<void(bool)> adPlayCallback;
    // Engine time (ms since start, never the wall clock) of the last accepted rewarded-video request:
    // a clock set back must not block every later video.
    std::optional<std::int64_t> rewardClickTime;
    float interstialFullAdTime = 0;
    std::int64_t backTime = 0;
    bool isTheInstance = false;

    void onBackKey();
    void placePage(engine::Node* page, const std::string& name);
};

}  // namespace game
