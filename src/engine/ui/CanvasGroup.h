#pragma once
// Fades and disables a whole UI subtree at once: alpha multiplies into every graphic below, a
// non-interactable group turns off buttons and fields below, and a group that does not block
// raycasts lets taps fall through its subtree.
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Reflect;

class CanvasGroup : public Component {
  public:
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void setInteractable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }

    // The combined effect of the enabled groups on a node and its parents.
    static float alphaAt(const Node& node);
    static bool interactableAt(const Node& node);
    static bool blocksRaycastsAt(const Node& node);

    static void reflect(Reflect<CanvasGroup>& r);

  private:
    float alpha_ = 1.f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
