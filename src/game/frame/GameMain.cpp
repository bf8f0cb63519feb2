/*
 * Spawns the Global prefab with no parent and gives the node the plain asset name; a spawn that
 * yields nothing is passed over.
 */
#include "game/frame/GameMain.h"

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "game/frame/GameAsset.h"

namespace game {

void GameMain::awake() {
    std::string name(gameAssetName(GameAsset::Global));
    engine::Engine& engine = engine::Engine::current();
    if (engine::Node* global = engine.assets().spawn("Prefabs/" + name, engine.scene(), nullptr))
        global->setName(name);
}

}  // namespace game
