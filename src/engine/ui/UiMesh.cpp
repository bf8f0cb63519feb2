/*
 * Appends rectangles to a triangle list, each as four corner vertices and two triangles sharing a
 * diagonal.
 */
#include "engine/ui/UiMesh.h"

namespace engine {

void UiMesh::addQuad(Rect r, Color color) {
    // Taken before the corners are added: in a mesh with 4 vertices the new indices are 4, 5, 6,
    // 6, 7, 4.
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({{r.x, r.y}, color});
    vertices.push_back({{r.x, r.y + r.height}, color});
    vertices.push_back({{r.x + r.width, r.y + r.height}, color});
    vertices.push_back({{r.x + r.width, r.y}, color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
}

}  // namespace engine
