#pragma once
// Registers every component type prefabs may name (the engine's UI types and the game's own).
// Safe to call more than once.
namespace game {
void registerGameComponents();
}  // namespace game
