#pragma once
// A scene with the UI registered, an event system and the engine's frame phases, for UI tests.
#include <gtest/gtest.h>

#include "engine/app/EngineComponents.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"

namespace engine::uitest {

class UiFixture : public ::testing::Test {
  protected:
    UiFixture() {
        registerEngineComponents(ComponentRegistry::global());
        Screen::setSize({750, 1334});
    }
    ~UiFixture() override { Screen::setSize({750, 1334}); }

    void frame(float dt = 0.02f) {
        now += dt;
        ++frameNo;
        scene.routines().setTime(now, frameNo);
        scene.runFrame({});
    }

    // A root canvas with a full-screen rect.
    Canvas* makeCanvas(const std::string& name, int sortingOrder = 0) {
        Node* n = scene.createNode(name);
        auto* canvas = n->addComponent<Canvas>();
        canvas->setSortingOrder(sortingOrder);
        return canvas;
    }
    // A UI node with a rect of the given size at the given anchored position (centre anchors).
    Node* makeRect(Node* parent, const std::string& name, Vec2 size, Vec2 position = {0, 0}) {
        Node* n = parent->createChild(name);
        RectLayout layout;
        layout.sizeDelta = size;
        layout.anchoredPosition = position;
        n->setRectLayout(layout);
        return n;
    }
    void tap(Vec2 point) {
        events.pointerDown(point);
        events.pointerUp(point);
    }
    void tap(const Node* node) { tap(Canvas::screenPointOf(*node)); }

    Scene scene;
    EventSystem events{scene};
    double now = 0;
    std::uint64_t frameNo = 0;
};

}  // namespace engine::uitest
