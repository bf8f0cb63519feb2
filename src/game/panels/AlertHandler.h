#pragma once
// The common component of every dialog page. It puts the tap-to-close layer behind the page, fills
// the texts of the small offer dialogs, runs their main button (most play a rewarded video and then
// report to the page's opener) and closes every page the same way.
//
// Building a page on it (the how-to for every page of the game):
//  1. The page prefab's root is full screen ("rect": "stretch") with the dimming Image and an
//     AlertHandler; pages open only through Global::showGamePage(page, param, callback), which
//     names the copy after its GameAsset and hands param/callback to configData (register the
//     page's own configure call in PageHandlers from your folder when it needs more than that).
//  2. The frame: a child {"prefab": "Frame/PanelFrame", "rect": {"size": [w, h]},
//     "components": [{"type": "PanelFrame", "title": "仓库"}]} draws the panel (assets/prefabs/Frame/
//     README.md lists its parts and sizes); add your content as further children of the page (or
//     of the frame's "Content" area, by path in your own prefab). Its close button calls the
//     page's AlertHandler.close; Escape on the desktop closes the topmost page (DialogStack).
//  3. Buttons: "Images/btn_yellow" (main), "Images/btn_green", "Images/btn_red", "Images/btn_grey"
//     (disabled) with a Button (its colour tint is the pressed look; setInteractable(false) greys it).
//  4. Lists: a node with a ScrollRect (set "horizontal": false for a vertical list) whose viewport
//     holds a RectMask, and your UITableView<Model> subclass naming its row prefab in CellTemplate
//     (game/ui/UITableView.h). Rows are prefabs with your Cell<Model> subclass on the root.
//  5. Close with AlertHandler::close() (never destroy a page yourself): it plays the click, returns
//     the seed page to the pool, destroys other pages and, when the last "Alert" page of the main
//     canvas is gone, plays the unlock effects that waited for the dialogs.
//  6. Gallery: register sample data for your page with GallerySamples (game/ui/GallerySamples.h)
//     so the gallery shows it filled; with no data the page shows its empty state, never a blank.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/frame/GameAsset.h"
#include "game/frame/PageHandlers.h"

namespace engine {
template <class T>
class Reflect;
class Label;
class InputField;
class Node;
}  // namespace engine

namespace game {

class AlertHandler : public engine::Component {
  public:
    engine::Ref<engine::Label> yuanbaoLabel;  // optional gold-ingot tip
    engine::Ref<engine::Label> infoLabel;
    engine::Ref<engine::Label> infoLabel2;
    engine::Ref<engine::InputField> textField;
    engine::Ref<engine::Node> btnTrans;

    void configData(PageParam param, PageCallback callback);
    // Closes the page (used by every panel).
    void close();
    // The page's main button.
    void innerClickAction();

    std::optional<GameAsset> page() const { return page_; }
    const PageParam& data() const { return data_; }

    // The tutorial's step change of the first-login dialogs: (step, target). The tutorial installs
    // it and decides whether this is the first login; without it the dialogs only close.
    static std::function<void(const std::string& step, engine::Node* target)>& guideHook();

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(engine::Reflect<AlertHandler>& r);

  private:
    std::optional<GameAsset> page_;
    PageParam data_;
    PageCallback dismissCallback;
    bool started = false;

    void fillTexts();
    void requestYuanbaoTip();
    // Plays the video; on success closes the page (when it still exists) and reports `result`.
    void playVideo(int eventType, int money, std::any result);
    void inviteAdd();
};

// Runs the main screen's waiting unlock effects when no "Alert" page is left on the main canvas.
void runUnlockActionsWhenNoDialogIsLeft();

}  // namespace game
