#pragma once
// Draws the engine's scene with an SDL renderer: render-target cameras first, then the world through
// the main camera, then every canvas in the engine's drawing order (camera canvases below overlay
// ones). Pictures become meshes (fill amounts, nine-slices, the overlay's hole) moved to the screen
// with the node's full transform, so rotation, scale and flips by negative scale come for free.
//
// Holes: a graphic whose material carries "_SliderX"/"_SliderY" is drawn with a rectangular hole of
// those half sizes around "_Center", one that carries "_Silder" with a round hole of that radius;
// all values in the units of the canvas the graphic is on.
//
// The backdrop layer: what the screen draws first and has not changed since the last frame (the
// camera's background, the market's ground, street, stalls and fields, up to the first picture that
// moved or changed) is kept as one picture, the screen's own pixels once they are drawn, and copied
// to the screen in one opaque copy; only what follows it is drawn again. Every frame each graphic's drawing
// state (picture, place, size, colour, clip, text, camera) is compared with the layer's: a change anywhere in
// the layer (a shelf restocked, a crop grown, a page fading in under something, a resize) drops it and the
// frame is drawn in full; a layer is (re)made once a longer run of the frame's first graphics stayed the same
// for two frames.
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/backend/sdl/Mesh.h"
#include "engine/backend/sdl/SpriteTextures.h"
#include "engine/core/Math.h"
#include "engine/image/Bitmap.h"

namespace engine {
class Scene;
class Camera;
class Graphic;
class Image;
class Label;
class RawImage;
struct RenderTexture;
}  // namespace engine

namespace engine::sdl {

class Fonts;
struct TextTexture;

class SceneRenderer {
  public:
    SceneRenderer(SDL_Renderer* renderer, std::shared_ptr<Fonts> fonts);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws one frame of the scene into `viewport` (renderer pixels, top-left origin) of the current
    // target; the rest of the target is cleared black (the letterbox).
    void drawFrame(Scene& scene, SDL_Rect viewport);
    // What `camera` sees (world pictures and the canvases drawn through it) as a width x height
    // picture; nullopt when the renderer cannot make one.
    std::optional<Bitmap> renderCamera(Scene& scene, const Camera& camera, int width, int height);
    // Pixels of the default target inside `area` (renderer pixels, top-left origin).
    std::optional<Bitmap> readPixels(SDL_Rect area);

    SDL_Renderer* renderer() const { return renderer_; }
    SpriteTextures& textures() { return textures_; }
    Fonts* fonts() const { return fonts_.get(); }
    // Graphics drawn in the last frame (for benchmarks and tests).
    int drawnGraphics() const { return drawn_; }
    // Graphics of the last frame in the backdrop layer (taken from it, or drawn and kept in it; 0: no
    // layer), and whether that frame made the layer anew.
    int layeredGraphics() const { return layered_; }
    bool layerRebuilt() const { return layerRebuilt_; }
    // The backdrop layer is on by default; off, every frame draws everything.
    void setBackdropLayer(bool on);
    // On the software renderer, exact-size pictures and text are blended into the window's pixels by
    // the renderer itself (four pixels at a time) instead of by SDL; on by default, off for
    // comparing the two.
    void setOwnCopies(bool on) { ownCopies_ = on; }
    // Drops the layer (its pixels are gone when the renderer lost its targets).
    void forgetLayer();

  private:
    struct View {
        SDL_Rect viewport{};
        const Camera* camera = nullptr;  // nullptr: world coordinates are screen pixels
        float sx = 1, sy = 1;            // target pixels per screen pixel
    };
    struct Item {
        const Graphic* graphic = nullptr;
        View view;
    };
    // What identifies each item's drawing: item i's bytes are bytes[ends[i-1] .. ends[i]).
    struct Signatures {
        std::vector<std::uint8_t> bytes;
        std::vector<std::size_t> ends;
        std::vector<SpritePtr> sprites;  // held, so no other sprite takes a described one's address
        void clear() { bytes.clear(), ends.clear(), sprites.clear(); }
        // How many first items both describe the same way.
        std::size_t commonPrefix(const Signatures& other, std::size_t limit) const;
    };
    struct Layer {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::size_t items = 0;  // the frame's first items in it, the background fill included
        Signatures signatures;
        std::uint64_t id = 0;
        bool final = false;  // false: a picture in it waited for its exact size; made again next frame
    };
    // Frames a graphic after the layer must stay the same before the layer grows over it.
    static constexpr int kSteadyToGrow = 2;
    void collectWorld(Scene& scene, const View& view, std::vector<Item>& out);
    void collectCanvases(Scene& scene, const View& view, const Camera* onlyCamera, bool all,
                         std::vector<Item>& out);
    // Appends what identifies the item's drawing to current_.
    void describe(const Item& item);
    void drawItems(std::size_t from, std::size_t to);
    void fillBackground(SDL_Rect viewport, Color bg);
    // Keeps the viewport's pixels, the background and the first `count` items just drawn, as the
    // layer; false when it cannot.
    bool keepAsLayer(std::size_t count, SDL_Rect viewport);
    // Copies an exact-size picture's pixels straight into the window's, blending as the renderer
    // would; false when this renderer or this picture needs the renderer's own copy.
    bool copyToScreen(const SDL_Surface& picture, SDL_Rect dst, Color color, bool opaque);
    void renderTargets(Scene& scene, SDL_Rect screen);
    void drawWorld(Scene& scene, const View& view);
    void drawCanvases(Scene& scene, const View& view, const Camera* onlyCamera, bool all);
    void drawGraphic(const Graphic& graphic, const View& view);
    void drawImage(const Image& image, const View& view);
    // A plain, upright picture copied from a texture of exactly its drawn size; false when the
    // picture needs the general path (slices, fills, holes, rotation, a size still changing).
    bool copyExact(const Image& image, const Rect& rect, const Affine& toWorld, const View& view);
    void drawRawImage(const RawImage& image, const View& view);
    void drawLabel(const Label& label, const View& view);
    // A text run upright at the size it was rendered at, copied as it is; false when the general path
    // must draw it (turned, mirrored, squeezed).
    bool copyText(const TextTexture& text, const Rect& quad, const Affine& toWorld, const View& view,
                  Color color);
    void drawMesh(const Mesh& mesh, const Affine& toWorld, const View& view, SDL_Texture* texture,
                  Color color);
    void copyQuad(const SDL_Vertex* corners, SDL_Texture* texture, SDL_Color color);
    Vec2 toTarget(Vec2 world, float z, const View& view) const;
    float pixelsPerUnit(const Affine& toWorld, const View& view) const;
    bool clipFor(const Graphic& graphic, const View& view, SDL_Rect& clip) const;
    SDL_Texture* targetTexture(const RenderTexture& texture, SDL_Rect screen);

    SDL_Renderer* renderer_;
    std::shared_ptr<Fonts> fonts_;
    SpriteTextures textures_;
    std::map<const RenderTexture*, std::pair<std::weak_ptr<RenderTexture>, SDL_Texture*>> targets_;
    std::vector<SDL_Vertex> vertices_;
    int drawn_ = 0;
    std::vector<Item> items_;
    Signatures current_, previous_;
    std::vector<int> ages_;  // frames each item has looked the same
    Layer layer_;
    std::uint32_t layerFormat_ = 0;
    std::vector<std::uint8_t> snapshot_;
    bool screenPixels_ = false;  // the software renderer, drawing into the window's own pixels
    bool ownCopies_ = true;
    std::uint64_t layerIds_ = 0;
    bool layerOn_ = true;
    int layered_ = 0;
    bool layerRebuilt_ = false;
    std::uint64_t frames_ = 0;
};

}  // namespace engine::sdl
