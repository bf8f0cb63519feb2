#pragma once
// The developer page: server environment, the player's role, the first-login tutorial and the
// real-name requirement. The role row works only for a logged-in player: switching asks the server,
// and a request without a token would be refused and log the player out.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/UserType.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Button;
}  // namespace engine

namespace game {

class AlertTestSwitchHandler : public engine::Component {
  public:
    static constexpr const char* kOnImage = "Images/checked";
    static constexpr const char* kOffImage = "Images/unchecked";

    std::vector<engine::Ref<engine::Image>> icons;  // one per row, in TestType order
    engine::Ref<engine::Button> roleRow;

    void testRowClickedAction(int row);
    void switchEnv(bool syncLocal);
    void switchRole(bool switchFlag);
    void switchFirstLogin(bool switchFlag);
    void switchRealNameAuth(bool switchFlag);
    void close();

    static bool loggedIn();

    void start() override;
    static void reflect(engine::Reflect<AlertTestSwitchHandler>& r);

  private:
    void showRow(std::size_t row, bool on);
    protocol::UserType roleType{};
};

}  // namespace game
