#pragma once
// Small drawing helpers the market's components share: pictures by resource path, shown/hidden nodes.
#include <string>
#include <string_view>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "game/frame/Global.h"
#include "protocol/records/GameInfos.h"

namespace game::market_ui {

inline engine::SpritePtr sprite(std::string_view path) {
    return engine::Engine::current().assets().sprite(path);
}

// A path with no picture leaves the image empty, the way a missing resource shows nothing.
inline void setSprite(engine::Image* image, std::string_view path, bool nativeSize = false) {
    if (!image) return;
    image->setSprite(sprite(path));
    if (nativeSize && image->sprite()) image->setNativeSize();
}

inline void setActive(engine::Node* node, bool active) {
    if (node && node->activeSelf() != active) node->setActive(active);
}

template <class T>
void setActive(const engine::Ref<T>& ref, bool active) {
    if (T* target = ref.get()) {
        if constexpr (std::is_same_v<T, engine::Node>)
            setActive(target, active);
        else
            setActive(&target->node(), active);
    }
}

// The player's market state, or null before it has loaded.
inline protocol::GameInfos* gameInfos() {
    const protocol::UserModelPtr& user = Global::userModel;
    return user && user->gameInfos ? user->gameInfos.get() : nullptr;
}

inline bool inTutorial() {
    return Global::userModel && Global::userModel->first_login;
}

inline bool isZero(engine::Vec3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z < 1e-10f;
}

// A world point in the local space of node's parent, where its local position lives.
inline engine::Vec3 parentLocal(const engine::Node& node, engine::Vec3 world) {
    const engine::Node* parent = node.parent();
    if (!parent) return world;
    return engine::Vec3(parent->worldToLocal().apply(world.xy()), 0);
}

// Figures move in world units whatever layer holds them. Positions go through the parent's transform,
// so a figure that has arrived reads a distance of rounding size, not zero: below this it stands on
// its target.
inline constexpr float kArrivalDistance = 1e-3f;

inline float planarDistance(engine::Vec3 a, engine::Vec3 b) {
    return (engine::Vec2{a.x - b.x, a.y - b.y}).length();
}

// Moves node towards a world point by at most maxDistance, landing exactly when closer.
inline void stepTowards(engine::Node& node, engine::Vec3 world, float maxDistance) {
    engine::Vec3 here = node.worldPosition();
    engine::Vec3 target{world.x, world.y, here.z};
    node.setWorldPosition(engine::Vec3::moveTowards(here, target, maxDistance));
}

inline bool standsOn(const engine::Node& node, engine::Vec3 world) {
    return planarDistance(node.worldPosition(), world) < kArrivalDistance;
}

}  // namespace game::market_ui
