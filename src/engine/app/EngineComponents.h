#pragma once
// Registers every component the engine itself defines (UI, animation, render targets) under its class
// name, so prefabs can name them. The game calls it once at start-up; tests call it before loading
// prefabs.
namespace engine {

class ComponentRegistry;

void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
