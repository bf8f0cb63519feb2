#pragma once
// A picture in memory: 8-bit RGBA, four bytes per pixel, rows from top to bottom.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    // Every pixel set to `colour` (0xRRGGBBAA).
    static Bitmap blank(int width, int height, std::uint32_t colour = 0) {
        Bitmap bitmap{width, height, {}};
        bitmap.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (std::size_t i = 0; i < bitmap.rgba.size(); i += 4) bitmap.store(i, colour);
        return bitmap;
    }

    // True when the pixel buffer matches the size; pictures from outside may not.
    bool valid() const {
        return width >= 0 && height >= 0 &&
               rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // 0xRRGGBBAA of the pixel; the caller keeps (x, y) inside the picture.
    std::uint32_t at(int x, int y) const {
        const std::size_t i = offset(x, y);
        return std::uint32_t{rgba[i]} << 24 | std::uint32_t{rgba[i + 1]} << 16 |
               std::uint32_t{rgba[i + 2]} << 8 | std::uint32_t{rgba[i + 3]};
    }
    void setAt(int x, int y, std::uint32_t colour) { store(offset(x, y), colour); }

  private:
    std::size_t offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               4;
    }
    void store(std::size_t i, std::uint32_t colour) {
        rgba[i] = static_cast<std::uint8_t>(colour >> 24);
        rgba[i + 1] = static_cast<std::uint8_t>(colour >> 16);
        rgba[i + 2] = static_cast<std::uint8_t>(colour >> 8);
        rgba[i + 3] = static_cast<std::uint8_t>(colour);
    }
};

}  // namespace engine
