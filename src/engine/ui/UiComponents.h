#pragma once
// Registers the engine's UI and animation components under their class names, so prefabs can
// name them. The engine calls it once at start-up; tests call it before loading prefabs.
namespace engine {

class ComponentRegistry;

void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine
