#pragma once
// The "video" of the desktop ad player: drawn over the game (a short market scene, a countdown, a skip
// button while it runs and a close button after), and the messages a mediation SDK sends, in its
// order: shown; then played to the end, verified by the ad network and closed, or skipped and closed.
// Headless it runs the same way without anybody looking, its outcome taken from a setting.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/platform/AdInteractionResult.h"
#include "game/platform/DesktopAdPlay.h"

namespace engine {
class Label;
class HttpRequest;
template <class T>
class Reflect;
}  // namespace engine

namespace game {

class DesktopAdPlayer : public engine::Component {
  public:
    engine::Ref<engine::Label> countdownLabel;
    engine::Ref<engine::Node> skipButton;
    engine::Ref<engine::Node> closeButton;
    engine::Ref<engine::Node> hero;   // the vegetable that bounces across the stage
    engine::Ref<engine::Node> coins;  // the row of coins that rises while the video runs

    // Starts the play: the show is reported at once.
    void play(DesktopAdPlay playInfo);
    // Buttons.
    void skip();
    void close();

    float elapsedSeconds() const { return elapsed; }
    bool finished() const { return playedToEnd; }

    void update() override;
    void onDestroy() override;
    static void reflect(engine::Reflect<DesktopAdPlayer>& r);

  private:
    void post(AdInteractionResult code, const std::string& data);
    void reachEnd();
    void reportToAdNetwork();
    void animate();
    void showCloseButton();
    std::string record(int diffTime) const;

    DesktopAdPlay info;
    bool playing = false;
    bool playedToEnd = false;
    bool closed = false;
    bool closable = false;
    float elapsed = 0;
    std::shared_ptr<engine::HttpRequest> callbackRequest;
    std::string transId;
};

}  // namespace game
