#pragma once
// Triangles to draw, in a graphic's local units with texture coordinates. The scene renderer builds
// every picture as a mesh first (fills, nine-slices, overlay holes), then moves it to the screen, so
// the shapes are plain geometry that tests check without a window.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectOffset.h"

namespace engine::sdl {

struct MeshVertex {
    Vec2 position;  // local units
    Vec2 uv;        // 0..1 across the texture, v = 0 at the top row
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;  // three per triangle

    bool empty() const { return indices.empty(); }
    void addQuad(MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d);  // a-b-c-d around the edge
    // Area covered, in local units squared (tests and sanity checks).
    float area() const;
};

// Where a texture's pixels land: `rect` in local units shows the texture part `uvRect`
// (u0, v0 = top-left, u1, v1 = bottom-right).
struct UvMapping {
    Rect rect;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Vec2 uvAt(Vec2 local) const;
};

// A convex polygon (a fan from its first point), texture coordinates taken from the mapping.
Mesh polygonMesh(const std::vector<Vec2>& polygon, const UvMapping& mapping);

// Nine-slice: corners keep `border` (local units) and the edges stretch; borders larger than the rect
// shrink in proportion. `uvBorder` is the same border as a fraction of the texture part.
Mesh slicedMesh(const UvMapping& mapping, const RectOffset& border, const RectOffset& uvBorder);

// The rect with a rectangular hole (centre, half sizes in local units) cut out; the hole is clipped
// to the rect, so a hole larger than the rect leaves nothing to draw.
Mesh rectHoleMesh(const UvMapping& mapping, Vec2 centre, Vec2 halfSize);

// The rect with a circular hole of `radius` around `centre` cut out (segments around the circle).
Mesh circleHoleMesh(const UvMapping& mapping, Vec2 centre, float radius, int segments = 64);

}  // namespace engine::sdl
