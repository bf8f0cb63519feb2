/*
 * Connects a component to the scene of its node: activation, routines and deferred removal are all
 * forwarded there. Changing the enabled flag has a further effect only while the node is active in
 * the hierarchy; otherwise the flag is just stored.
 */
#include "engine/scene/Component.h"

#include <typeinfo>

#include "engine/scene/ComponentNames.h"
#include "engine/scene/Scene.h"

namespace engine {

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!node_ || !node_->activeInHierarchy()) return;
    if (enabled) {
        node_->scene().activate(this);
    } else if (enabledCalled_) {
        // Cleared first, so the component already counts as disabled while onDisable runs. Unlike
        // deactivating the node, this path stops no routines itself.
        enabledCalled_ = false;
        onDisable();
    }
}

RoutineId Component::startRoutine(Routine routine) {
    // A routine of an inactive component would never be resumed: the engine refuses it, as usual.
    if (!isActiveAndEnabled()) return 0;
    return node_->scene().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    node_->scene().routines().stop(id);
}
void Component::stopAllRoutines() {
    node_->scene().routines().stopAll(this);
}

std::string_view Component::typeName() const {
    return componentTypeName(typeid(*this));
}

void destroy(Node* node) {
    if (node) node->scene().destroy(node);
}
void destroyImmediate(Node* node) {
    if (node) node->scene().destroyImmediate(node);
}
void destroy(Component* component) {
    if (component && component->alive()) component->node().scene().destroy(component);
}

}  // namespace engine
