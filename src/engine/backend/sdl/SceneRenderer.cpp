#include "engine/backend/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/Fonts.h"
#include "engine/core/Log.h"
#include "engine/render/RawImage.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextMetrics.h"

namespace engine::sdl {

namespace {
constexpr int kMaxTargetSide = 4096;

Color multiply(Color a, Color b) {
    auto m = [](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>((static_cast<unsigned>(x) * y + 127) / 255);
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

bool hasRenderTarget(const Camera& camera) {
    auto* target = camera.node().getComponent<RenderTarget>();
    return target && target->enabled() && target->texture;
}

// The camera the screen shows: the main camera unless it draws into a picture.
const Camera* screenCamera() {
    Camera* main = Camera::main();
    if (main && !hasRenderTarget(*main)) return main;
    for (Camera* camera : Camera::allCameras())
        if (camera->isActiveAndEnabled() && !hasRenderTarget(*camera)) return camera;
    return nullptr;
}
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::shared_ptr<Fonts> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)), textures_(renderer) {}

SceneRenderer::~SceneRenderer() {
    for (auto& [key, entry] : targets_)
        if (entry.second) SDL_DestroyTexture(entry.second);
    if (fonts_) fonts_->releaseTextures();
}

Vec2 SceneRenderer::toTarget(Vec2 world, float z, const View& view) const {
    Vec2 screen = view.camera ? view.camera->worldToScreenPoint({world, z}).xy() : world;
    return {static_cast<float>(view.viewport.x) + screen.x * view.sx,
            static_cast<float>(view.viewport.y + view.viewport.h) - screen.y * view.sy};
}

float SceneRenderer::pixelsPerUnit(const Affine& m, const View& view) const {
    float worldPerLocal = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    float pixelsPerWorld = 1.f;
    if (view.camera) pixelsPerWorld = Screen::height() / (view.camera->orthographicSize() * 2.f);
    return worldPerLocal * pixelsPerWorld * std::max(view.sx, view.sy);
}

namespace {
// A quad whose corners and texture corners both line up with the axes can be copied as a rectangle,
// which SDL's software renderer does many times faster than rasterising two triangles.
bool isQuadPattern(const Mesh& mesh) {
    if (mesh.vertices.size() % 4 != 0 || mesh.indices.size() != mesh.vertices.size() / 4 * 6) return false;
    for (std::size_t q = 0; q < mesh.vertices.size() / 4; ++q) {
        int b = static_cast<int>(q * 4);
        const int* i = &mesh.indices[q * 6];
        if (i[0] != b || i[1] != b + 1 || i[2] != b + 2 || i[3] != b || i[4] != b + 2 || i[5] != b + 3)
            return false;
    }
    return true;
}
bool alignedQuad(const SDL_Vertex* v) {
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    return same(v[0].position.y, v[1].position.y) && same(v[2].position.y, v[3].position.y) &&
           same(v[0].position.x, v[3].position.x) && same(v[1].position.x, v[2].position.x) &&
           same(v[0].tex_coord.y, v[1].tex_coord.y) && same(v[2].tex_coord.y, v[3].tex_coord.y) &&
           same(v[0].tex_coord.x, v[3].tex_coord.x) && same(v[1].tex_coord.x, v[2].tex_coord.x);
}
}  // namespace

void SceneRenderer::copyQuad(const SDL_Vertex* v, SDL_Texture* texture, SDL_Color c) {
    float x0 = std::min(v[0].position.x, v[1].position.x), x1 = std::max(v[0].position.x, v[1].position.x);
    float y0 = std::min(v[0].position.y, v[3].position.y), y1 = std::max(v[0].position.y, v[3].position.y);
    if (!(x1 > x0) || !(y1 > y0)) return;
    if (!texture) {
        // A fill's edges go to whole pixels, each rounded on its own, so fills that meet (the pieces
        // of the dimming around a hole) meet on the screen too: SDL would cut the start and the size
        // apart and leave a row or column between them undrawn. A fill thinner than a pixel keeps one.
        auto edges = [](float a, float b) {
            float lo = std::round(a), hi = std::round(b);
            return std::pair{lo, hi > lo ? hi : lo + 1.f};
        };
        auto [left, right] = edges(x0, x1);
        auto [top, bottom] = edges(y0, y1);
        SDL_FRect fill{left, top, right - left, bottom - top};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &fill);
        return;
    }
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    float u0 = std::min(v[0].tex_coord.x, v[1].tex_coord.x),
          u1 = std::max(v[0].tex_coord.x, v[1].tex_coord.x);
    float t0 = std::min(v[0].tex_coord.y, v[3].tex_coord.y),
          t1 = std::max(v[0].tex_coord.y, v[3].tex_coord.y);
    auto px = [](float f, int size) { return static_cast<int>(std::lround(f * static_cast<float>(size))); };
    SDL_Rect src{px(u0, tw), px(t0, th), px(u1, tw) - px(u0, tw), px(t1, th) - px(t0, th)};
    if (src.w <= 0 || src.h <= 0) return;
    int flip = SDL_FLIP_NONE;
    if ((v[1].position.x - v[0].position.x) * (v[1].tex_coord.x - v[0].tex_coord.x) < 0.f)
        flip |= SDL_FLIP_HORIZONTAL;
    if ((v[3].position.y - v[0].position.y) * (v[3].tex_coord.y - v[0].tex_coord.y) < 0.f)
        flip |= SDL_FLIP_VERTICAL;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    if (mode == SDL_BLENDMODE_NONE && c.a < 255) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (mode == SDL_BLENDMODE_NONE && c.a < 255) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
}

void SceneRenderer::drawMesh(const Mesh& mesh, const Affine& toWorld, const View& view, SDL_Texture* texture,
                             Color color) {
    if (mesh.empty() || color.a == 0) return;
    vertices_.clear();
    SDL_Color c{color.r, color.g, color.b, color.a};
    for (const MeshVertex& v : mesh.vertices) {
        Vec2 p = toTarget(toWorld.apply(v.position), 0.f, view);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        vertices_.push_back({{p.x, p.y}, c, {v.uv.x, v.uv.y}});
    }
    ++drawn_;
    if (isQuadPattern(mesh)) {
        bool aligned = true;
        for (std::size_t q = 0; q < vertices_.size() && aligned; q += 4) aligned = alignedQuad(&vertices_[q]);
        if (aligned) {
            for (std::size_t q = 0; q < vertices_.size(); q += 4) copyQuad(&vertices_[q], texture, c);
            return;
        }
    }
    // Triangles (fills, rotations, holes) always blend: their edges are soft.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (texture) SDL_GetTextureBlendMode(texture, &mode);
    if (mode == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       mesh.indices.data(), static_cast<int>(mesh.indices.size()));
    if (mode == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
}

bool SceneRenderer::clipFor(const Graphic& graphic, const View& view, SDL_Rect& clip) const {
    bool clipped = false;
    // A mask can only narrow the view's own area: nothing is drawn outside it.
    float x0 = static_cast<float>(view.viewport.x), y0 = static_cast<float>(view.viewport.y),
          x1 = static_cast<float>(view.viewport.x + view.viewport.w),
          y1 = static_cast<float>(view.viewport.y + view.viewport.h);
    for (const Node* n = &graphic.node(); n; n = n->parent()) {
        auto* mask = n->getComponent<RectMask>();
        if (!mask || !mask->enabled() || !n->hasRect()) continue;
        Rect r = n->localRect();
        Affine m = n->localToWorld();
        float mx0 = 1e9f, my0 = 1e9f, mx1 = -1e9f, my1 = -1e9f;
        for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                            Vec2{r.x + r.width, r.y + r.height}}) {
            Vec2 p = toTarget(m.apply(corner), 0.f, view);
            mx0 = std::min(mx0, p.x), my0 = std::min(my0, p.y), mx1 = std::max(mx1, p.x),
            my1 = std::max(my1, p.y);
        }
        x0 = std::max(x0, mx0), y0 = std::max(y0, my0), x1 = std::min(x1, mx1), y1 = std::min(y1, my1);
        clipped = true;
    }
    if (!clipped) return false;
    clip.x = static_cast<int>(std::floor(x0));
    clip.y = static_cast<int>(std::floor(y0));
    clip.w = std::max(0, static_cast<int>(std::ceil(x1)) - clip.x);
    clip.h = std::max(0, static_cast<int>(std::ceil(y1)) - clip.y);
    return true;
}

void SceneRenderer::drawGraphic(const Graphic& graphic, const View& view) {
    SDL_Rect clip;
    bool clipped = clipFor(graphic, view, clip);
    if (clipped) {
        if (clip.w <= 0 || clip.h <= 0) return;
        SDL_RenderSetClipRect(renderer_, &clip);
    }
    if (auto* image = dynamic_cast<const Image*>(&graphic))
        drawImage(*image, view);
    else if (auto* label = dynamic_cast<const Label*>(&graphic))
        drawLabel(*label, view);
    else if (auto* raw = dynamic_cast<const RawImage*>(&graphic))
        drawRawImage(*raw, view);
    if (clipped) SDL_RenderSetClipRect(renderer_, &view.viewport);
}

bool SceneRenderer::copyExact(const Image& image, const Rect& rect, const Affine& toWorld, const View& view) {
    const Sprite* sprite = image.sprite().get();
    if (!sprite || image.type() != ImageType::Simple || image.hasMaterialParameter("_SliderX") ||
        image.hasMaterialParameter("_SliderY") || image.hasMaterialParameter("_Silder"))
        return false;
    Color color = image.drawColor();
    if (color.a == 0) return true;
    Vec2 p0 = toTarget(toWorld.apply({rect.x, rect.y}), 0.f, view);
    Vec2 p1 = toTarget(toWorld.apply({rect.x + rect.width, rect.y}), 0.f, view);
    Vec2 p3 = toTarget(toWorld.apply({rect.x, rect.y + rect.height}), 0.f, view);
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    if (!same(p0.y, p1.y) || !same(p0.x, p3.x)) return false;  // rotated: drawn as triangles
    float xs[] = {p0.x, p1.x}, ys[] = {p0.y, p3.y};
    for (float f : {p0.x, p0.y, p1.x, p3.y})
        if (!std::isfinite(f) || std::fabs(f) > 1e6f) return false;
    SDL_Rect dst{static_cast<int>(std::lround(std::min(xs[0], xs[1]))),
                 static_cast<int>(std::lround(std::min(ys[0], ys[1]))), 0, 0};
    dst.w = static_cast<int>(std::lround(std::max(xs[0], xs[1]))) - dst.x;
    dst.h = static_cast<int>(std::lround(std::max(ys[0], ys[1]))) - dst.y;
    if (dst.w <= 0 || dst.h <= 0) return true;  // thinner than a pixel
    // Local y grows upwards and target y downwards: a picture is upright when its top is above.
    SpriteTexture t = textures_.exact(*sprite, dst.w, dst.h, p1.x<p0.x, p3.y> p0.y);
    if (!t.texture) return false;
    ++drawn_;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t.texture, &mode);
    if (mode == SDL_BLENDMODE_NONE && color.a < 255) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t.texture, color.a);
    SDL_RenderCopy(renderer_, t.texture, nullptr, &dst);
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, 255);
    if (mode == SDL_BLENDMODE_NONE && color.a < 255) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    return true;
}

void SceneRenderer::drawImage(const Image& image, const View& view) {
    Rect rect = image.drawRect();
    if (!(rect.width > 0.f) || !(rect.height > 0.f)) return;
    Affine toWorld = image.node().localToWorld();
    if (copyExact(image, rect, toWorld, view)) return;
    UvMapping mapping{rect};
    SDL_Texture* texture = nullptr;
    const Sprite* sprite = image.sprite().get();
    float ppu = pixelsPerUnit(toWorld, view);
    if (sprite) {
        // Scale of the picture on screen, in texture pixels per design pixel of the picture.
        float perDesign = ppu;
        if (image.type() != ImageType::Sliced && sprite->nativeSize.x > 0.f && sprite->nativeSize.y > 0.f)
            perDesign = ppu * std::max(rect.width / sprite->nativeSize.x, rect.height / sprite->nativeSize.y);
        SpriteTexture t = textures_.get(*sprite, perDesign);
        if (!t.texture) return;  // a picture that cannot be read is left out, not drawn as a block
        texture = t.texture;
        mapping.u0 = t.u0, mapping.v0 = t.v0, mapping.u1 = t.u1, mapping.v1 = t.v1;
    }
    Mesh mesh;
    Canvas* canvas = image.canvas();
    if (canvas && (image.hasMaterialParameter("_SliderX") || image.hasMaterialParameter("_SliderY"))) {
        auto c = image.materialVector("_Center");
        Affine canvasToLocal = image.node().worldToLocal() * canvas->node().localToWorld();
        Vec2 centre = canvasToLocal.apply({c[0], c[1]});
        Vec2 half =
            canvasToLocal.applyVector({image.materialFloat("_SliderX"), image.materialFloat("_SliderY")});
        mesh = rectHoleMesh(mapping, centre, half);
    } else if (canvas && image.hasMaterialParameter("_Silder")) {
        auto c = image.materialVector("_Center");
        Affine canvasToLocal = image.node().worldToLocal() * canvas->node().localToWorld();
        Vec2 centre = canvasToLocal.apply({c[0], c[1]});
        float radius = canvasToLocal.applyVector({image.materialFloat("_Silder"), 0}).length();
        mesh = circleHoleMesh(mapping, centre, radius);
    } else if (image.type() == ImageType::Sliced && sprite) {
        const RectOffset& b = image.border();
        Vec2 n = sprite->nativeSize;
        RectOffset uv{n.x > 0 ? b.left / n.x : 0, n.x > 0 ? b.right / n.x : 0, n.y > 0 ? b.top / n.y : 0,
                      n.y > 0 ? b.bottom / n.y : 0};
        mesh = slicedMesh(mapping, b, uv);
    } else {
        mesh = polygonMesh(image.visiblePolygon(), mapping);
    }
    drawMesh(mesh, toWorld, view, texture, image.drawColor());
}

void SceneRenderer::drawRawImage(const RawImage& image, const View& view) {
    const Node& node = image.node();
    if (!node.hasRect()) return;
    Rect rect = node.localRect();
    SDL_Texture* texture = nullptr;
    if (RenderTarget* source = image.source(); source && source->texture) {
        auto found = targets_.find(source->texture.get());
        if (found != targets_.end()) texture = found->second.second;
    }
    if (!texture) return;  // nothing drawn into it yet
    UvMapping mapping{rect};
    drawMesh(polygonMesh({{rect.x, rect.y},
                          {rect.x + rect.width, rect.y},
                          {rect.x + rect.width, rect.y + rect.height},
                          {rect.x, rect.y + rect.height}},
                         mapping),
             node.localToWorld(), view, texture, image.drawColor());
}

void SceneRenderer::drawLabel(const Label& label, const View& view) {
    if (!fonts_ || !label.node().hasRect() || label.text().empty()) return;
    const Node& node = label.node();
    Affine toWorld = node.localToWorld();
    float ppu = pixelsPerUnit(toWorld, view);
    if (!(ppu > 0.f)) return;
    Rect r = node.localRect();
    std::vector<TextLine> lines = label.lines();
    float total = 0;
    for (auto& line : lines) total += line.height * label.lineSpacing();
    Vec2 f = anchorFraction(label.alignment());
    float y = r.y + r.height - (r.height - total) * (1.f - f.y);
    Color tint = label.tint();
    float groupAlpha = CanvasGroup::alphaAt(node);
    const TextMetrics& metrics = TextMetrics::current();
    constexpr float kRef = 64.f;
    float refAscent = fonts_->ascent(static_cast<int>(kRef));
    for (const TextLine& line : lines) {
        float x = r.x + (r.width - line.width) * f.x;
        float maxAscent = 0;
        for (auto& run : line.runs) maxAscent = std::max(maxAscent, refAscent * run.fontSize / kRef);
        for (const TextRun& run : line.runs) {
            float width = metrics.measure(run.text, run.fontSize).x;
            int pixels = static_cast<int>(std::lround(run.fontSize * ppu));
            if (pixels >= 1 && width > 0.f) {
                TextTexture t = fonts_->text(renderer_, run.text, pixels);
                if (t.texture) {
                    float height = static_cast<float>(t.height) / ppu;
                    float top = y - (maxAscent - refAscent * run.fontSize / kRef);
                    Rect quad{x, top - height, width, height};
                    Color color = multiply(run.color, tint);
                    color.a =
                        static_cast<std::uint8_t>(std::lround(static_cast<float>(color.a) * groupAlpha));
                    drawMesh(polygonMesh({{quad.x, quad.y},
                                          {quad.x + quad.width, quad.y},
                                          {quad.x + quad.width, quad.y + quad.height},
                                          {quad.x, quad.y + quad.height}},
                                         UvMapping{quad}),
                             toWorld, view, t.texture, color);
                }
            }
            x += width;
        }
        y -= line.height * label.lineSpacing();
    }
}

void SceneRenderer::drawWorld(Scene& scene, const View& view) {
    std::vector<Graphic*> world;
    for (Graphic* g : scene.findComponents<Graphic>())
        if (g->enabled() && !g->node().destroyPending() && g->canvas() == nullptr) world.push_back(g);
    std::stable_sort(world.begin(), world.end(),
                     [](Graphic* a, Graphic* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Graphic* g : world) drawGraphic(*g, view);
}

void SceneRenderer::drawCanvases(Scene& scene, const View& view, const Camera* onlyCamera, bool all) {
    for (Canvas* canvas : Canvas::sortedCanvases(scene)) {
        Camera* camera = canvas->eventCamera();
        if (!all && camera != onlyCamera) continue;
        if (camera && hasRenderTarget(*camera) && all) continue;  // drawn into its picture instead
        canvas->rootCanvas()->refreshLayout();
        View canvasView = view;
        canvasView.camera = camera;
        for (Graphic* g : canvas->graphicsInDrawOrder()) drawGraphic(*g, canvasView);
    }
}

SDL_Texture* SceneRenderer::targetTexture(const RenderTexture& texture, SDL_Rect screen) {
    int w = std::clamp(texture.width, 1, kMaxTargetSide), h = std::clamp(texture.height, 1, kMaxTargetSide);
    // Drawn at no more than the screen's resolution: the picture is shown on the screen, and every
    // pixel above that is work a software renderer does for nothing.
    float scale = std::min(1.f, std::max(static_cast<float>(screen.w) / static_cast<float>(w),
                                         static_cast<float>(screen.h) / static_cast<float>(h)));
    w = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    h = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    auto found = targets_.find(&texture);
    if (found != targets_.end()) {
        int tw = 0, th = 0;
        SDL_QueryTexture(found->second.second, nullptr, nullptr, &tw, &th);
        if (tw == w && th == h) return found->second.second;
        SDL_DestroyTexture(found->second.second);
        targets_.erase(found);
    }
    SDL_Texture* made = SDL_CreateTexture(renderer_, textures_.format(), SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made) {
        logWarn(fmt::format("render target {} x {} cannot be made: {}", w, h, SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    return made;
}

void SceneRenderer::renderTargets(Scene& scene, SDL_Rect screen) {
    // Forget pictures whose owner went.
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.first.expired()) {
            SDL_DestroyTexture(it->second.second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    for (RenderTarget* target : scene.findComponents<RenderTarget>()) {
        if (!target->enabled() || !target->texture) continue;
        Camera* camera = target->node().getComponent<Camera>();
        if (!camera || !camera->isActiveAndEnabled()) continue;
        SDL_Texture* texture = targetTexture(*target->texture, screen);
        if (!texture) continue;
        targets_[target->texture.get()] = {target->texture, texture};
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SDL_SetRenderTarget(renderer_, texture);
        Color bg = camera->backgroundColor();
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderClear(renderer_);
        View view{{0, 0, w, h},
                  camera,
                  static_cast<float>(w) / Screen::width(),
                  static_cast<float>(h) / Screen::height()};
        drawWorld(scene, view);
        drawCanvases(scene, view, camera, false);
        SDL_SetRenderTarget(renderer_, nullptr);
    }
}

void SceneRenderer::drawFrame(Scene& scene, SDL_Rect viewport) {
    drawn_ = 0;
    renderTargets(scene, viewport);
    // The letterbox and the camera's background are opaque: filled without blending, which the
    // software renderer does as a plain memory fill.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const Camera* camera = screenCamera();
    Color bg = camera ? camera->backgroundColor() : Color{0, 0, 0, 255};
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    if (viewport.x > 0 || viewport.y > 0 || viewport.w < outputW || viewport.h < outputH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &viewport);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    View view{viewport, camera, static_cast<float>(viewport.w) / Screen::width(),
              static_cast<float>(viewport.h) / Screen::height()};
    // The letterbox bars stay black: figures walking in from beyond the design's edges are cut at them.
    SDL_RenderSetClipRect(renderer_, &viewport);
    if (camera) drawWorld(scene, view);
    drawCanvases(scene, view, nullptr, true);
    SDL_RenderSetClipRect(renderer_, nullptr);
    textures_.endFrame();
    if (fonts_) fonts_->endFrame();
}

std::optional<Bitmap> SceneRenderer::renderCamera(Scene& scene, const Camera& camera, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxTargetSide || height > kMaxTargetSide) return std::nullopt;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, textures_.format(), SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return std::nullopt;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture);
    Color bg = camera.backgroundColor();
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(renderer_);
    View view{{0, 0, width, height},
              &camera,
              static_cast<float>(width) / Screen::width(),
              static_cast<float>(height) / Screen::height()};
    drawWorld(scene, view);
    drawCanvases(scene, view, &camera, false);
    std::optional<Bitmap> out = readPixels({0, 0, width, height});
    SDL_SetRenderTarget(renderer_, previous);
    SDL_DestroyTexture(texture);
    return out;
}

std::optional<Bitmap> SceneRenderer::readPixels(SDL_Rect area) {
    if (area.w <= 0 || area.h <= 0) return std::nullopt;
    Bitmap bitmap = Bitmap::blank(area.w, area.h);
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, bitmap.rgba.data(), area.w * 4) != 0) {
        logWarn(fmt::format("the screen cannot be read: {}", SDL_GetError()));
        return std::nullopt;
    }
    return bitmap;
}

}  // namespace engine::sdl
