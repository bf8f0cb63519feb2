/*
 * Builds the triangles for a picture shown in a rect: a convex polygon, a nine-slice, or the rect
 * with a rectangular or round hole. The builders share no state; each returns a new mesh, with
 * texture coordinates taken from the UvMapping so that cutting a shape does not shift the picture
 * on it. Pieces without area are mostly left out, so a mesh can come back empty.
 */
#include "engine/backend/sdl/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

// Split along the a-c diagonal. Indices count from the vertices already there: a second quad
// starts at 4 and adds 4,5,6 and 4,6,7.
void Mesh::addQuad(MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d) {
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

float Mesh::area() const {
    float total = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec2 a = vertices[static_cast<std::size_t>(indices[i])].position;
        Vec2 b = vertices[static_cast<std::size_t>(indices[i + 1])].position;
        Vec2 c = vertices[static_cast<std::size_t>(indices[i + 2])].position;
        // Half the cross product of two edges; the absolute value makes the winding irrelevant.
        // Overlapping triangles are counted twice.
        total += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return total;
}

Vec2 UvMapping::uvAt(Vec2 local) const {
    float tx = rect.width != 0.f ? (local.x - rect.x) / rect.width : 0.f;
    float ty = rect.height != 0.f ? (local.y - rect.y) / rect.height : 0.f;
    // Local y grows upwards, texture rows downwards.
    return {u0 + (u1 - u0) * tx, v1 + (v0 - v1) * ty};
}

namespace {
MeshVertex at(const UvMapping& m, Vec2 p) {
    return {p, m.uvAt(p)};
}
void addRect(Mesh& mesh, const UvMapping& m, float x0, float y0, float x1, float y1) {
    // Written as a negation so that NaN edges are rejected as well.
    if (!(x1 > x0) || !(y1 > y0)) return;
    mesh.addQuad(at(m, {x0, y0}), at(m, {x1, y0}), at(m, {x1, y1}), at(m, {x0, y1}));
}
}  // namespace

Mesh polygonMesh(const std::vector<Vec2>& polygon, const UvMapping& mapping) {
    Mesh mesh;
    if (polygon.size() < 3) return mesh;
    for (Vec2 p : polygon) mesh.vertices.push_back(at(mapping, p));
    // Five points give the triangles 0,1,2, then 0,2,3 and 0,3,4.
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        mesh.indices.insert(mesh.indices.end(), {0, i, i + 1});
    return mesh;
}

Mesh slicedMesh(const UvMapping& m, const RectOffset& border, const RectOffset& uvBorder) {
    const Rect& r = m.rect;
    Mesh mesh;
    if (!(r.width > 0.f) || !(r.height > 0.f)) return mesh;
    // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5. The middle column then
    // has no width and is skipped below.
    auto fit = [](float a, float b, float room) {
        a = std::max(a, 0.f);
        b = std::max(b, 0.f);
        float scale = a + b > room && a + b > 0.f ? room / (a + b) : 1.f;
        return std::pair{a * scale, b * scale};
    };
    auto [left, right] = fit(border.left, border.right, r.width);
    auto [bottom, top] = fit(border.bottom, border.top, r.height);
    float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    float du = m.u1 - m.u0, dv = m.v1 - m.v0;
    // These fractions are not scaled along with the borders, so a shrunken corner still shows its
    // whole part of the texture.
    float us[4] = {m.u0, m.u0 + du * std::clamp(uvBorder.left, 0.f, 1.f),
                   m.u1 - du * std::clamp(uvBorder.right, 0.f, 1.f), m.u1};
    // Rows from the bottom: the bottom border sits at the texture's last rows.
    float vs[4] = {m.v1, m.v1 - dv * std::clamp(uvBorder.bottom, 0.f, 1.f),
                   m.v0 + dv * std::clamp(uvBorder.top, 0.f, 1.f), m.v0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (!(xs[col + 1] > xs[col]) || !(ys[row + 1] > ys[row])) continue;
            mesh.addQuad({{xs[col], ys[row]}, {us[col], vs[row]}},
                         {{xs[col + 1], ys[row]}, {us[col + 1], vs[row]}},
                         {{xs[col + 1], ys[row + 1]}, {us[col + 1], vs[row + 1]}},
                         {{xs[col], ys[row + 1]}, {us[col], vs[row + 1]}});
        }
    return mesh;
}

Mesh rectHoleMesh(const UvMapping& m, Vec2 centre, Vec2 halfSize) {
    const Rect& r = m.rect;
    Mesh mesh;
    float right = r.x + r.width, top = r.y + r.height;
    // A half size that is not finite counts as 0, which leaves no hole and so draws the whole
    // rect.
    float hw = std::isfinite(halfSize.x) ? std::fabs(halfSize.x) : 0.f;
    float hh = std::isfinite(halfSize.y) ? std::fabs(halfSize.y) : 0.f;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) hw = hh = 0.f, centre = r.center();
    // In a rect from 0 to 100, a hole centred at 90 with half width 20 runs from 70 to 100; the
    // strip to its right is then empty and addRect() drops it.
    float hx0 = std::clamp(centre.x - hw, r.x, right), hx1 = std::clamp(centre.x + hw, r.x, right);
    float hy0 = std::clamp(centre.y - hh, r.y, top), hy1 = std::clamp(centre.y + hh, r.y, top);
    if (!(hx1 > hx0) || !(hy1 > hy0)) {  // nothing of the hole lies inside: the whole rect
        addRect(mesh, m, r.x, r.y, right, top);
        return mesh;
    }
    // The lower and upper strips take the full width and the side strips only the hole's height,
    // so none overlap and translucent pictures are not blended twice.
    addRect(mesh, m, r.x, r.y, right, hy0);
    addRect(mesh, m, r.x, hy1, right, top);
    addRect(mesh, m, r.x, hy0, hx0, hy1);
    addRect(mesh, m, hx1, hy0, right, hy1);
    return mesh;
}

Mesh circleHoleMesh(const UvMapping& m, Vec2 centre, float radius, int segments) {
    const Rect& r = m.rect;
    Mesh mesh;
    float right = r.x + r.width, top = r.y + r.height;
    if (!(r.width > 0.f) || !(r.height > 0.f)) return mesh;
    if (!std::isfinite(radius) || radius <= 0.f || !std::isfinite(centre.x) || !std::isfinite(centre.y)) {
        addRect(mesh, m, r.x, r.y, right, top);
        return mesh;
    }
    segments = std::clamp(segments, 8, 512);
    // Horizontal strips, denser where the circle's edge turns; inside a strip the hole's edge is a
    // straight line on each side, so each strip is two trapezoids.
    std::vector<float> ys{r.y, top};
    constexpr float kPi = 3.14159265358979f;
    // Equal steps of angle from -90 to 90 degrees: for radius 10 and 8 segments the first levels
    // lie 10, 9.24 and 7.07 below the centre.
    for (int k = 0; k <= segments; ++k) {
        float y = centre.y +
                  radius * std::sin(-kPi / 2 + kPi * static_cast<float>(k) / static_cast<float>(segments));
        ys.push_back(std::clamp(y, r.y, top));
    }
    std::sort(ys.begin(), ys.end());
    // Levels beyond the rect were all clamped to its edge; merging them avoids strips of no
    // height.
    ys.erase(std::unique(ys.begin(), ys.end(), [](float a, float b) { return std::fabs(a - b) < 1e-4f; }),
             ys.end());
    auto halfWidth = [&](float y) {
        float d = y - centre.y;
        return std::sqrt(std::max(0.f, radius * radius - d * d));
    };
    auto clampX = [&](float x) { return std::clamp(x, r.x, right); };
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        float y0 = ys[i], y1 = ys[i + 1];
        float d0 = halfWidth(y0), d1 = halfWidth(y1);
        // Both ends lie outside the circle, or at most touch it, so the strip is whole.
        if (d0 == 0.f && d1 == 0.f) {
            addRect(mesh, m, r.x, y0, right, y1);
            continue;
        }
        // Clamping also covers a circle beyond one side: both its edges land on that side, one
        // piece vanishes and the other fills the strip.
        float l0 = clampX(centre.x - d0), l1 = clampX(centre.x - d1);
        float r0 = clampX(centre.x + d0), r1 = clampX(centre.x + d1);
        // One end clear of the side is enough, as the piece may narrow to a triangle. Where the
        // hole reaches the side at both ends there is nothing to draw.
        if (l0 > r.x || l1 > r.x)
            mesh.addQuad(at(m, {r.x, y0}), at(m, {l0, y0}), at(m, {l1, y1}), at(m, {r.x, y1}));
        if (r0 < right || r1 < right)
            mesh.addQuad(at(m, {r0, y0}), at(m, {right, y0}), at(m, {right, y1}), at(m, {r1, y1}));
    }
    return mesh;
}

}  // namespace engine::sdl
