/*
 * Ties each UI component class to the name that prefabs use for it, through one list of add calls
 * on the registry.
 */
#include "engine/ui/UiComponents.h"

#include "engine/asset/ComponentRegistry.h"
#include "engine/ui/BoxHit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CircleHit.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

namespace engine {

// A new UI component needs its include above and a line here. Prefabs refer to the strings, so
// changing one breaks those that still use the old name.
void registerUiComponents(ComponentRegistry& registry) {
    // Registering twice (several tests in one process) just writes the same entries again.
    registry.add<Camera>("Camera");
    registry.add<Canvas>("Canvas");
    registry.add<CanvasGroup>("CanvasGroup");
    registry.add<RectMask>("RectMask");
    registry.add<Image>("Image");
    registry.add<Label>("Label");
    registry.add<Button>("Button");
    registry.add<Toggle>("Toggle");
    registry.add<InputField>("InputField");
    registry.add<ScrollRect>("ScrollRect");
    registry.add<GridLayout>("GridLayout");
    registry.add<BoxHit>("BoxHit");
    registry.add<CircleHit>("CircleHit");
}

}  // namespace engine
