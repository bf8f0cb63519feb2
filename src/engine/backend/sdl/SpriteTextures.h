#pragma once
// Textures of the game's pictures, stored in the screen's own pixel format (so the software renderer
// blends them with its fast path). SVGs are rasterised at the pixel size they are drawn at: in steps
// of a quarter octave (scaled to the drawn size by the renderer) while a picture changes size, and at
// the exact drawn size, mirrored if it is drawn mirrored, once it keeps that size from one frame to the
// next (a plain copy, several times cheaper than a stretch or a flip). PNG files and run-time bitmaps
// are uploaded once. Textures nobody drew for a while are released.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/asset/Sprite.h"
#include "engine/backend/sdl/PictureCache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::sdl {

struct SpriteTexture {
    SDL_Texture* texture = nullptr;  // nullptr: the picture could not be read (logged once)
    // The sprite's part of the texture, 0..1, top-left to bottom-right.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int width = 0, height = 0;  // texture pixels
    // The texture's pixels in memory, in format(), for the software renderer's own copies: kept for
    // exact-size pictures when the renderer is the software one; nullptr otherwise.
    SDL_Surface* pixels = nullptr;
};

class SpriteTextures {
  public:
    explicit SpriteTextures(SDL_Renderer* renderer);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The texture for drawing `sprite` with `pixelsPerUnit` screen pixels per design unit.
    SpriteTexture get(const Sprite& sprite, float pixelsPerUnit);
    // The whole of an SVG sprite rasterised at exactly width x height pixels, mirrored as asked; no
    // texture (draw it through get()) for other pictures, or while that size is new this frame and
    // the picture was rasterised before (it may be growing or shrinking).
    SpriteTexture exact(const Sprite& sprite, int width, int height, bool flipX, bool flipY);

    // The 32-bit pixel format with alpha that matches the renderer's screen (its window's format):
    // textures and render targets in it are copied to the screen without conversion.
    static std::uint32_t screenFormat(SDL_Renderer* renderer);
    std::uint32_t format() const { return format_; }

    // Where SVGs are rasterised (and kept between runs); by default a cache that keeps nothing.
    void setPictureCache(std::shared_ptr<PictureCache> pictures);

    // Called once per drawn frame; drops textures unused for `idleFrames` frames, except those of the
    // kept layer.
    void endFrame(int idleFrames = 600);
    // Textures drawn between beginLayer(id) and endLayer() belong to that cached layer: while it is
    // the kept one (keepLayer(id); 0 keeps none) they stay however long nobody draws them, so the
    // layer is redrawn without rasterising its pictures again.
    void beginLayer(std::uint64_t layer) { marking_ = layer; }
    void endLayer() { marking_ = 0; }
    void keepLayer(std::uint64_t layer) { kept_ = layer; }
    // Pictures drawn stretched from a scaled texture because their exact size was still new (their
    // exact texture comes a frame later), counted since the renderer began.
    std::uint64_t provisionalDraws() const { return provisional_; }
    std::size_t size() const { return entries_.size(); }
    void clear();

    // The rasterising step a scale falls in (exposed for tests): 2^(k/4), at least 1/64.
    static float scaleStep(float scale);

  private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
        SDL_Surface* pixels = nullptr;
        std::uint64_t layer = 0;                    // the cached layer it was last drawn into
        std::weak_ptr<const struct Bitmap> bitmap;  // for run-time pictures: the pixels it was made of
    };
    void touch(Entry& entry);
    Entry* load(const std::string& key, const Sprite& sprite, float scale, Vec2 fileSize);
    Entry* upload(const std::string& key, const Sprite& sprite, SDL_Surface* surface, bool keepPixels);
    // An exact-size SVG picture for the software renderer, its pixels in the texture's own memory;
    // nullptr when it cannot be drawn at that size.
    Entry* exactInTexture(const std::string& key, const Sprite& sprite, int width, int height, bool flipX,
                          bool flipY);
    static void release(Entry& entry);
    Vec2 fileSize(const std::string& file);

    SDL_Renderer* renderer_;
    std::shared_ptr<PictureCache> pictures_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, Vec2> fileSizes_;
    std::map<std::string, bool> reported_;
    // Exact sizes asked for but not yet rasterised: the frame they were last asked for and on how
    // many frames they were asked with gaps of at most kPendingGap frames.
    struct Pending {
        std::uint64_t last = 0;
        int frames = 0;
    };
    static constexpr std::uint64_t kPendingGap = 4;
    std::map<std::string, Pending> pendingExact_;
    std::map<std::string, bool> rasterised_;  // SVG files rasterised at least once
    std::uint32_t format_ = 0;
    bool software_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t marking_ = 0, kept_ = 0;
    std::uint64_t provisional_ = 0;
};

}  // namespace engine::sdl
