#pragma once
// The login page: the first page of every run and the page a logout returns to. It logs the player in
// (a WeChat code on the phone, the developer token on the desktop, or the stored token), loads the
// market state and the configuration at once, then opens the main page and removes itself. The bar
// creeps with the answers, so a slow server shows as a slow bar rather than a frozen page.
#include <string>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerClickHandler.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Node;
class RawImage;
}  // namespace engine

namespace game {

class LoginWindowHandle : public engine::Component, public engine::PointerClickHandler {
  public:
    engine::Ref<engine::Label> agreementLabel;
    engine::Ref<engine::Image> checkboxIcon;
    engine::Ref<engine::Node> login;
    engine::Ref<engine::Node> progress;
    engine::Ref<engine::Image> progressForeground;
    engine::Ref<engine::Node> loadingBg;
    engine::Ref<engine::Node> loading;

    void loginAction();
    void checkboxAction();
    void showSwitchList();
    void showAgeTip();
    bool checkCanLogin() const;

    void refreshData();
    void updateLoggedStatu();
    void loginSyncData(const std::string& wxCode);
    void syncGameData();
    void checkSyncResultIfLogin();

    // What the page has got to (for the screens and tests that watch it).
    int loadedCountNow() const { return loadedCount; }
    bool syncSucceeded() const { return syncSuccess; }
    bool isLogged() const { return logged; }

    void onPointerClick(engine::PointerEventData& event) override;
    void start() override;
    void fixedUpdate() override;
    static void reflect(engine::Reflect<LoginWindowHandle>& r);

  private:
    bool checkboxSelected = false;
    bool logged = false;
    bool syncSuccess = true;
    int loadedCount = -1;
    int maxCount = 3;
    float speed = 0.01f;
    int touchCount = 0;
    float time = 0.1f;
    // Answers of the sequence now out; an answer of an older sequence (the page was reset by a failure
    // and a new login began) must not count towards the new one.
    int sequence = 0;

    // The rest of a login once its player is known: the state and configuration requests, the bar.
    void enterLogged();
    // Asks the server to put the player back at the tutorial's start (the developer switch), then
    // goes on with the login whatever the answer.
    void replayTutorial(int thisSequence);
    void setCheckbox();
    engine::Routine weChatAnswered(std::string code);
    void failFirstRequest();
};

}  // namespace game
