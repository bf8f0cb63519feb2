#pragma once
// State of one prefab instantiation: references are resolved after the whole tree exists, and
// every problem (unknown component, broken path, missing sprite) is collected, not thrown.
#include <functional>
#include <string>
#include <vector>

#include "engine/asset/Sprite.h"

namespace engine {

class Node;
class Assets;

class InstantiateContext {
  public:
    InstantiateContext(Assets* assets, std::string prefabName)
        : assets_(assets), prefab_(std::move(prefabName)) {}

    Node* root() const { return root_; }
    void setRoot(Node* root) { root_ = root; }
    const std::string& prefabName() const { return prefab_; }

    void defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
    void runFixups() {
        for (std::size_t i = 0; i < fixups_.size(); ++i) fixups_[i]();
        fixups_.clear();
    }

    void error(std::string message) { errors_.push_back(prefab_ + ": " + std::move(message)); }
    const std::vector<std::string>& errors() const { return errors_; }

    // Loads a sprite through the asset loader; records an error when there is no such picture.
    SpritePtr sprite(const std::string& path);

    // Component whose fields are being read (so codecs can resolve "own node" bindings).
    Node* currentNode() const { return currentNode_; }
    void setCurrentNode(Node* node) { currentNode_ = node; }

  private:
    Assets* assets_;
    std::string prefab_;
    Node* root_ = nullptr;
    Node* currentNode_ = nullptr;
    std::vector<std::function<void()>> fixups_;
    std::vector<std::string> errors_;
};

}  // namespace engine
