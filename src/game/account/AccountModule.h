#pragma once
// The account corner joins the game: the settings, about, developer and upgrade pages.
namespace engine {
class ComponentRegistry;
}

namespace game {

void registerAccountModule(engine::ComponentRegistry& registry);

}  // namespace game
