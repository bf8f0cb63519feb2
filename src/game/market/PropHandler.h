#pragma once
// The market scene controller: shelves and their dispatch, the field row with growth and harvest,
// who comes to the stall and when, the market's fixed-step clocks (health reminder, bless bags,
// automatic service), the slogan line, the facility pictures and the flying sprites.
//
// One component, its operations split over files by concern: PropHandlerShelves.cpp,
// PropHandlerFields.cpp, PropHandlerArrivals.cpp, PropHandlerTimers.cpp, PropHandlerFacilities.cpp,
// PropHandlerFly.cpp. The main screen drives it (startMarket, then its unlock and switch calls).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/Sprite.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/frame/GameAsset.h"
#include "game/frame/PageHandlers.h"
#include "game/market/GameInfosOps.h"
#include "game/market/MarketEnums.h"
#include "game/market/ShelfLedger.h"
#include "protocol/records/Crop.h"
#include "protocol/records/DrawSloganItem.h"
#include "protocol/records/FieldStatu.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/PlantStatu.h"
#include "protocol/records/ShelfEventType.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Random;
struct Bitmap;
}  // namespace engine

namespace game {

class Role;
class RoleSalerHandler;

class PropHandler : public engine::Component {
  public:
    using NodeList = std::vector<engine::Ref<engine::Node>>;
    using FlyCompletion = std::function<void(int index)>;

    // --- scene references --------------------------------------------------------------------------
    NodeList shelfTagTrans;  // one anchor per shelf; the drawing is its child "Shelf"
    NodeList shelf0CropTrans, shelf1CropTrans, shelf2CropTrans, shelf3CropTrans, shelf4CropTrans;
    std::vector<engine::Ref<engine::Image>> fieldIcons;
    NodeList streetEntryList;  // three street entries
    NodeList streetPosList;    // entry 2 the cashier spot, entry 3 the exit
    NodeList blessBagTrans;    // the last one is the stall keeper's spot
    engine::Ref<engine::Image> autoServiceIcon;
    engine::Ref<engine::Label> autoServiceLabel;
    engine::Ref<engine::Node> houseTrans;
    engine::Ref<engine::Node> houseDoorTrans;
    engine::Ref<engine::Node> mainBgTrans;
    // Where figures walk: a layer drawn above the market's pictures and below the main canvas.
    engine::Ref<engine::Node> roleLayer;
    engine::Ref<engine::Label> sloganLabel;
    engine::Ref<engine::Image> headIcon;
    engine::Ref<engine::Node> rewardPanel;
    engine::Ref<engine::Label> rewardRedPacketLabel;
    engine::Ref<engine::Label> rewardMoneyLabel;
    engine::Ref<engine::Node> rewardRedPacketRow;
    engine::Ref<engine::Image> cashierIcon, wareHouseIcon, wallIcon, streetIcon, pipleIcon, scarecrowIcon;
    engine::Ref<engine::Image> fenceTop, fenceBottom;
    engine::Ref<engine::Node> waterTrans1, waterTrans2;
    NodeList wallEffectParentTrans, fenceEffectParentTrans;

    // --- state -------------------------------------------------------------------------------------
    int passerIntervalCount = 0;
    int thiefIntervalCount = 0;
    std::map<int, int> blessPosDict;
    float blessTimeInterval = 0;
    float countBlessTime = 0;
    float autoServiceTime = 0;
    float countAutoServiceTime = 0;
    engine::Ref<RoleSalerHandler> salerHandler;
    float sloganTimeInterval = 60;
    float countSloganTime = 0;
    bool canDrawCash = false;
    ShelfLedger shelfLedger;

    // --- the main screen's start -------------------------------------------------------------------
    // The market's share of the main screen's full redraw: street, shelves, fields (start-up draw),
    // the other facilities, the first self-arriving customer, the slogans, the resumed service.
    void startMarket();

    // --- shelves and dispatch ----------------------------------------------------------------------
    void refreshShelves();
    void updateSingleShelf(int index, bool unlocked);
    void pickCropsFromShelf(const protocol::ShelfCropPtr& shelfCrop, protocol::ShelfEventType eventType,
                            std::function<void(bool)> resultAction);
    // Every request whose answer carries shelves takes a ticket from shelfLedger when it is sent and
    // brings it back here with the answer's shelves (none for a failure), exactly once.
    void applyShelves(const ShelfLedger::Ticket& ticket, std::vector<protocol::ShelfStatuPtr> shelves);
    // Asks the server how the shelves are (a refresh) and shows the answer.
    void lookAtShelves();
    const NodeList& shelfSpots(int shelfNum) const;
    void dispatchPickTask(Role& role, const ShelfCropList& shelfCrops);

    // --- fields ------------------------------------------------------------------------------------
    void refreshFields(bool isColdLaunch);
    void updateSingleField(int index, bool unlocked, bool isColdLaunch);
    void updateFieldBubble(const protocol::FieldStatuPtr& statu, bool isColdLaunch, engine::Image* fieldImage,
                           engine::Image* bubbleIcon);
    void checkShowSparrow(const protocol::FieldStatuPtr& statu, engine::Image* bubbleIcon);
    void fieldClickAction(const protocol::FieldStatuPtr& statu);
    void updateFieldStatu(const protocol::FieldStatuPtr& statu, protocol::PlantStatu newStatu,
                          std::function<void(protocol::GamePartInfoPtr)> callback);
    void allRipedSoon();
    // The mature-fast offer; a paid video counts the use and ripens every growing field.
    void showMatureFast(PageParam param);
    int getFieldCount(protocol::PlantStatu plantStatu) const;
    engine::Vec3 getFirstFieldShowPoint(protocol::PlantStatu plantStatu) const;
    void playPlantEffect(engine::Node* fieldTrans);
    void playHarvestEffect(engine::Node* fieldTrans, int cropType);
    // The seed panel's and the tutorial's planting; the main screen listens for the Planting event.
    void planting(const protocol::FacilityPtr& field, const protocol::CropPtr& crop, bool oneClickAll);

    // --- arrivals and timers -------------------------------------------------------------------------
    void callCustomer(RoleType type, bool isCall);
    void randomBlessBag();
    void freeBlessBag(int slot);
    void autoService(bool on, float lastTime);
    void checkLastAutoService();
    void showAutoCashier();
    void fetchShowDrawSlogan();
    void startSloganCarousel(SloganType type, const std::vector<protocol::DrawSloganItem>& items, bool reset);
    void showCallCustomerTips(int callCount);
    static void imageLoaded(const engine::Ref<engine::Image>& head, const engine::Bitmap& texture);
    void refreshRewardPanelInfo(const protocol::GamePartInfo& info);

    // --- facilities ----------------------------------------------------------------------------------
    void refreshCashier(bool unlocked);
    void refreshWareHouse(bool unlocked);
    void refreshWall(bool unlocked);
    void refreshStreet(bool unlocked);
    void refreshPipe(bool unlocked);
    void refreshFence(bool unlocked);
    void refreshScarecrow(bool unlocked);
    void playUnlockEffect(const NodeList& parentTransList);

    // --- flying sprites --------------------------------------------------------------------------------
    // Static: the object that starts it runs it (this controller for the harvest, the main screen for
    // rewards), and it touches nothing of the controller.
    static engine::Routine playMultipleRewardFlyEffect(engine::Vec3 firstStartPos, engine::Vec3 targetPos,
                                                       engine::SpritePtr sprite, float offsetX, float offsetY,
                                                       float delayTime, FlyCompletion flyCompletion,
                                                       float degree, int direction, float initTime,
                                                       float flyTime, float interval, int count);
    static void playSingleRewardFlyEffect(engine::Vec3 firstStartPos, engine::Vec3 firstTarget,
                                          engine::Vec3 targetPos, const engine::SpritePtr& sprite,
                                          float degree, int direction, float initTime, float flyTime,
                                          std::function<void()> completion);

    engine::Random& rd() const;
    // The role layer, or the game page when the scene has none.
    engine::Node* roleParent() const;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    static void reflect(engine::Reflect<PropHandler>& r);

  private:
    // One arrival of callCustomer; says whether it brings a thief or a passer-by after it.
    void arrive(RoleType type, bool isCall, bool& thiefDue, bool& passerDue);

    void placeForScreen();
    void healthReminderStep(float step);
    void blessBagStep(float step);
    void autoServiceStep(float step);
    engine::Routine sloganCarousel(SloganType type, std::vector<protocol::DrawSloganItem> items);
    void setSparrow(const protocol::FieldStatuPtr& statu);
    engine::Image* fieldBubbleOf(engine::Image* fieldImage);
    // A refused ripe report: the field's countdown runs a little more and reports again.
    void askRipeAgain(int index);
    void applyHarvestAnswer(const protocol::FieldStatuPtr& statu, const protocol::GamePartInfo& info);
};

}  // namespace game
