/*
 * Fetches sprites and prefabs from the current engine's assets for getAsset; the unnamed pointer
 * parameter only selects the overload for the wanted type.
 */
#include "game/frame/AssetPool.h"

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"

namespace game {

engine::SpritePtr AssetPool::load(const std::string& path, engine::SpritePtr*) {
    return engine::Engine::current().assets().sprite(path);
}

PrefabAssetPtr AssetPool::load(const std::string& path, PrefabAssetPtr*) {
    // Only the path is kept, not the prefab found here.
    if (!engine::Engine::current().assets().prefab(path)) return nullptr;
    return std::make_shared<PrefabAsset>(PrefabAsset{path});
}

void AssetPool::UnloadUnusedAssets() {
    engine::Engine::current().assets().releaseUnused();
}

}  // namespace game
