/*
 * Draws a scene with SDL, to the window or into off-screen textures. A frame first renders the
 * cameras that draw into pictures, then collects world graphics and canvases into one ordered
 * list, describes each item as bytes and compares these with earlier frames. The leading run that
 * stayed the same can be kept as one backdrop texture, and only the graphics after it are then
 * drawn one by one. Each graphic goes through clipping and then the cheapest path that fits: a
 * direct pixel copy, an SDL rectangle copy, or triangles. Drawing code restores the texture
 * modulation and blend modes it changes, because textures and renderer state are shared between
 * draws.
 */
#include "engine/backend/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// targetTexture clamps larger pictures to this side length, while renderCamera refuses them.
constexpr int kMaxTargetSide = 4096;

// Adding 127 before the division rounds to the nearest value: 128 * 128 = 16384 gives 16511 / 255
// = 64. A factor of 255 leaves the other channel as it is.
Color multiply(Color a, Color b) {
    auto m = [](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>((static_cast<unsigned>(x) * y + 127) / 255);
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// A disabled target, or one without a texture, does not count, so its camera is still treated as
// one for the screen.
bool hasRenderTarget(const Camera& camera) {
    auto* target = camera.node().getComponent<RenderTarget>();
    return target && target->enabled() && target->texture;
}

// The camera the screen shows: the main camera unless it draws into a picture.
const Camera* screenCamera() {
    Camera* main = Camera::main();
    if (main && !hasRenderTarget(*main)) return main;
    // With no usable main camera, the first active camera without a picture of its own stands in.
    // Null means that drawFrame skips world graphics and clears to black.
    for (Camera* camera : Camera::allCameras())
        if (camera->isActiveAndEnabled() && !hasRenderTarget(*camera)) return camera;
    return nullptr;
}
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::shared_ptr<Fonts> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)), textures_(renderer), layerFormat_(textures_.format()) {
    // The layer in the window's own format is copied to the screen as plain memory; it is opaque, so
    // it needs no alpha.
    SDL_RendererInfo info;
    SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
    std::uint32_t screen = window ? SDL_GetWindowPixelFormat(window) : std::uint32_t{SDL_PIXELFORMAT_UNKNOWN};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
        // Direct writes to the window surface make sense only when SDL's software renderer draws
        // there, so both the renderer's name and a window are required; copyToScreen checks this
        // flag first.
        screenPixels_ = window && info.name && std::string_view(info.name) == "software";
        // Formats under 24 bits would lose colour in the layer, and the renderer has to list the
        // format as a texture format. Otherwise the layer keeps the format of the other textures.
        if (screen != SDL_PIXELFORMAT_UNKNOWN && SDL_BITSPERPIXEL(screen) >= 24)
            for (Uint32 i = 0; i < info.num_texture_formats; ++i)
                if (info.texture_formats[i] == screen) layerFormat_ = screen;
    }
}

// The fonts are shared and may outlive this object, so they are told to drop their textures here,
// while the renderer pointer is still in use.
SceneRenderer::~SceneRenderer() {
    for (auto& [key, entry] : targets_)
        if (entry.second) SDL_DestroyTexture(entry.second);
    if (fonts_) fonts_->releaseTextures();
}

// Maps a world point to target pixels: the camera gives screen coordinates with y upwards, which
// are scaled to the viewport and flipped. With a viewport at y 100, 600 high, and sy 0.5, screen y
// 200 lands at 700 - 100 = 600. Without a camera, world coordinates are taken as screen
// coordinates.
Vec2 SceneRenderer::toTarget(Vec2 world, float z, const View& view) const {
    Vec2 screen = view.camera ? view.camera->worldToScreenPoint({world, z}).xy() : world;
    return {static_cast<float>(view.viewport.x) + screen.x * view.sx,
            static_cast<float>(view.viewport.y + view.viewport.h) - screen.y * view.sy};
}

// Gives the number of target pixels one local unit covers, taking the larger of the two axes so
// that a stretched graphic gets enough detail. With a screen height of 1000 and an orthographic
// size of 5, a world unit is 100 pixels; a local scale of 0.01 and a view scale of 2 then give 2.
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
    // Four vertices and six indices per quad, the indices running 0, 1, 2, 0, 2, 3 from the quad's
    // first vertex; the second quad must read 4, 5, 6, 4, 6, 7. Any other order may be a different
    // shape, so the mesh then stays triangles.
    if (mesh.vertices.size() % 4 != 0 || mesh.indices.size() != mesh.vertices.size() / 4 * 6) return false;
    for (std::size_t q = 0; q < mesh.vertices.size() / 4; ++q) {
        int b = static_cast<int>(q * 4);
        const int* i = &mesh.indices[q * 6];
        if (i[0] != b || i[1] != b + 1 || i[2] != b + 2 || i[3] != b || i[4] != b + 2 || i[5] != b + 3)
            return false;
    }
    return true;
}
// Corners run around the quad, so 0-1 and 2-3 are the horizontal edges, 0-3 and 1-2 the vertical
// ones. The tolerance absorbs float noise from the transforms; it applies to pixels for positions
// and to fractions of the texture for texture corners.
bool alignedQuad(const SDL_Vertex* v) {
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    return same(v[0].position.y, v[1].position.y) && same(v[2].position.y, v[3].position.y) &&
           same(v[0].position.x, v[3].position.x) && same(v[1].position.x, v[2].position.x) &&
           same(v[0].tex_coord.y, v[1].tex_coord.y) && same(v[2].tex_coord.y, v[3].tex_coord.y) &&
           same(v[0].tex_coord.x, v[3].tex_coord.x) && same(v[1].tex_coord.x, v[2].tex_coord.x);
}
}  // namespace

// Expects a quad that alignedQuad accepted: corners 0, 1 and 3 are then enough to know the whole
// rectangle, and corner 2 is not read.
void SceneRenderer::copyQuad(const SDL_Vertex* v, SDL_Texture* texture, SDL_Color c) {
    float x0 = std::min(v[0].position.x, v[1].position.x), x1 = std::max(v[0].position.x, v[1].position.x);
    float y0 = std::min(v[0].position.y, v[3].position.y), y1 = std::max(v[0].position.y, v[3].position.y);
    // Written as negated comparisons so that a NaN size returns here as well as an empty one.
    if (!(x1 > x0) || !(y1 > y0)) return;
    if (!texture) {
        // A fill's edges go to whole pixels, each rounded on its own, so fills that meet (the pieces
        // of the dimming around a hole) meet on the screen too: SDL would cut the start and the size
        // apart and leave a row or column between them undrawn. A fill thinner than a pixel keeps one.
        auto edges = [](float a, float b) {
            // Fills over 0 to 10.4 and 10.4 to 20 both round the shared edge to 10, so they meet
            // without a gap or an overlap.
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
    // The width is the difference of two rounded edges, not a rounded width, so neighbouring parts
    // of a texture share their border texel position. In a texture 100 wide, 0.254 to 0.506
    // becomes 25 to 51, a width of 26.
    SDL_Rect src{px(u0, tw), px(t0, th), px(u1, tw) - px(u0, tw), px(t1, th) - px(t0, th)};
    // A part that rounds to no texels at all has nothing to copy.
    if (src.w <= 0 || src.h <= 0) return;
    int flip = SDL_FLIP_NONE;
    // The minimum and maximum above lose the direction, so it is recovered here: the picture is
    // mirrored when position and texture coordinate run opposite ways between the same two
    // corners.
    if ((v[1].position.x - v[0].position.x) * (v[1].tex_coord.x - v[0].tex_coord.x) < 0.f)
        flip |= SDL_FLIP_HORIZONTAL;
    if ((v[3].position.y - v[0].position.y) * (v[3].tex_coord.y - v[0].tex_coord.y) < 0.f)
        flip |= SDL_FLIP_VERTICAL;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    // An opaque texture is copied without blending for speed, but then its alpha modulation would
    // have no visible effect, so a translucent colour needs blending for this one copy.
    if (mode == SDL_BLENDMODE_NONE && c.a < 255) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    // The texture may be drawn again with another colour, so the modulation goes back to neutral
    // and the blend mode to what it was.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (mode == SDL_BLENDMODE_NONE && c.a < 255) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
}

void SceneRenderer::drawMesh(const Mesh& mesh, const Affine& toWorld, const View& view, SDL_Texture* texture,
                             Color color) {
    // A fully transparent colour returns before drawn_ is raised, so the counter covers only
    // meshes that reach SDL.
    if (mesh.empty() || color.a == 0) return;
    vertices_.clear();
    SDL_Color c{color.r, color.g, color.b, color.a};
    for (const MeshVertex& v : mesh.vertices) {
        Vec2 p = toTarget(toWorld.apply(v.position), 0.f, view);
        // One bad vertex drops the whole mesh, since infinite or NaN positions cannot be rounded
        // to pixels or rasterised.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        vertices_.push_back({{p.x, p.y}, c, {v.uv.x, v.uv.y}});
    }
    ++drawn_;
    if (isQuadPattern(mesh)) {
        bool aligned = true;
        // One slanted quad sends the whole mesh to the triangle path; copying some quads and
        // rasterising others could leave seams between them.
        for (std::size_t q = 0; q < vertices_.size() && aligned; q += 4) aligned = alignedQuad(&vertices_[q]);
        if (aligned) {
            for (std::size_t q = 0; q < vertices_.size(); q += 4) copyQuad(&vertices_[q], texture, c);
            return;
        }
    }
    // Triangles (fills, rotations, holes) always blend: their edges are soft.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // Without a texture the mode stays at blend, so neither of the two mode changes below is
    // reached with a null texture.
    if (texture) SDL_GetTextureBlendMode(texture, &mode);
    if (mode == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       mesh.indices.data(), static_cast<int>(mesh.indices.size()));
    if (mode == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
}

// Intersects the enabled masks on the graphic's own node and its ancestors with the viewport, in
// target pixels. Returns false and leaves clip untouched when there is no mask, because the caller
// already clips to the viewport.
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
        // Starts inside out so that the first corner sets all four bounds. A rotated mask clips to
        // the upright box around its corners, not to its slanted edges.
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
    // Edges are rounded outwards so that partly covered pixels stay visible: 10.3 to 20.2 becomes
    // x 10 with a width of 11.
    clip.x = static_cast<int>(std::floor(x0));
    clip.y = static_cast<int>(std::floor(y0));
    // Masks that do not overlap give a negative extent, which is held at 0; the function still
    // returns true, so drawGraphic can tell an empty clip from no clip.
    clip.w = std::max(0, static_cast<int>(std::ceil(x1)) - clip.x);
    clip.h = std::max(0, static_cast<int>(std::ceil(y1)) - clip.y);
    return true;
}

void SceneRenderer::drawGraphic(const Graphic& graphic, const View& view) {
    SDL_Rect clip;
    bool clipped = clipFor(graphic, view, clip);
    if (clipped) {
        // The masks leave nothing visible, so the graphic is skipped before any texture is made
        // for it.
        if (clip.w <= 0 || clip.h <= 0) return;
        SDL_RenderSetClipRect(renderer_, &clip);
    }
    if (auto* image = dynamic_cast<const Image*>(&graphic))
        drawImage(*image, view);
    else if (auto* label = dynamic_cast<const Label*>(&graphic))
        drawLabel(*label, view);
    else if (auto* raw = dynamic_cast<const RawImage*>(&graphic))
        drawRawImage(*raw, view);
    // Goes back to the viewport rather than to no clip, because the following graphics must still
    // be cut at the letterbox bars.
    if (clipped) SDL_RenderSetClipRect(renderer_, &view.viewport);
}

namespace {
// dst = src over dst for one row of 32-bit pixels whose alpha is the top byte, src tinted by `by`
// (the tint's channels in the pixels' byte order, lowest first; each channel, alpha included, times
// by / 255; all 255: as it is): each colour channel (s * a + d * (255 - a)) / 255, rounded.
void blendRow(const std::uint32_t* src, std::uint32_t* dst, int count, const unsigned (&by)[4]) {
    // An all-255 tint changes nothing, so the multiplication can be skipped and opaque pixels can
    // be copied as they are.
    const bool plain = by[0] == 255 && by[1] == 255 && by[2] == 255 && by[3] == 255;
    // Shared by both loops: the vector loop advances in fours and the scalar loop finishes the
    // remaining pixels from the same place.
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    const __m128i tintBy =
        _mm_setr_epi16(static_cast<short>(by[0]), static_cast<short>(by[1]), static_cast<short>(by[2]),
                       static_cast<short>(by[3]), static_cast<short>(by[0]), static_cast<short>(by[1]),
                       static_cast<short>(by[2]), static_cast<short>(by[3]));
    auto divide = [&](__m128i t) {  // (t + 128) / 255, rounded, for t up to 255 * 255
        t = _mm_add_epi16(t, half);
        // Divides without a division: for t = 128 * 255 = 32640, adding 128 gives 32768, adding
        // its high byte 128 gives 32896, and the shift gives 128. The largest input, 65025,
        // reaches 65407 on the way, so an unsigned 16-bit lane does not overflow.
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    auto over = [&](__m128i s, __m128i d) {  // two pixels as 16-bit channels
        if (!plain) s = divide(_mm_mullo_epi16(s, tintBy));
        // Copies the fourth channel, the alpha, over all four lanes of each pixel. It has to
        // follow the tinting, since the tint scales the alpha too.
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
        // The two weights add up to 255, so the sum is at most 255 * 255, the limit that divide
        // can take.
        return divide(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
    };
    for (; x + 4 <= count; x += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        __m128i alpha = _mm_srli_epi32(s, 24);
        // The destination stays as it is when all four source pixels have alpha 0, so it is not
        // even read. Text and cut-out pictures have many such groups.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;  // wholly clear
        // Only without a tint: a tint may change the colour of opaque pixels or make them
        // translucent.
        if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);  // wholly opaque
            continue;
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        __m128i lo = over(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = over(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
    }
#endif
    // The same arithmetic as the vector version, so the last pixels of a row round exactly like
    // the others and no seam shows at the right edge.
    auto divide255 = [](unsigned t) { return (t + 128u + ((t + 128u) >> 8)) >> 8; };
    for (; x < count; ++x) {
        std::uint32_t sp = src[x], dp = dst[x];
        unsigned s[4], d[4];
        for (int k = 0; k < 4; ++k) {
            s[k] = (sp >> (8 * k)) & 255u;
            d[k] = (dp >> (8 * k)) & 255u;
            if (!plain) s[k] = divide255(s[k] * by[k]);
        }
        std::uint32_t out = 0;
        // A second loop, because s[3] is tinted last in the loop above and must have its final
        // value before any channel is blended with it.
        for (int k = 0; k < 4; ++k) out |= divide255(s[k] * s[3] + d[k] * (255u - s[3])) << (8 * k);
        dst[x] = out;
    }
}
}  // namespace

// Writes the picture straight into the window surface. Returning false means that nothing was
// written and the caller must draw through SDL; true means the work is done, including when the
// picture lies wholly outside the clip. The picture must be exactly as large as dst, as there is
// no scaling here.
bool SceneRenderer::copyToScreen(const SDL_Surface& picture, SDL_Rect dst, Color color, bool opaque) {
    // Only where the software renderer draws into the window's own pixels: there its per-pixel
    // blending, one pixel at a time (slower still when tinted, as text is), is most of a frame's work.
    if (!screenPixels_ || !ownCopies_ || color.a == 0 || SDL_GetRenderTarget(renderer_) != nullptr ||
        picture.w != dst.w || picture.h != dst.h || picture.format->BytesPerPixel != 4 ||
        picture.format->Amask != 0xff000000u)
        return false;
    // Positions are used directly as window surface coordinates, which holds only with a scale of
    // 1 and a viewport that starts at the origin.
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (scaleX != 1.f || scaleY != 1.f || viewport.x != 0 || viewport.y != 0) return false;
    SDL_Surface* screen = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
    // The channel masks must agree because blendRow and memcpy combine pixels byte by byte without
    // converting them.
    if (!screen || SDL_MUSTLOCK(screen) || screen->format->BytesPerPixel != 4 ||
        screen->format->Rmask != picture.format->Rmask || screen->format->Gmask != picture.format->Gmask ||
        screen->format->Bmask != picture.format->Bmask)
        return false;
    // Writing to memory bypasses SDL's own clipping, so the clip rectangle is applied by hand.
    SDL_Rect bounds{0, 0, screen->w, screen->h}, clip{};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return true;
    }
    SDL_Rect area;
    if (!SDL_IntersectRect(&dst, &bounds, &area)) return true;  // wholly outside: nothing to draw
    // SDL queues draw commands, so an earlier one still waiting would otherwise run later and
    // paint over these pixels.
    SDL_RenderFlush(renderer_);                                 // what was drawn before goes first
    // Orders the tint by byte position in the pixel. With red at shift 16, green at 8 and blue at
    // 0, the slots become blue, green, red, alpha; the alpha slot is fixed because the format
    // check requires it in the top byte.
    unsigned tint[4] = {255, 255, 255, color.a};
    tint[(picture.format->Rshift / 8) & 3] = color.r;
    tint[(picture.format->Gshift / 8) & 3] = color.g;
    tint[(picture.format->Bshift / 8) & 3] = color.b;
    for (int y = 0; y < area.h; ++y) {
        // Pitch is in bytes and may include padding, so rows are stepped as bytes before the pixel
        // offset is added. The offsets skip what was cut away: with dst.x at -5 and area.x at 0,
        // reading begins at the sixth source pixel.
        const auto* from = reinterpret_cast<const std::uint32_t*>(
                               static_cast<const std::uint8_t*>(picture.pixels) +
                               static_cast<std::ptrdiff_t>(area.y - dst.y + y) * picture.pitch) +
                           (area.x - dst.x);
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(screen->pixels) +
                                                    static_cast<std::ptrdiff_t>(area.y + y) * screen->pitch) +
                   area.x;
        // An opaque picture ignores its alpha bytes, so an untinted one is a plain row copy; any
        // tint goes through the blending.
        if (opaque && color == Color{255, 255, 255, 255})
            std::memcpy(to, from, static_cast<std::size_t>(area.w) * 4);
        else
            blendRow(from, to, area.w, tint);
    }
    return true;
}

// Draws a plain picture from a texture requested at its exact size in pixels, so no scaling is
// needed at copy time. True means drawImage has nothing left to do, even if nothing was visible;
// false sends it on to the mesh path.
bool SceneRenderer::copyExact(const Image& image, const Rect& rect, const Affine& toWorld, const View& view) {
    const Sprite* sprite = image.sprite().get();
    // Slices, partial fills and holes need a mesh of their own, so they are turned down here.
    if (!sprite || image.type() != ImageType::Simple || image.hasMaterialParameter("_SliderX") ||
        image.hasMaterialParameter("_SliderY") || image.hasMaterialParameter("_Silder"))
        return false;
    Color color = image.drawColor();
    if (color.a == 0) return true;
    // The origin and the ends of both local axes show position, size, mirroring and rotation, so
    // the fourth corner is not needed.
    Vec2 p0 = toTarget(toWorld.apply({rect.x, rect.y}), 0.f, view);
    Vec2 p1 = toTarget(toWorld.apply({rect.x + rect.width, rect.y}), 0.f, view);
    Vec2 p3 = toTarget(toWorld.apply({rect.x, rect.y + rect.height}), 0.f, view);
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    if (!same(p0.y, p1.y) || !same(p0.x, p3.x)) return false;  // rotated: drawn as triangles
    float xs[] = {p0.x, p1.x}, ys[] = {p0.y, p3.y};
    // Checked before rounding, since converting an infinite or huge float to int has no defined
    // result.
    for (float f : {p0.x, p0.y, p1.x, p3.y})
        if (!std::isfinite(f) || std::fabs(f) > 1e6f) return false;
    // Each edge is rounded on its own and the size is taken from the difference: 10.4 to 20.6
    // becomes 10 to 21, a width of 11. Pictures that share an edge therefore still meet.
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
    // A texture set to no blending marks an opaque picture, which lets copyToScreen copy rows
    // instead of blending them.
    if (t.pixels && copyToScreen(*t.pixels, dst, color, mode == SDL_BLENDMODE_NONE)) return true;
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
    // The negated comparison also rejects a NaN size.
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
        // A picture stretched beyond its native size needs more texture pixels per design pixel: a
        // 200-unit rect showing a 100-unit sprite at 1 pixel per unit asks for 2. A sliced one
        // keeps its borders at their own size, so the plain scale is used.
        if (image.type() != ImageType::Sliced && sprite->nativeSize.x > 0.f && sprite->nativeSize.y > 0.f)
            perDesign = ppu * std::max(rect.width / sprite->nativeSize.x, rect.height / sprite->nativeSize.y);
        SpriteTexture t = textures_.get(*sprite, perDesign);
        if (!t.texture) return;  // a picture that cannot be read is left out, not drawn as a block
        texture = t.texture;
        // The sprite may fill only part of its texture, so the mesh maps the rect to that part
        // instead of 0 to 1.
        mapping.u0 = t.u0, mapping.v0 = t.v0, mapping.u1 = t.u1, mapping.v1 = t.v1;
    }
    Mesh mesh;
    Canvas* canvas = image.canvas();
    // The hole's centre and half size are given in the canvas's space, while the mesh is built in
    // the image's own. The rectangle is tested first, so it wins when both kinds of hole are set;
    // without a canvas no hole can be placed and the image is drawn without one.
    if (canvas && (image.hasMaterialParameter("_SliderX") || image.hasMaterialParameter("_SliderY"))) {
        auto c = image.materialVector("_Center");
        Affine canvasToLocal = image.node().worldToLocal() * canvas->node().localToWorld();
        Vec2 centre = canvasToLocal.apply({c[0], c[1]});
        // Transformed as a vector, not a point: a size must follow the scale but not the position
        // of the nodes.
        Vec2 half =
            canvasToLocal.applyVector({image.materialFloat("_SliderX"), image.materialFloat("_SliderY")});
        mesh = rectHoleMesh(mapping, centre, half);
    } else if (canvas && image.hasMaterialParameter("_Silder")) {
        auto c = image.materialVector("_Center");
        Affine canvasToLocal = image.node().worldToLocal() * canvas->node().localToWorld();
        Vec2 centre = canvasToLocal.apply({c[0], c[1]});
        // Taking the length of the transformed vector keeps the radius right when the image is
        // turned relative to the canvas.
        float radius = canvasToLocal.applyVector({image.materialFloat("_Silder"), 0}).length();
        mesh = circleHoleMesh(mapping, centre, radius);
    } else if (image.type() == ImageType::Sliced && sprite) {
        const RectOffset& b = image.border();
        Vec2 n = sprite->nativeSize;
        // Border widths as fractions of the native size: a left border of 20 on a sprite 100 wide
        // ends at 0.2 of the picture. A native size of 0 gives 0 instead of dividing by it.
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
    // The picture is looked up by the address of its render texture in the map that renderTargets
    // fills, so targets must be rendered before the graphics that show them.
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

// Copies one rendered run of text pixel for pixel, or returns false so that drawLabel draws it as
// a mesh. A transparent colour also returns false, and drawMesh then drops it.
bool SceneRenderer::copyText(const TextTexture& text, const Rect& quad, const Affine& toWorld,
                             const View& view, Color color) {
    if (toWorld.b != 0.f || toWorld.c != 0.f || color.a == 0) return false;  // turned, or not drawn
    Vec2 topLeft = toTarget(toWorld.apply({quad.x, quad.y + quad.height}), 0.f, view);
    Vec2 bottomRight = toTarget(toWorld.apply({quad.x + quad.width, quad.y}), 0.f, view);
    // The run's height on the target must agree with its texture to within half a pixel; the
    // horizontal test rejects mirrored text. The limit on the position keeps the conversion to int
    // below in range.
    if (!std::isfinite(topLeft.x) || !std::isfinite(topLeft.y) || std::fabs(topLeft.x) > 1e6f ||
        std::fabs(topLeft.y) > 1e6f || !(bottomRight.x > topLeft.x) ||
        std::fabs(bottomRight.y - topLeft.y - static_cast<float>(text.height)) > 0.5f)
        return false;  // mirrored or squeezed: drawn as a mesh
    // The run was rendered at the size it is shown at: copied pixel for pixel, at its own width (the
    // font's, within a pixel or two of the layout's), not stretched.
    // Placed where the software renderer puts a copy to a fractional rect (its corner cut to whole
    // pixels), so text stands where it always stood.
    SDL_Rect dst{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y), text.width, text.height};
    ++drawn_;
    // Passed as not opaque, because the pixels around the glyphs are transparent and must be
    // blended.
    if (text.pixels && copyToScreen(*text.pixels, dst, color, false)) return true;
    SDL_SetTextureColorMod(text.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(text.texture, color.a);
    SDL_RenderCopy(renderer_, text.texture, nullptr, &dst);
    SDL_SetTextureColorMod(text.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(text.texture, 255);
    return true;
}

// Lays out lines from the top down and runs from left to right in the label's local units, and
// renders each run at the font size it has on the target.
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
    // Top of the text block. In a rect 100 high with 40 of text and f.y 0.5, 30 is left above and
    // the block spans 70 down to 30; f.y 1 puts it at the top edge and 0 at the bottom.
    float y = r.y + r.height - (r.height - total) * (1.f - f.y);
    Color tint = label.tint();
    float groupAlpha = CanvasGroup::alphaAt(node);
    const TextMetrics& metrics = TextMetrics::current();
    constexpr float kRef = 64.f;
    // The ascent is asked for once at the reference size and scaled in proportion: an ascent of 48
    // at size 64 counts as 24 for a run of size 32.
    float refAscent = fonts_->ascent(static_cast<int>(kRef));
    for (const TextLine& line : lines) {
        float x = r.x + (r.width - line.width) * f.x;
        float maxAscent = 0;
        // The tallest run of the line decides where the shared baseline lies.
        for (auto& run : line.runs) maxAscent = std::max(maxAscent, refAscent * run.fontSize / kRef);
        for (const TextRun& run : line.runs) {
            // The layout's width, not the texture's, moves x along, so line breaks and alignment
            // match what was measured.
            float width = metrics.measure(run.text, run.fontSize).x;
            // A run of size 20 at 1.5 pixels per unit is rendered at 30 pixels. A size that rounds
            // to 0 is not drawn but still takes up its width.
            int pixels = static_cast<int>(std::lround(run.fontSize * ppu));
            if (pixels >= 1 && width > 0.f) {
                TextTexture t = fonts_->text(renderer_, run.text, pixels);
                if (t.texture) {
                    // Converted back to local units, so the quad comes out as high on the target
                    // as the texture and copyText can accept it.
                    float height = static_cast<float>(t.height) / ppu;
                    // Lowers smaller runs so that the baselines meet: beside a run with ascent 24,
                    // one with ascent 12 starts 12 units further down.
                    float top = y - (maxAscent - refAscent * run.fontSize / kRef);
                    Rect quad{x, top - height, width, height};
                    Color color = multiply(run.color, tint);
                    color.a =
                        static_cast<std::uint8_t>(std::lround(static_cast<float>(color.a) * groupAlpha));
                    if (!copyText(t, quad, toWorld, view, color))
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

// Collects enabled graphics that belong to no canvas. The items hold plain pointers, so they must
// be drawn before the scene removes any of these graphics.
void SceneRenderer::collectWorld(Scene& scene, const View& view, std::vector<Item>& out) {
    std::vector<Graphic*> world;
    for (Graphic* g : scene.findComponents<Graphic>())
        if (g->enabled() && !g->node().destroyPending() && g->canvas() == nullptr) world.push_back(g);
    // The stable sort keeps the scene's order among graphics with an equal sorting order, so
    // overlapping ones do not swap places between frames.
    std::stable_sort(world.begin(), world.end(),
                     [](Graphic* a, Graphic* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Graphic* g : world) out.push_back({g, view});
}

// With all set, takes the canvases for the screen and leaves out those whose camera draws into a
// picture; otherwise takes just the canvases of onlyCamera.
void SceneRenderer::collectCanvases(Scene& scene, const View& view, const Camera* onlyCamera, bool all,
                                    std::vector<Item>& out) {
    for (Canvas* canvas : Canvas::sortedCanvases(scene)) {
        Camera* camera = canvas->eventCamera();
        if (!all && camera != onlyCamera) continue;
        if (camera && hasRenderTarget(*camera) && all) continue;  // drawn into its picture instead
        // Positions must be up to date before the graphics are listed and described, or the frame
        // would be drawn, and perhaps kept, with an old layout.
        canvas->rootCanvas()->refreshLayout();
        // Each canvas is seen through its own camera, or through none, so the view is copied per
        // canvas and not shared with the world graphics.
        View canvasView = view;
        canvasView.camera = camera;
        for (Graphic* g : canvas->graphicsInDrawOrder()) out.push_back({g, canvasView});
    }
}

void SceneRenderer::drawWorld(Scene& scene, const View& view) {
    std::vector<Item> items;
    collectWorld(scene, view, items);
    for (const Item& item : items) drawGraphic(*item.graphic, item.view);
}

void SceneRenderer::drawCanvases(Scene& scene, const View& view, const Camera* onlyCamera, bool all) {
    std::vector<Item> items;
    collectCanvases(scene, view, onlyCamera, all, items);
    for (const Item& item : items) drawGraphic(*item.graphic, item.view);
}

// Returns a texture of the right size for this picture, reusing the stored one when the size still
// fits. An unfit one is destroyed and removed from the map; the caller stores the new one, and a
// failure leaves no entry.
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
        // The map is keyed by address, so expired entries must go before any lookup: a new render
        // texture could be given the same address and would find the old picture.
        if (it->second.first.expired()) {
            SDL_DestroyTexture(it->second.second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    for (RenderTarget* target : scene.findComponents<RenderTarget>()) {
        if (!target->enabled() || !target->texture) continue;
        // The camera is looked for on the target's own node; without an active one the picture
        // keeps its last content.
        Camera* camera = target->node().getComponent<Camera>();
        if (!camera || !camera->isActiveAndEnabled()) continue;
        SDL_Texture* texture = targetTexture(*target->texture, screen);
        if (!texture) continue;
        targets_[target->texture.get()] = {target->texture, texture};
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SDL_SetRenderTarget(renderer_, texture);
        Color bg = camera->backgroundColor();
        // The background's alpha is kept here, so a picture can have a transparent ground, unlike
        // the screen's, which fillBackground makes opaque.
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

void SceneRenderer::setBackdropLayer(bool on) {
    layerOn_ = on;
    // Switching off also frees the texture and the history, so switching on again starts from
    // nothing.
    if (!on) forgetLayer();
}

void SceneRenderer::forgetLayer() {
    if (layer_.texture) SDL_DestroyTexture(layer_.texture);
    layer_ = Layer{};
    // The history goes along with the layer, so graphics must prove themselves steady again before
    // a new one is built.
    previous_.clear();
    ages_.clear();
}

// Counts the leading items that are identical in both, up to limit. Item i occupies the bytes from
// the end of item i - 1 to ends[i]. With ends 10, 25 against 10, 30, item 0 is compared byte by
// byte and item 1 already differs by its end, so the result is at most 1.
std::size_t SceneRenderer::Signatures::commonPrefix(const Signatures& other, std::size_t limit) const {
    std::size_t n = std::min({ends.size(), other.ends.size(), limit});
    std::size_t begin = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (ends[i] != other.ends[i] ||
            std::memcmp(bytes.data() + begin, other.bytes.data() + begin, ends[i] - begin) != 0)
            return i;
        // One offset serves both buffers, because the loop gets here only if all ends so far were
        // equal.
        begin = ends[i];
    }
    return n;
}

namespace {
// Appends the bytes of plain values (no padding in any of them) to a drawing's description.
struct Describer {
    std::vector<std::uint8_t>& out;
    template <class T>
    requires std::is_trivially_copyable_v<T>
    void put(const T& value) {
        // Copies the object's raw bytes, so a type with padding must not be passed: its undefined
        // bytes could differ between frames for equal values.
        const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
        out.insert(out.end(), p, p + sizeof value);
    }
    void put(const std::string& text) {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        put(text.size());
        out.insert(out.end(), text.begin(), text.end());
    }
};

constexpr const char* kHoleParameters[] = {"_SliderX", "_SliderY", "_Silder", "_Center"};
}  // namespace

// Appends everything that decides how the item looks. A value that drawing reads but this leaves
// out could change without the layer being rebuilt, so a new input to the draw methods has to be
// added here too.
void SceneRenderer::describe(const Item& item) {
    Describer d{current_.bytes};
    const Graphic& graphic = *item.graphic;
    const View& view = item.view;
    d.put(view.viewport);
    d.put(view.sx), d.put(view.sy);
    d.put(view.camera);
    // The camera's address alone would hide a movement or zoom, so the values that decide its
    // projection are written as well.
    if (view.camera) {
        d.put(view.camera->node().worldPosition());
        d.put(view.camera->orthographicSize());
        d.put(Screen::size());
    }
    SDL_Rect clip{};
    bool clipped = clipFor(graphic, view, clip);
    // The flag is written before the optional clip, so an item without a mask cannot be mistaken
    // for one with it.
    d.put(clipped);
    if (clipped) d.put(clip);
    const Node& node = graphic.node();
    d.put(node.localToWorld());
    if (auto* image = dynamic_cast<const Image*>(&graphic)) {
        // The leading number keeps the kinds of graphic apart, since their fields follow in
        // different layouts.
        d.put(std::uint8_t{1});
        // The layer and the last frame's description hold the sprite, so its address names it.
        const SpritePtr& sprite = image->sprite();
        d.put(sprite.get());
        // Holding the sprite keeps its address from being reused, so an equal address in the next
        // comparison really means the same sprite.
        if (sprite) current_.sprites.push_back(sprite);
        d.put(image->type()), d.put(image->fillMethod()), d.put(image->fillOrigin());
        d.put(image->fillClockwise()), d.put(image->fillAmount()), d.put(image->preserveAspect());
        d.put(image->border()), d.put(image->drawRect()), d.put(image->drawColor());
        bool hole = false;
        for (const char* name : kHoleParameters) {
            bool has = image->hasMaterialParameter(name);
            d.put(has);
            if (has) d.put(image->materialVector(name));
            hole = hole || has;
        }
        // The canvas's transform affects the image only through the position and size of a hole,
        // so it is left out for the others.
        if (hole)
            if (Canvas* canvas = image->canvas()) d.put(canvas->node().localToWorld());
    } else if (auto* label = dynamic_cast<const Label*>(&graphic)) {
        d.put(std::uint8_t{2});
        d.put(label->text()), d.put(label->fontSize()), d.put(label->alignment()), d.put(label->wrap());
        d.put(label->bestFit()), d.put(label->bestFitMinSize()), d.put(label->richText());
        d.put(label->lineSpacing()), d.put(label->color()), d.put(label->tint());
        // Group alpha comes from outside the label and the metrics' generation from outside the
        // scene, yet both change how the text comes out.
        d.put(CanvasGroup::alphaAt(node)), d.put(TextMetrics::generation());
        d.put(node.hasRect());
        if (node.hasRect()) d.put(node.localRect());
    } else if (dynamic_cast<const RawImage*>(&graphic)) {
        d.put(std::uint8_t{3});
        // The changing frame number makes this item differ each time, which ends the steady run
        // before it and keeps it out of the layer.
        d.put(frames_);  // shows a camera's picture, drawn anew every frame
    } else {
        d.put(std::uint8_t{0});  // nothing the renderer draws
    }
}

// Draws the half-open range from..to of items_. These indices are one lower than those in the
// descriptions, where item 0 is the background.
void SceneRenderer::drawItems(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < items_.size(); ++i)
        drawGraphic(*items_[i].graphic, items_[i].view);
}

void SceneRenderer::fillBackground(SDL_Rect viewport, Color bg) {
    // The camera's background is opaque: filled without blending, which the software renderer does
    // as a plain memory fill.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &viewport);
    // Blending is the mode the untextured fills of copyQuad rely on, so it must be back on before
    // any graphic is drawn.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Must be called after exactly the first count items, background included, were drawn and before
// any later one, because it reads back what the screen shows. The caller sets the layer's id and
// its final flag afterwards.
bool SceneRenderer::keepAsLayer(std::size_t count, SDL_Rect viewport) {
    // The screen holds the background and the first graphics, just drawn: their pixels become the
    // layer, so a frame drawn from it is the frame drawn in full.
    if (layer_.texture && (layer_.width != viewport.w || layer_.height != viewport.h)) {
        SDL_DestroyTexture(layer_.texture);
        layer_.texture = nullptr;
    }
    if (!layer_.texture) {
        layer_.texture =
            SDL_CreateTexture(renderer_, layerFormat_, SDL_TEXTUREACCESS_STATIC, viewport.w, viewport.h);
        if (!layer_.texture) {
            logWarn(fmt::format("no backdrop layer of {} x {}, every frame is drawn in full: {}", viewport.w,
                                viewport.h, SDL_GetError()));
            // Turned off for good rather than tried again each frame, until setBackdropLayer is
            // called.
            layerOn_ = false;
            return false;
        }
        // The layer replaces everything beneath it, so it is copied without blending.
        SDL_SetTextureBlendMode(layer_.texture, SDL_BLENDMODE_NONE);
        layer_.width = viewport.w;
        layer_.height = viewport.h;
    }
    int pitch = viewport.w * SDL_BYTESPERPIXEL(layerFormat_);
    snapshot_.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(viewport.h));
    // The pixels travel through memory: read from the screen in the layer's format, then uploaded.
    // If either step fails, the layer may hold wrong content and is dropped.
    if (SDL_RenderReadPixels(renderer_, &viewport, layerFormat_, snapshot_.data(), pitch) != 0 ||
        SDL_UpdateTexture(layer_.texture, nullptr, snapshot_.data(), pitch) != 0) {
        logWarn(fmt::format("the backdrop layer cannot be kept, every frame is drawn in full: {}",
                            SDL_GetError()));
        forgetLayer();
        layerOn_ = false;
        return false;
    }
    layer_.items = count;
    layer_.signatures.ends.assign(current_.ends.begin(), current_.ends.begin() + static_cast<long>(count));
    // Keeps only the bytes of the first count items, up to the end of the last of them; this needs
    // a count of at least 1.
    layer_.signatures.bytes.assign(current_.bytes.begin(),
                                   current_.bytes.begin() + static_cast<long>(current_.ends[count - 1]));
    // The layer's description compares sprite addresses, so these references must live as long as
    // the layer does.
    layer_.signatures.sprites = current_.sprites;
    return true;
}

// Draws one frame for the window in a fixed order: pictures of other cameras, collecting and
// describing, choosing what the layer covers, bars, background or layer, remaining graphics, then
// cleaning up the texture and font caches.
void SceneRenderer::drawFrame(Scene& scene, SDL_Rect viewport) {
    drawn_ = 0;
    layered_ = 0;
    layerRebuilt_ = false;
    ++frames_;
    // Runs first, so raw images on the screen show pictures from this frame and the render target
    // is the window again before the rest.
    renderTargets(scene, viewport);
    const Camera* camera = screenCamera();
    Color bg = camera ? camera->backgroundColor() : Color{0, 0, 0, 255};
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    View view{viewport, camera, static_cast<float>(viewport.w) / Screen::width(),
              static_cast<float>(viewport.h) / Screen::height()};
    items_.clear();
    if (camera) collectWorld(scene, view, items_);
    // Canvases come after the world graphics, so they are drawn over them.
    collectCanvases(scene, view, nullptr, true, items_);

    // Item 0 is the background fill, then the graphics in drawing order.
    current_.clear();
    {
        Describer d{current_.bytes};
        // The background's alpha is left out because the fill ignores it. Viewport and output size
        // are included, so resizing the window makes the very first item differ and drops the
        // layer.
        d.put(viewport), d.put(outputW), d.put(outputH), d.put(bg.r), d.put(bg.g), d.put(bg.b);
        current_.ends.push_back(current_.bytes.size());
    }
    // With the layer off only the background is described; the count is then 1 and no layer can be
    // built.
    if (layerOn_)
        for (const Item& item : items_) {
            describe(item);
            current_.ends.push_back(current_.bytes.size());
        }
    // How many frames each item has looked the same (compared place by place).
    std::size_t count = current_.ends.size();
    std::size_t same = current_.commonPrefix(previous_, count);
    ages_.resize(count, 0);
    // Everything from the first difference onwards starts again at 0. If item 3 of 6 changed,
    // items 0 to 2 grow older while 4 and 5 are reset even if they look the same, since the layer
    // can only cover an unbroken run from the start.
    for (std::size_t i = 0; i < count; ++i) ages_[i] = i < same ? ages_[i] + 1 : 0;
    auto steadyFor = [&](int frames) {
        std::size_t n = 0;
        while (n < count && ages_[n] >= frames) ++n;
        return n;
    };

    std::size_t kept = 0;
    // The layer is used only if all it contains is still described the same. One that is not final
    // was made with provisional pictures, so it is passed over here and can be built again.
    if (layerOn_ && layer_.texture && layer_.final && layer_.items > 1 && layer_.width == viewport.w &&
        layer_.height == viewport.h && current_.commonPrefix(layer_.signatures, layer_.items) == layer_.items)
        kept = layer_.items;
    std::size_t build = 0;
    if (layerOn_) {
        // A dropped layer is made again from what stayed the same since the last frame; a standing
        // one grows only over graphics that stayed the same for longer, so one that changes every
        // other frame does not have it made every frame.
        std::size_t steady = kept ? steadyFor(kSteadyToGrow) : steadyFor(1);
        // A run of 1 would be the background alone, which is cheaper to fill. With 5 items kept, a
        // steady run of 8 builds a layer of 8, while a run of 5 leaves the old one standing.
        if (steady > 1 && steady > kept) build = steady;
    }

    // The letterbox bars are black.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The side bars take the full height and the other two only the viewport's width, so they do
    // not overlap. On a 1920 x 1080 output with a viewport 1440 wide at x 240, the sides are 240
    // each and the top and bottom have no height.
    SDL_Rect bars[] = {{0, 0, viewport.x, outputH},
                       {viewport.x + viewport.w, 0, outputW - viewport.x - viewport.w, outputH},
                       {viewport.x, 0, viewport.w, viewport.y},
                       {viewport.x, viewport.y + viewport.h, viewport.w, outputH - viewport.y - viewport.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    std::size_t from = 0;  // the first graphic still to draw
    if (kept && !build) {
        SDL_RenderCopy(renderer_, layer_.texture, nullptr, &viewport);
        // The kept count includes the background, so a layer of 5 items holds graphics 0 to 3 and
        // drawing goes on at 4.
        from = kept - 1;
    } else {
        fillBackground(viewport, bg);
    }
    // The letterbox bars stay black: figures walking in from beyond the design's edges are cut at them.
    SDL_RenderSetClipRect(renderer_, &viewport);
    if (build) {
        // The id is taken for good only once the layer is stored; the texture and font caches are
        // told the same number while its graphics are drawn.
        std::uint64_t id = layerIds_ + 1;
        textures_.beginLayer(id);
        if (fonts_) fonts_->beginLayer(id);
        // Compared again after drawing: if the count rose, a provisional picture went into the
        // layer and it must not be used as final.
        std::uint64_t provisional = textures_.provisionalDraws();
        drawItems(0, build - 1);  // item 0 is the background fill
        textures_.endLayer();
        if (fonts_) fonts_->endLayer();
        from = build - 1;
        // The old layer no longer counts at this point. If keeping the new one fails, the frame is
        // still complete, as its graphics are already on the screen and drawing goes on after
        // them.
        kept = 0;
        if (keepAsLayer(build, viewport)) {
            layer_.id = ++layerIds_;
            layer_.final = textures_.provisionalDraws() == provisional;
            kept = build;
            layerRebuilt_ = true;
        }
    }
    drawItems(from, items_.size());
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (kept) layered_ = static_cast<int>(kept - 1);
    // 0 tells the caches that no layer is in use this frame.
    std::uint64_t keep = kept ? layer_.id : 0;
    textures_.keepLayer(keep);
    textures_.endFrame();
    if (fonts_) {
        fonts_->keepLayer(keep);
        fonts_->endFrame();
    }
    // This frame's description becomes the one to compare with next time, and its sprites stay
    // referenced until then. Swapping reuses the old buffers instead of copying.
    std::swap(previous_, current_);
}

// Draws what one camera sees into a temporary texture and returns its pixels, or nothing for an
// unsuitable size or a failed SDL call. The camera pictures shown by raw images are those that the
// last renderTargets call left.
std::optional<Bitmap> SceneRenderer::renderCamera(Scene& scene, const Camera& camera, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxTargetSide || height > kMaxTargetSide) return std::nullopt;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, textures_.format(), SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return std::nullopt;
    // The caller may be in the middle of drawing elsewhere, so its target is remembered and set
    // again at the end.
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
    // Must come before the target is switched back, because readPixels reads from whichever target
    // is current.
    std::optional<Bitmap> out = readPixels({0, 0, width, height});
    SDL_SetRenderTarget(renderer_, previous);
    SDL_DestroyTexture(texture);
    return out;
}

std::optional<Bitmap> SceneRenderer::readPixels(SDL_Rect area) {
    if (area.w <= 0 || area.h <= 0) return std::nullopt;
    Bitmap bitmap = Bitmap::blank(area.w, area.h);
    // This format has the bytes in the order red, green, blue, alpha on any byte order, as the
    // bitmap stores them, with rows packed at 4 bytes per pixel.
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, bitmap.rgba.data(), area.w * 4) != 0) {
        logWarn(fmt::format("the screen cannot be read: {}", SDL_GetError()));
        return std::nullopt;
    }
    return bitmap;
}

}  // namespace engine::sdl
