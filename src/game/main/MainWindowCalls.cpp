// The call-customer button: every second call brings a customer; past the free calls the call dialog
// offers a video that brings a burst of customers one after another.
#include <any>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/frame/Global.h"
#include "game/main/MainWindowHandle.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "protocol/records/ADEventType.h"
#include "protocol/records/CountType.h"

namespace game {
namespace {

// The answer to a counted call: the level it carries and the withdrawal it may have unlocked.
std::function<void(protocol::GamePartInfoPtr)> countAnswer(engine::Ref<MainWindowHandle> self) {
    // The answer may arrive after the screen is gone, so the callback holds a Ref and looks the
    // screen up again. The level goes into the shared user model first, because
    // checkIfCanDrawRedpacket compares that level with the one the tier asks for.
    return [self](protocol::GamePartInfoPtr info) {
        if (!info) return;
        if (Global::userModel) Global::userModel->level = info->level;
        if (MainWindowHandle* screen = self.get()) screen->checkIfCanDrawRedpacket();
    };
}

}  // namespace

void MainWindowHandle::callCustomer(bool autoCall) {
    Global* global = Global::instance();
    if (!autoCall) {
        // Stands before the autoCalling test, so taps made during an automatic run are still
        // reported as clicks.
        if (freeCallCount >= callCount) MarketHooks::instance().click("get_customers");
        if (autoCalling) return;
        if (global) global->playAudio(GameAudioType::click);
    }
    // callCount defaults to 1 and rises with each customer called by hand: with 3 free calls it
    // goes 1, 2, 3, 4, and at 4 the dialog opens instead. Automatic calls pass this test too, but
    // leave callCount at the 1 set by startAutoCallMultiCustomer.
    if (freeCallCount < callCount) {
        engine::Ref<MainWindowHandle> self(this);
        if (global)
            global->showGamePage(GameAsset::AlertCallCustomer, {}, [self](std::any result) {
                if (isVideoWatched(result, protocol::ADEventType::CallCustomer))
                    if (MainWindowHandle* screen = self.get()) screen->startAutoCallMultiCustomer();
            });
        market_ui::setActive(callCustomerProgressBg, false);
        return;
    }
    market_ui::setActive(callCustomerProgressBg, true);
    engine::Image* bar = callCustomerProgress.get();
    float fill = bar ? bar->fillAmount() : 1.f;
    // A full bar drops to 0.5 and the call ends there; the next call fills it to 1 and goes on to
    // the customer.
    fill = fill < 1 ? fill + 0.5f : fill - 0.5f;
    if (bar) bar->setFillAmount(fill);
    if (fill < 1) return;
    if (bar) bar->setFillAmount(1);
    // Automatic calls are not counted here, since startAutoCallMultiCustomer reports the whole run
    // at once.
    if (!autoCall) {
        callCount += 1;
        GameUtil::savePrefsValue(StoreKeys::callCount, callCount);
        NetworkExtension::countAdd(NetworkManager::Instance(), protocol::CountType::callCustomer, 1,
                                   countAnswer(engine::Ref<MainWindowHandle>(this)));
        if (freeCallCount < callCount) setCallImage("Images/call_fare_15");
        if (market_ui::inTutorial()) MarketHooks::instance().guide("callMoreCustomer");
    }
    if (PropHandler* market = propHandler.get()) {
        market->showCallCustomerTips(callCount);
        market->callCustomer(RoleType::customer, true);
    }
}

void MainWindowHandle::startAutoCallMultiCustomer() {
    // The stored count is reset along with the field, because refreshGameInfo reads it back from
    // the preferences.
    GameUtil::savePrefsValue(StoreKeys::callCount, 1);
    autoCalling = true;
    freeCallCount = Global::gameConfig.call_customer.video_count;
    callCount = 1;
    setCallImage("Images/call_fare_disable");
    market_ui::setActive(callMask, true);
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::auto_call);
    const int once = Global::gameConfig.call_customer.video_once_count;
    NetworkExtension::countAdd(NetworkManager::Instance(), protocol::CountType::callCustomer, once,
                               countAnswer(engine::Ref<MainWindowHandle>(this)));
    // Two steps make one customer: a count of 5 runs 10 steps, one second apart. As the number is
    // even, a bar that is half full at the start still gives 5 customers.
    startRoutine(autoCallMultiCustomer(2 * once));
}

engine::Routine MainWindowHandle::autoCallMultiCustomer(int count) {
    for (int step = 0; step < count; ++step) {
        co_await engine::seconds(1.f);
        callCustomer(true);
    }
    // Until this is cleared, callCustomer drops the player's own taps.
    autoCalling = false;
    setCallImage("Images/call_fare");
    market_ui::setActive(callMask, false);
}

}  // namespace game
