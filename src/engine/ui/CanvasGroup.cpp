/*
 * Folds the groups between a node and the top of its tree into one alpha or one flag. The three
 * queries share a single walk and differ only in whether they multiply or combine with a logical
 * and. Nothing is cached, so a changed group counts from the next query on.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"

namespace engine {

void CanvasGroup::reflect(Reflect<CanvasGroup>& r) {
    r.field("alpha", &CanvasGroup::alpha_)
        .field("interactable", &CanvasGroup::interactable_)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

void CanvasGroup::setAlpha(float alpha) {
    if (!std::isfinite(alpha)) {
        logError(fmt::format("CanvasGroup on {}: alpha {} refused", node().path(), alpha));
        return;
    }
    alpha_ = clamp01(alpha);
}

namespace {
// Walks the enabled groups from the node upwards until one ignores its parents.
template <class Fn>
void forEachGroup(const Node& node, Fn&& fn) {
    for (const Node* n = &node; n; n = n->parent()) {
        bool stop = false;
        for (auto* group : n->getComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            fn(*group);
            // The walk stops only after the whole node is done, so another group on the same node
            // still counts while those on its parents do not.
            stop = stop || group->ignoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::alphaAt(const Node& node) {
    float alpha = 1.f;
    // Alpha bound through reflect skips setAlpha, so it is clamped here, and a value that is not
    // finite counts as 1. Groups of 0.5 and 0.4 give 0.2.
    forEachGroup(node,
                 [&](const CanvasGroup& g) { alpha *= std::isfinite(g.alpha_) ? clamp01(g.alpha_) : 1.f; });
    return alpha;
}

bool CanvasGroup::interactableAt(const Node& node) {
    bool result = true;
    forEachGroup(node, [&](const CanvasGroup& g) { result = result && g.interactable_; });
    return result;
}

bool CanvasGroup::blocksRaycastsAt(const Node& node) {
    bool result = true;
    forEachGroup(node, [&](const CanvasGroup& g) { result = result && g.blocksRaycasts_; });
    return result;
}

}  // namespace engine
