#pragma once
// Loaded assets by path. A path is loaded once, as the type first asked for; asking for it later as
// another type gives nothing (and does not load it again).
#include <any>
#include <map>
#include <string>
#include <typeindex>

#include "engine/asset/Sprite.h"
#include "game/frame/Singleton.h"

namespace game {

// A prefab as a loadable asset: its resource path, known to exist.
struct PrefabAsset {
    std::string path;
};
using PrefabAssetPtr = std::shared_ptr<const PrefabAsset>;

class AssetPool {
  public:
    static AssetPool& instance() { return Singleton<AssetPool>::instance(); }

    // T is engine::SpritePtr or PrefabAssetPtr; empty when nothing is there or the path holds another type.
    template <class T>
    T getAsset(const std::string& path) {
        auto it = pool.find(path);
        if (it == pool.end()) {
            T loaded = load(path, static_cast<T*>(nullptr));
            pool.emplace(path, Entry{std::type_index(typeid(T)), loaded});
            return loaded;
        }
        if (it->second.type != std::type_index(typeid(T))) return T{};
        return std::any_cast<T>(it->second.value);
    }

    // Lets the engine drop cached pictures nothing uses; the path map stays as it is.
    void UnloadUnusedAssets();

    std::size_t size() const { return pool.size(); }

  private:
    friend class Singleton<AssetPool>;
    AssetPool() = default;
    struct Entry {
        std::type_index type;
        std::any value;
    };
    static engine::SpritePtr load(const std::string& path, engine::SpritePtr*);
    static PrefabAssetPtr load(const std::string& path, PrefabAssetPtr*);
    std::map<std::string, Entry> pool;
};

}  // namespace game
