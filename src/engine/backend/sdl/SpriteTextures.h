#pragma once
// Textures of the game's pictures. SVGs are rasterised at the pixel size they are drawn at (in steps
// of a quarter octave, so a picture that grows slowly is not rasterised every frame); PNG files and
// run-time bitmaps are uploaded once. Textures nobody drew for a while are released.
#include <map>
#include <memory>
#include <string>

#include "engine/asset/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

struct SpriteTexture {
    SDL_Texture* texture = nullptr;  // nullptr: the picture could not be read (logged once)
    // The sprite's part of the texture, 0..1, top-left to bottom-right.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int width = 0, height = 0;  // texture pixels
};

class SpriteTextures {
  public:
    explicit SpriteTextures(SDL_Renderer* renderer);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The texture for drawing `sprite` with `pixelsPerUnit` screen pixels per design unit.
    SpriteTexture get(const Sprite& sprite, float pixelsPerUnit);

    // Called once per drawn frame; drops textures unused for `idleFrames` frames.
    void endFrame(int idleFrames = 600);
    std::size_t size() const { return entries_.size(); }
    void clear();

    // The rasterising step a scale falls in (exposed for tests): 2^(k/4), at least 1/64.
    static float scaleStep(float scale);

  private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
        std::weak_ptr<const struct Bitmap> bitmap;  // for run-time pictures: the pixels it was made of
    };
    Entry* load(const std::string& key, const Sprite& sprite, float scale, Vec2 fileSize);
    Vec2 fileSize(const std::string& file);

    SDL_Renderer* renderer_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, Vec2> fileSizes_;
    std::map<std::string, bool> reported_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine::sdl
