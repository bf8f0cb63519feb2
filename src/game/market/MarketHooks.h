#pragma once
// The calls the market makes into modules built elsewhere: analytics, the tutorial of the main screen,
// the device id of the native layer, the image cache, the rewarded-video dialogs. Those modules install
// what they do here; until one does, the market works without it (no analytics, no tutorial gate).
#include <functional>
#include <string>

#include "engine/asset/Sprite.h"

namespace engine {
class Node;
}

namespace game {

struct MarketHooks {
    std::function<void(const std::string& name)> clickEvent;  // an analytics click event
    std::function<void(const std::string& name)> showEvent;   // an analytics show event
    std::function<bool()> checkCanPay;                        // the tutorial allows paying now
    std::function<void()> checkFirstRedpacket;                // after the tutorial's first payment
    // Moves the tutorial to a named step; target is the element a dialog names for it (or none).
    std::function<void(const std::string& step, engine::Node* target)> guideStep;
    std::function<std::string()> deviceId;  // "uid" of shelf requests
    // Loads a picture (tests); without it the image cache loads it.
    std::function<void(const std::string& url, std::function<void(engine::SpritePtr)> done)> loadImage;

    static MarketHooks& instance();
    static void reset() { instance() = MarketHooks{}; }

    void click(const std::string& name) const {
        if (clickEvent) clickEvent(name);
    }
    void show(const std::string& name) const {
        if (showEvent) showEvent(name);
    }
    bool canPay() const { return !checkCanPay || checkCanPay(); }
    void guide(const std::string& step, engine::Node* target = nullptr) const {
        if (guideStep) guideStep(step, target);
    }
    // The hook's id, else the device id the native layer reported.
    std::string uid() const;
};

}  // namespace game
