#include "engine/app/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/render/RawImage.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void registerEngineComponents(ComponentRegistry& registry) {
    // Registering twice (several tests in one process) just writes the same entries again.
    registerUiComponents(registry);
    registry.add<Animator>("Animator");
    registry.add<RawImage>("RawImage");
    registry.add<RenderTarget>("RenderTarget");
}

}  // namespace engine
