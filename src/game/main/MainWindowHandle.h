#pragma once
// The controller of the main screen over the market scene: the four balances with their reward
// flights, the automatic red-packet withdrawal, the call-customer button with its free calls and the
// automatic call run, the unlock guide line and its waiting reward, unlocks and model switches applied
// to the scene (effects held back until the last dialog closes), the task badge, the panel buttons,
// the hint finger and the device's local notification.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/frame/GameEventShapes.h"
#include "game/frame/MainWindowHost.h"
#include "game/ui/GuidePosType.h"
#include "protocol/records/BuildStatu.h"
#include "protocol/records/DrawCashItem.h"
#include "protocol/records/Facility.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/RewardType.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

class PropHandler;
class GuideRectMask;

class MainWindowHandle : public engine::Component, public MainWindowHost {
  public:
    // --- scene references --------------------------------------------------------------------------
    engine::Ref<engine::Label> redPacketLabel, cashLabel, yuanbaoLabel, satisfactionLabel, unlockLabel;
    engine::Ref<engine::Node> unlockGuideTrans, unlockCashIcon, unlockPointTrans;
    engine::Ref<engine::Image> callImage, callCustomerProgress;
    engine::Ref<engine::Node> callCustomerProgressBg, callMask, callBubble;
    engine::Ref<engine::Node> taskBadge, redpacketPin, yuanbaoPin, ripeSoonPin;
    engine::Ref<engine::Node> mainSafeTrans;
    engine::Ref<PropHandler> propHandler;
    engine::Ref<engine::Node> guideWarehouseTrans, guideStreetTrans;  // scene objects of the tutorial only

    // --- state -------------------------------------------------------------------------------------
    int freeCallCount = 0;
    int callCount = 1;
    bool autoCalling = false;
    std::vector<std::pair<protocol::BuildStatuPtr, protocol::FacilityPtr>> unlockTuples;
    protocol::FacilityPtr willUnlockFacility;
    float unlockRewardMoney = 0;
    engine::Ref<engine::Node> fingerTrans;
    float fingerTimeInterval = 2;
    float countFingerTime = 0;
    engine::Ref<GuideRectMask> guideMask;  // the tutorial overlay, while one exists

    // --- redraw and balances ------------------------------------------------------------------------
    void refreshGameInfo() override;
    void refreshUserInfo(engine::Vec3 startPos, bool showAnim,
                         const protocol::GamePartInfo& partInfo) override;
    // Without data: the labels only.
    void refreshUserInfo(engine::Vec3 startPos, bool showAnim);
    void getReward(protocol::RewardType type, engine::Vec3 startPos, std::function<void()> finishedAction);
    void showRewardTail(protocol::RewardType type, float diff, engine::Node* parent);
    void refreshPartInfo();
    void checkIfCanDrawRedpacket(protocol::DrawCashItemPtr item = nullptr);

    // --- call button ---------------------------------------------------------------------------------
    void callCustomer(bool autoCall);
    void callTapped() { callCustomer(false); }
    void startAutoCallMultiCustomer();
    engine::Routine autoCallMultiCustomer(int count);

    // --- unlocks ---------------------------------------------------------------------------------------
    void refreshUnlockInfo();
    void showUnlockProp();
    void unlockPropAction(const protocol::BuildStatuPtr& statu, const protocol::FacilityPtr& prop,
                          const protocol::GamePartInfo& partInfo);
    void usePropAction(const protocol::BuildStatuPtr& statu, const protocol::FacilityPtr& prop);
    void dealPropAction(const protocol::BuildStatuPtr& statu, const protocol::FacilityPtr& prop,
                        bool unlocked);
    void handlerUnlockAction();

    // --- badge, panels, finger, notification ---------------------------------------------------------
    void refreshTaskBadge(int totalCount) override;
    void showBuildGUI();
    void showTaskGUI();
    void showDrawYuanBao();
    void showDrawRedPacket();
    void showSatisfaction();
    void showSetting();
    void showWareHouse();
    void matureImmediately();
    void initFinger();
    // Shows the hint finger at a point of the market camera's space (where the fields, the roles and the
    // main canvas are), or where the periodic rule finds work for the zero vector.
    void checkFingerShowPoint(engine::Vec3 showPos);
    // The same at an element of any canvas (an overlay dialog's button included).
    void pointFingerAt(const engine::Node* at);
    engine::Node* getPayIconTrans() const;
    void configLocalNotification();

    // The seed panel's and the tutorial's planting requests (the Planting event), carried out by the market.
    void planting(const protocol::FacilityPtr& field, const protocol::CropPtr& crop, bool oneClickAll);

    // --- tutorial ------------------------------------------------------------------------------------
    void checkShowGuide();
    // Enters a step; target is the element of the steps that name one from outside (a dialog's button).
    void switchHollowoutTarget(GuidePosType posType, engine::Node* target);
    bool checkCanPay() const;
    void checkFirstRedpacket();
    // The main screen of the running game, if any.
    static MainWindowHandle* current();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    static void reflect(engine::Reflect<MainWindowHandle>& r);

  private:
    void showBadge(int count);
    void setCallImage(const char* path);
    void autoCropUnlock();
    // During the pay step: puts the hole on a cash bubble that shows up after the step began.
    void followPayBubble();
    PlantingCallBack plantingListener;
    bool plantingListening = false;
};

}  // namespace game
