#pragma once
// Triangles a graphic draws instead of its plain rect (an overlay's frame around a hole), in the
// node's local units with one colour per vertex.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct UiVertex {
    Vec2 position;
    Color color;
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    void clear() {
        vertices.clear();
        indices.clear();
    }
    void addQuad(Rect r, Color color);
};

}  // namespace engine
