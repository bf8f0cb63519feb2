#pragma once
// The unlock dialog of a facility, field or shelf (AlertUnlockProp) and of a crop kind (AlertUnlockCrop).
// It shows what the item gives and costs and chooses its main button from the player's money and
// satisfaction: unlock, switch to it, top the money up with one video, or a video page for more money.
// The bottom tip is the dialog's decision state: empty means "go ahead", "钞票不足" means money is short,
// any other text is the reason the button refuses. The server decides every unlock.
#include <functional>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/BuildStatu.h"
#include "protocol/records/Crop.h"
#include "protocol/records/Facility.h"
#include "protocol/records/UnlockFrom.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

class AlertUnlockHandler : public engine::Component {
  public:
    using Callback = std::function<void()>;

    engine::Ref<engine::Label> propNameLabel, redpacketLabel, addSatisfactionLabel, needSatisfactionLabel,
        extraGainLabel, bottomTipLabel, btnLabel, yuanbaoLabel, disableBtnLabel, disableLabel;
    engine::Ref<engine::Image> btnIcon, propIcon, btnBackground, conditionIcon;
    engine::Ref<engine::Node> unlockRow, gainRow, redpacketRow, disableRow, disableBtn;

    void refreshFacility(const protocol::FacilityPtr& prop, Callback callback, protocol::UnlockFrom from);
    void refreshCrop(const protocol::CropPtr& crop, Callback callback);
    void clickAction();
    void disableButtonClick();
    void unlockSyncServer();
    void useSyncServer();

    const protocol::FacilityPtr& facility() const { return prop; }
    const protocol::CropPtr& cropModel() const { return crop; }
    bool oneVideoCanUnlock() const { return isOneVideoCanUnlock; }

    void update() override;
    static void reflect(engine::Reflect<AlertUnlockHandler>& r);

  private:
    bool alreadyUnlocked() const;
    bool fromGuide() const { return from == protocol::UnlockFrom::unlockGuide; }
    void showEvent(const char* guideName, const char* buildName) const;
    void clickEvent(const char* guideName, const char* buildName) const;
    void openMoreMoneyVideo();
    void toast(const std::string& text) const;
    void close();
    void layoutButtons();

    protocol::FacilityPtr prop;
    protocol::CropPtr crop;
    protocol::BuildStatuPtr statu;
    Callback callback;
    protocol::UnlockFrom from = protocol::UnlockFrom::none;
    bool isOneVideoCanUnlock = false;
    bool showGuide = false;
    // An unlock or a switch of this dialog is on its way: further taps send nothing.
    bool serverAsked = false;
};

// The small page that announces a crop an unlock made available.
class AutoUnlockCropHandler : public engine::Component {
  public:
    engine::Ref<engine::Image> cropIcon;
    engine::Ref<engine::Node> shineBgTrans;

    void refreshData(const protocol::CropPtr& crop);
    void plantAction();
    void fixedUpdate() override;
    static void reflect(engine::Reflect<AutoUnlockCropHandler>& r);
};

}  // namespace game
