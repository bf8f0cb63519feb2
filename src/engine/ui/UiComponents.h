#pragma once
// Registers the engine's UI components under their class names, so prefabs can name them
// (registerEngineComponents registers these with the rest of the engine's components).
namespace engine {

class ComponentRegistry;

void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine
