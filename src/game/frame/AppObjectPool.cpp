/*
 * Recycles scene nodes: storeObject parks a node, inactive, under the pool's own node and appends
 * a reference to the list for its asset number, and getObject takes from the end of that list
 * before it spawns a new copy. The asset number is whatever the caller passes and is not compared
 * with the node, so an object has to be stored under the type it was fetched as. The remaining
 * methods work directly on a parent's children and do not touch the lists.
 */
#include "game/frame/AppObjectPool.h"

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

void AppObjectPool::awake() {
    SceneSingleton::awake();
    pool.clear();
}

void AppObjectPool::onDestroy() {
    SceneSingleton::onDestroy();
    // The parked objects go with the pool's own object; only the map is emptied here.
    pool.clear();
}

engine::Node* AppObjectPool::getObject(GameAsset type, engine::Vec3 position, engine::Vec3 rotation,
                                       engine::Node* parent, const std::string& assetPath,
                                       bool worldPositionStays) {
    std::string name(gameAssetName(type));
    engine::Node* obj = nullptr;
    auto& stack = pool[static_cast<int>(type)];
    // Dead references are dropped for good on the way: with a live A below a destroyed B, the
    // first pass pops B, the second pops A and ends the loop.
    while (!obj && !stack.empty()) {
        obj = stack.back().get();  // a parked object destroyed meanwhile reads empty and is skipped
        stack.pop_back();
    }
    if (!obj) {
        std::string path = assetPath.empty() ? game::assetPath(type) : assetPath;
        engine::Engine& engine = engine::Engine::current();
        obj = engine.assets().spawn(path, engine.scene());
        if (!obj) {
            engine::logError("AppObjectPool: no asset at " + path + " for " + name);
            return nullptr;
        }
        obj->setWorldPosition(position);
        obj->setWorldRotationZ(rotation.z);
    }
    // Set on reuse too, so a recycled object bears its asset's name again whatever it was called
    // meanwhile.
    obj->setName(name);
    if (!parent) {
        obj->setParent(nullptr, true);
        obj->setWorldPosition(position);
        obj->setWorldRotationZ(rotation.z);
    } else {
        // Under a parent, position and rotation are local values. They are set after the move, so
        // they replace the position and rotation that worldPositionStays would have kept.
        obj->setParent(parent, worldPositionStays);
        obj->setLocalPosition(position);
        obj->setLocalEulerAngles(rotation);
    }
    obj->setActive(true);
    return obj;
}

void AppObjectPool::storeObject(engine::Node* obj, GameAsset type, bool worldPositionStays) {
    if (!obj) return;
    obj->setParent(&node(), worldPositionStays);
    obj->setActive(false);
    pool[static_cast<int>(type)].push_back(obj->ref());
}

void AppObjectPool::destroyObjects(engine::Node* parent) {
    if (!parent) return;
    // A copy of the list, so that destroying a child cannot disturb the loop. The children are
    // destroyed, not parked for reuse.
    std::vector<engine::Node*> children = parent->children();
    for (engine::Node* child : children) engine::destroyImmediate(child);
}

engine::Node* AppObjectPool::getSubPageFromParent(engine::Node* parent, const std::string& pageName) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->children())
        if (child->name() == pageName) return child;
    return nullptr;
}

engine::Node* AppObjectPool::addBackground(engine::Node* parent, std::function<void()> excuteAction) {
    if (!parent) return nullptr;
    engine::Node* back = node().scene().createNode("back", parent);
    back->setLocalScale({1, 1, 1});
    back->setRectLayout({{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* image = back->addComponent<engine::Image>();
    image->setColor({255, 255, 255, 0});
    if (excuteAction) back->addComponent<engine::Button>()->addListener(std::move(excuteAction));
    back->setAsFirstSibling();
    return back;
}

std::size_t AppObjectPool::parkedCount(GameAsset type) const {
    auto it = pool.find(static_cast<int>(type));
    if (it == pool.end()) return 0;
    std::size_t count = 0;
    // References to destroyed objects are left out of the count but stay in the list until
    // getObject pops them.
    for (auto& ref : it->second)
        if (ref) ++count;
    return count;
}

}  // namespace game
