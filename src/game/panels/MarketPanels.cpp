/*
 * Connects pages to the code that fills them. Configure hooks get the page, its parameter and the
 * opener's callback; they hand these to the AlertHandler and then call the page's own handler.
 * Refresh hooks get no callback and just reload the data. The parameter's type is the contract
 * with the opener: AlertUnlockProp wants the StatisticsFacility that BuildItem::itemClicked sends,
 * the crop unlock pages a CropPtr and AlertCrop a FacilityPtr.
 */
#include "game/panels/MarketPanels.h"

#include <any>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/frame/PageHandlers.h"
#include "game/panels/AlertHandler.h"
#include "game/panels/AlertUnlockHandler.h"
#include "game/panels/BuildTablesHandler.h"
#include "game/panels/GrownTableView.h"
#include "game/panels/TaskTableView.h"
#include "game/panels/WareHouseTableView.h"
#include "protocol/records/StatisticsFacility.h"

namespace game {
namespace {

// A handler on the page root is preferred to one further down; callers test the result for null.
template <class T>
T* findOn(engine::Node& page) {
    if (T* found = page.getComponent<T>()) return found;
    return page.getComponentInChildren<T>(true);
}

template <class T>
const T* paramAs(const PageParam& param) {
    // The stored type must match T exactly: another type, or an empty parameter, gives a null
    // pointer instead of an exception. The pointer refers into param and must not outlive it.
    return std::any_cast<T>(&param);
}

// The opener's callback, run without a result.
AlertUnlockHandler::Callback plain(const PageCallback& callback) {
    // An empty callback stays empty; wrapping it would give one that looks set but has nothing to
    // call.
    if (!callback) return {};
    // Captured by value, because the dialog may run it after the page has been configured.
    return [callback] { callback(std::any()); };
}

// The dialog's own component first, so its data and callback are there when the page's logic runs.
void configureAlert(engine::Node& page, const PageParam& param, const PageCallback& callback) {
    if (auto* alert = page.getComponent<AlertHandler>()) alert->configData(param, callback);
}

}  // namespace

void MarketPanels::install() {
    PageHandlers& pages = PageHandlers::instance();
    pages.setConfigure(GameAsset::AlertUnlockProp,
                       [](engine::Node& page, const PageParam& param, const PageCallback& callback) {
                           configureAlert(page, param, callback);
                           const auto* facility = paramAs<protocol::StatisticsFacility>(param);
                           AlertUnlockHandler* handler = findOn<AlertUnlockHandler>(page);
                           // configureAlert has already run by now, so a parameter of another type
                           // skips just the unlock logic.
                           if (!facility || !handler) return;
                           handler->refreshFacility(facility->prop, plain(callback), facility->from);
                       });
    pages.setConfigure(GameAsset::AlertUnlockCrop,
                       [](engine::Node& page, const PageParam& param, const PageCallback& callback) {
                           configureAlert(page, param, callback);
                           const auto* crop = paramAs<protocol::CropPtr>(param);
                           AlertUnlockHandler* handler = findOn<AlertUnlockHandler>(page);
                           if (!handler) return;
                           // Unlike the facility page, a missing crop is passed on as null, so the
                           // handler still gets the opener's callback.
                           handler->refreshCrop(crop ? *crop : nullptr, plain(callback));
                       });
    pages.setConfigure(GameAsset::AutoUnlockCrop,
                       [](engine::Node& page, const PageParam& param, const PageCallback& callback) {
                           configureAlert(page, param, callback);
                           const auto* crop = paramAs<protocol::CropPtr>(param);
                           if (auto* handler = findOn<AutoUnlockCropHandler>(page); handler && crop)
                               handler->refreshData(*crop);
                       });
    // The seed panel binds its field as it opens: a pooled page must never plant the previous field.
    const auto bindSeedPanel = [](engine::Node& page, const PageParam& param) {
        const auto* field = paramAs<protocol::FacilityPtr>(param);
        if (auto* table = findOn<GrownTableView>(page); table && field) table->refreshData(*field);
    };
    pages.setConfigure(GameAsset::AlertCrop, [bindSeedPanel](engine::Node& page, const PageParam& param,
                                                             const PageCallback& callback) {
        configureAlert(page, param, callback);
        bindSeedPanel(page, param);
    });
    // The same binding serves a refresh, so the panel can move to a new field without its
    // AlertHandler being configured again.
    pages.setRefresh(GameAsset::AlertCrop, bindSeedPanel);
    pages.setConfigure(GameAsset::AlertWarehouse,
                       [](engine::Node& page, const PageParam& param, const PageCallback& callback) {
                           configureAlert(page, param, callback);
                           // The parameter goes to the AlertHandler alone; the table is refreshed
                           // without it.
                           if (auto* table = findOn<WareHouseTableView>(page)) table->refreshData();
                       });
    pages.setRefresh(GameAsset::AlertBuild, [](engine::Node& list, const PageParam&) {
        // Passing 0 also brings the menu back to its first table.
        if (auto* tables = findOn<BuildTablesHandler>(list)) tables->refreshAllTables(0);
    });
    pages.setRefresh(GameAsset::AlertTask, [](engine::Node& list, const PageParam&) {
        if (auto* table = findOn<TaskTableView>(list)) table->refreshData(0, false);
    });
}

}  // namespace game
