#pragma once
// Draws the engine's scene with an SDL renderer: render-target cameras first, then the world through
// the main camera, then every canvas in the engine's drawing order (camera canvases below overlay
// ones). Pictures become meshes (fill amounts, nine-slices, the overlay's hole) moved to the screen
// with the node's full transform, so rotation, scale and flips by negative scale come for free.
//
// Holes: a graphic whose material carries "_SliderX"/"_SliderY" is drawn with a rectangular hole of
// those half sizes around "_Center", one that carries "_Silder" with a round hole of that radius;
// all values in the units of the canvas the graphic is on.
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <optional>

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

  private:
    struct View {
        SDL_Rect viewport{};
        const Camera* camera = nullptr;  // nullptr: world coordinates are screen pixels
        float sx = 1, sy = 1;            // target pixels per screen pixel
    };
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
};

}  // namespace engine::sdl
