#pragma once
// The game's resources under one folder (assets/): prefabs as JSON node trees, scenes, SVG/PNG
// pictures with their native size, sprite sheets. Resource paths follow the game's own naming:
//   "Prefabs/AlertSetting"   → prefabs/AlertSetting.json
//   "TipWindow/TipWindow"    → prefabs/TipWindow/TipWindow.json (any other prefab path)
//   "Images/vegetables/corn" → Images/vegetables/corn.svg (or .png)
//   "Images/emoji#3"         → cell 3 of the sheet Images/emoji (grid in Images/emoji.sheet.json)
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/Sprite.h"

namespace engine {

class Node;
class Scene;
class InstantiateContext;

struct InstantiateResult {
    Node* node = nullptr;
    std::vector<std::string> errors;
};

class Assets {
  public:
    explicit Assets(std::string root);
    ~Assets();

    const std::string& root() const { return root_; }

    std::string prefabFile(std::string_view resourcePath) const;
    bool prefabExists(std::string_view resourcePath) const;
    // The parsed prefab, cached; nullptr when there is no such file or it is not valid JSON.
    const nlohmann::json* prefab(std::string_view resourcePath);

    // Makes a copy of the prefab under parent (nullptr: a scene root), keeping the prefab's local
    // placement. Problems are logged and returned; a missing prefab gives no node.
    InstantiateResult instantiate(std::string_view resourcePath, Scene& scene, Node* parent = nullptr);
    // Convenience: the node or nullptr, errors logged.
    Node* spawn(std::string_view resourcePath, Scene& scene, Node* parent = nullptr);
    // Builds a node tree from a JSON description (used for prefabs, nested prefabs and scenes).
    std::unique_ptr<Node> build(const nlohmann::json& description, Scene& scene, InstantiateContext& ctx,
                                int depth = 0);

    // Roots of assets/scenes/<name>.json, instantiated into the scene.
    std::vector<std::string> loadSceneRoots(std::string_view sceneName, Scene& scene);

    SpritePtr sprite(std::string_view path);
    std::vector<SpritePtr> spriteSheet(std::string_view path);
    std::optional<std::string> pictureFile(std::string_view path) const;

    std::string audioFile(std::string_view clipName) const;

    // Drops cached pictures that nothing else holds; returns how many went.
    std::size_t releaseUnused();

  private:
    std::string root_;
    std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> prefabs_;
    std::map<std::string, SpritePtr, std::less<>> sprites_;
};

// Reads width/height (px) from an SVG document's root element; nullopt when absent.
std::optional<Vec2> svgNativeSize(std::string_view svgText);

}  // namespace engine
