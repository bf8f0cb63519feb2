#pragma once
// Inactive scene objects kept per asset for reuse (roles, the toast window, growth displays, reward
// effects, the seed page). Objects of one asset come back last in, first out.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"
#include "game/frame/GameAsset.h"
#include "game/frame/SceneSingleton.h"

namespace game {

class AppObjectPool : public SceneSingleton<AppObjectPool> {
  public:
    // A ready, active object for `type`: a parked one when there is one, else a new copy of the asset
    // at assetPath (empty: "Prefabs/<name>"). nullptr (with a logged error) when the asset is missing.
    engine::Node* getObject(GameAsset type, engine::Vec3 position, engine::Vec3 rotation,
                            engine::Node* parent, const std::string& assetPath, bool worldPositionStays);
    void storeObject(engine::Node* obj, GameAsset type, bool worldPositionStays);
    void destroyObjects(engine::Node* parent);
    engine::Node* getSubPageFromParent(engine::Node* parent, const std::string& pageName);
    // A full-size, invisible background behind the other children of parent; clickable when an action
    // is given (the tap-outside-to-close layer of dialogs).
    engine::Node* addBackground(engine::Node* parent, std::function<void()> excuteAction);

    std::size_t parkedCount(GameAsset type) const;

    void awake() override;
    void onDestroy() override;

  private:
    std::map<int, std::vector<engine::Ref<engine::Node>>> pool;
};

}  // namespace game
