#pragma once
// How a page, once made by the global controller, is handed its parameter. The controller owns the
// creation table; the folders that build each page (panels, cash-out, account...) register the page's
// own handler call here at start-up, so the frame never depends on them.
#include <any>
#include <functional>
#include <map>

#include "engine/scene/Node.h"
#include "game/frame/GameAsset.h"
#include "protocol/records/ADEventType.h"

namespace game {

using PageParam = std::any;
using PageCallback = std::function<void(std::any)>;

// An offer dialog whose rewarded video was paid answers its opener with the video's ADEventType (the
// enumeration or its number); the opener then runs what the video was for.
bool isVideoWatched(const std::any& result, protocol::ADEventType expected);

class PageHandlers {
  public:
    // Called right after the page object exists: (page, param, callback).
    using Configure =
        std::function<void(engine::Node& page, const PageParam& param, const PageCallback& callback)>;
    // Called 0.2 s after a list page opened, with the list object found by name.
    using Refresh = std::function<void(engine::Node& list, const PageParam& param)>;

    static PageHandlers& instance();

    void setConfigure(GameAsset page, Configure configure) {
        configure_[static_cast<int>(page)] = std::move(configure);
    }
    void setRefresh(GameAsset page, Refresh refresh) {
        refresh_[static_cast<int>(page)] = std::move(refresh);
    }
    // Runs the registered call; false when the page has none yet.
    bool configure(GameAsset page, engine::Node& node, const PageParam& param,
                   const PageCallback& callback) const;
    bool refresh(GameAsset page, engine::Node& list, const PageParam& param) const;

  private:
    std::map<int, Configure> configure_;
    std::map<int, Refresh> refresh_;
};

}  // namespace game
