#pragma once
// Cash-out, invitations and the share card join the game: their components, their pages' handlers and
// the share card hook of the main screen.
namespace engine {
class ComponentRegistry;
}

namespace game {

void registerCashoutModule(engine::ComponentRegistry& registry);

}  // namespace game
