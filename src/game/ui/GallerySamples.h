#pragma once
// Sample data for the gallery, registered by the folder that builds each page, so that the gallery
// shows every page filled the way a player sees it:
//
//   GallerySamples::instance().add("AlertWarehouse", [](engine::Node& page) {
//       page.getComponentInChildren<WareHouseTableView>()->UpdateContents(sampleRows(), true);
//   });
//
// The gallery first sets the sample player and configuration (Global::userModel, gameConfig; see
// prepareState), makes the page, lets it start, then calls its sample. A page without a sample is
// drawn as it starts with the sample player: it must show its empty state then, never a blank.
// Register a folder's samples from its install function listed in installGallerySamples().
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

namespace game {

class GallerySamples {
  public:
    using Fill = std::function<void(engine::Node& page)>;

    static GallerySamples& instance();

    // `page` is the prefab's resource name without "Prefabs/" ("AlertReward", "Frame/PanelFrame").
    void add(std::string page, Fill fill) { samples_[std::move(page)] = std::move(fill); }
    const Fill* find(std::string_view page) const {
        auto it = samples_.find(page);
        return it == samples_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> pages() const;

    // The sample player (a cash-out player on day 3 with some of everything) and the game's default
    // configuration from assets/content; every gallery page starts from it.
    static void prepareState(const std::string& assetRoot);

  private:
    std::map<std::string, Fill, std::less<>> samples_;
};

// Every folder's samples; called once by the gallery.
void installGallerySamples();

}  // namespace game
