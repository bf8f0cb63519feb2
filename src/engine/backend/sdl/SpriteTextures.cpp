/*
 * Turns sprites into SDL textures and keeps them in entries_ until they fall out of use. get()
 * serves any sprite, with SVGs drawn at stepped scales, while exact() serves whole SVGs at one
 * precise pixel size and may return nothing until that size has proved steady. Both mark what they
 * return as used in the current frame. endFrame() advances that frame count and frees idle
 * entries, so it has to run once per frame. Entries own their SDL objects by hand: release() must
 * come before an entry is erased or overwritten.
 */
#include "engine/backend/sdl/SpriteTextures.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/asset/Assets.h"
#include "engine/backend/sdl/ImageLibrary.h"
#include "engine/core/Log.h"
#include "engine/image/Bitmap.h"

namespace engine::sdl {

namespace {
constexpr int kMaxTextureSide = 4096;

// Decides whether blending can be turned off. A surface without alpha bits is opaque; one that
// cannot be examined counts as not opaque, which costs speed but never draws wrongly.
bool isOpaque(SDL_Surface* surface) {
    const Uint32 alpha = surface->format->Amask;
    if (!alpha) return true;
    if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & alpha) != alpha) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

// Mirrors a 32-bit surface in place.
void mirror(SDL_Surface* surface, bool flipX, bool flipY) {
    // Other pixel sizes and surfaces that cannot be locked are left as they are. Row starts are
    // computed from the pitch, since rows may be padded, and a middle row of an odd height stays
    // in place.
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const int w = surface->w, h = surface->h;
    if (flipX)
        for (int y = 0; y < h; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch);
            std::reverse(row, row + w);
        }
    if (flipY)
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                             pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch + w * 4,
                             pixels + static_cast<std::ptrdiff_t>(h - 1 - y) * surface->pitch);
    SDL_UnlockSurface(surface);
}
}  // namespace

// Picks the window's own channel order with alpha added, so pictures need no channel shuffling
// when drawn. Without a window, or with a screen that is not 32 bits, it settles for ARGB8888.
std::uint32_t SpriteTextures::screenFormat(SDL_Renderer* renderer) {
    SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
    std::uint32_t screen = window ? SDL_GetWindowPixelFormat(window) : std::uint32_t{SDL_PIXELFORMAT_UNKNOWN};
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (screen != SDL_PIXELFORMAT_UNKNOWN && SDL_PixelFormatEnumToMasks(screen, &bpp, &r, &g, &b, &a) &&
        bpp == 32) {
        // The bits no colour uses become alpha: masks FF0000, FF00 and FF leave FF000000, which
        // turns XRGB8888 into ARGB8888.
        if (!a) a = ~(r | g | b);
        std::uint32_t withAlpha = SDL_MasksToPixelFormatEnum(32, r, g, b, a);
        if (withAlpha != SDL_PIXELFORMAT_UNKNOWN) return withAlpha;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

SpriteTextures::SpriteTextures(SDL_Renderer* renderer)
    : renderer_(renderer), pictures_(std::make_shared<PictureCache>()), format_(screenFormat(renderer)) {
    SDL_RendererInfo info;
    // Decides whether exact() draws straight into texture memory and keeps the pixels readable.
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                std::string_view(info.name) == "software";
}

void SpriteTextures::setPictureCache(std::shared_ptr<PictureCache> pictures) {
    if (pictures) pictures_ = std::move(pictures);
}

SpriteTextures::~SpriteTextures() {
    clear();
}

void SpriteTextures::clear() {
    for (auto& [key, entry] : entries_) release(entry);
    entries_.clear();
}

// Rounds up to the next quarter of a power of two, so a slowly changing zoom reuses a few textures
// and they are shrunk rather than enlarged. For 1.1, log2 times 4 is 0.55, rounded up to 1, giving
// 2^0.25 or about 1.19. The small subtraction keeps a scale already on a step from slipping to the
// next one. Zero, negative and non-finite scales give 1/64.
float SpriteTextures::scaleStep(float scale) {
    if (!std::isfinite(scale) || scale <= 1.f / 64.f) return 1.f / 64.f;
    return std::pow(2.f, std::ceil(std::log2(scale) * 4.f - 1e-4f) / 4.f);
}

// Failures are remembered as {0, 0} too, so a file is read only once.
Vec2 SpriteTextures::fileSize(const std::string& file) {
    auto found = fileSizes_.find(file);
    if (found != fileSizes_.end()) return found->second;
    Vec2 size{0, 0};
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (file.ends_with(".svg")) size = svgNativeSize(text.str()).value_or(Vec2{0, 0});
    fileSizes_[file] = size;
    return size;
}

// The key decides what is shared: sprites cut from the same file at the same scale use one texture
// and differ only in their texture coordinates. A sprite with neither bitmap nor file gives an
// empty result.
SpriteTexture SpriteTextures::get(const Sprite& sprite, float pixelsPerUnit) {
    SpriteTexture out;
    std::string key;
    float scale = 1.f;
    Vec2 whole = sprite.nativeSize;
    if (sprite.bitmap) {
        key = "bitmap:" + std::to_string(reinterpret_cast<std::uintptr_t>(sprite.bitmap.get()));
        whole = {static_cast<float>(sprite.bitmap->width), static_cast<float>(sprite.bitmap->height)};
    } else if (sprite.file.ends_with(".svg")) {
        Vec2 size = fileSize(sprite.file);
        if (size.x > 0.f && size.y > 0.f) whole = size;
        scale = scaleStep(pixelsPerUnit);
        float side = std::max(whole.x, whole.y) * scale;
        // Keeps the longer side within the limit. A 1000 x 500 picture asked for at 5 steps up to
        // about 5.66, which would be 5657 pixels wide, so the scale becomes 4.096 and the texture
        // 4096 x 2048.
        if (side > kMaxTextureSide) scale = kMaxTextureSide / std::max(whole.x, whole.y);
        key = sprite.file + "@" + std::to_string(scale);
    } else if (!sprite.file.empty()) {
        key = sprite.file;
    } else {
        return out;
    }
    Entry* entry = nullptr;
    auto found = entries_.find(key);
    // Bitmaps are keyed by address, and a new bitmap may land where a freed one was. The expired
    // weak pointer gives that away, and the old texture is released before loading again.
    if (found != entries_.end() && (!sprite.bitmap || !found->second.bitmap.expired()))
        entry = &found->second;
    else {
        if (found != entries_.end()) {
            release(found->second);
            entries_.erase(found);
        }
        entry = load(key, sprite, scale, whole);
    }
    if (!entry) return out;
    // Failed entries are touched as well: while a broken picture is still asked for, it is not
    // loaded again each frame.
    touch(*entry);
    if (!entry->texture) return out;
    out.texture = entry->texture;
    out.width = entry->width;
    out.height = entry->height;
    // A part 32 pixels wide at x 32 of a 128-wide picture gets u from 0.25 to 0.5. Without a sheet
    // rect the default coordinates stand.
    if (sprite.sheetRect.width > 0.f && sprite.sheetRect.height > 0.f && whole.x > 0.f && whole.y > 0.f) {
        out.u0 = sprite.sheetRect.x / whole.x;
        out.v0 = sprite.sheetRect.y / whole.y;
        out.u1 = (sprite.sheetRect.x + sprite.sheetRect.width) / whole.x;
        out.v1 = (sprite.sheetRect.y + sprite.sheetRect.height) / whole.y;
    }
    return out;
}

// An empty result tells the caller to use another texture. Mirrored variants have keys of their
// own because the flip is baked into the pixels.
SpriteTexture SpriteTextures::exact(const Sprite& sprite, int width, int height, bool flipX, bool flipY) {
    SpriteTexture out;
    if (sprite.bitmap || !sprite.file.ends_with(".svg") || width < 1 || height < 1 ||
        width > kMaxTextureSide || height > kMaxTextureSide)
        return out;
    if (sprite.sheetRect.width > 0.f && sprite.sheetRect.height > 0.f) return out;  // a part of the picture
    std::string key =
        fmt::format("{}#{}x{}{}{}", sprite.file, width, height, flipX ? "h" : "", flipY ? "v" : "");
    Entry* entry = nullptr;
    if (auto found = entries_.find(key); found != entries_.end()) {
        entry = &found->second;
    } else {
        // A size seen for the first time waits unless the picture was never rasterised: a picture
        // that changes size every frame is stretched from its quarter-octave texture instead. A size
        // asked again the next frame, or on a third frame with short gaps (a figure walking by whose
        // rounded edges make it a pixel wider now and then), is rasterised.
        Pending& pending = pendingExact_[key];
        // Asked in frames 10 and 11, a size is steady on the second; with short gaps between
        // requests, on the third. Several requests within one frame count once, and a gap longer
        // than kPendingGap starts the count again.
        if (pending.frames > 0 && pending.last + kPendingGap < frame_) pending.frames = 0;
        bool consecutive = pending.frames > 0 && pending.last + 1 == frame_;
        if (pending.frames == 0 || pending.last != frame_) {
            ++pending.frames;
            pending.last = frame_;
        }
        bool steady = (consecutive && pending.frames >= 2) || pending.frames >= 3;
        if (!steady && rasterised_[sprite.file]) {
            ++provisional_;
            return out;
        }
        pendingExact_.erase(key);
        if (software_) {
            entry = exactInTexture(key, sprite, width, height, flipX, flipY);
            if (!entry) {
                // An empty entry records the failure, so the same size is not tried again while it
                // is still being asked for.
                touch(entries_[key] = Entry{});
                return out;
            }
        }
    }
    // Only renderers other than the software one get here without an entry.
    if (!entry) {
        SDL_Surface* surface = pictures_->rasterise(sprite.file, width, height, format_);
        if (surface && (surface->w != width || surface->h != height)) {
            SDL_FreeSurface(surface);  // the file has its own idea of its shape: draw it stretched
            surface = nullptr;
        }
        if (!surface) {
            touch(entries_[key] = Entry{});
            return out;
        }
        mirror(surface, flipX, flipY);
        entry = upload(key, sprite, surface, software_);
    }
    touch(*entry);
    if (!entry->texture) return out;
    out.texture = entry->texture;
    out.pixels = entry->pixels;
    out.width = entry->width;
    out.height = entry->height;
    return out;
}

void SpriteTextures::release(Entry& entry) {
    if (entry.pixels) SDL_FreeSurface(entry.pixels);  // may be a view of the texture's pixels: first
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
    entry.pixels = nullptr;
}

// Besides the frame, a use while marking_ is set tags the entry with that layer, which endFrame()
// can keep alive although nothing draws it directly.
void SpriteTextures::touch(Entry& entry) {
    entry.lastUsed = frame_;
    if (marking_) entry.layer = marking_;
}

SpriteTextures::Entry* SpriteTextures::load(const std::string& key, const Sprite& sprite, float scale,
                                            Vec2 whole) {
    SDL_Surface* surface = nullptr;
    if (sprite.bitmap) {
        const Bitmap& b = *sprite.bitmap;
        // The surface borrows the bitmap's memory without copying it. That holds because upload()
        // is told not to keep the pixels and frees the surface once the texture has its copy.
        if (b.valid() && b.width > 0 && b.height > 0)
            surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(b.rgba.data()), b.width,
                                                         b.height, 32, b.width * 4, SDL_PIXELFORMAT_RGBA32);
    } else if (sprite.file.ends_with(".svg")) {
        int w = std::max(1, static_cast<int>(std::lround(whole.x * scale)));
        int h = std::max(1, static_cast<int>(std::lround(whole.y * scale)));
        surface = pictures_->rasterise(sprite.file, w, h, format_);
    } else {
        // A missing image library is put into SDL's error text, so the warning in upload() names
        // the real reason.
        if (const ImageLibrary* image = ImageLibrary::get())
            surface = image->load(sprite.file.c_str());
        else
            SDL_SetError("%s", ImageLibrary::loadError().c_str());
    }
    return upload(key, sprite, surface, false);
}

SpriteTextures::Entry* SpriteTextures::exactInTexture(const std::string& key, const Sprite& sprite, int width,
                                                      int height, bool flipX, bool flipY) {
    // The software renderer's texture is plain memory that stays where it is: a kept picture is read
    // straight into it, and the renderer's own copies read it there, instead of a surface filled, copied
    // into the texture and kept beside it.
    SDL_Texture* texture = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    // If no texture can be created or locked, the picture goes the ordinary way through a surface
    // and upload().
    if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        if (texture) SDL_DestroyTexture(texture);
        SDL_Surface* surface = pictures_->rasterise(sprite.file, width, height, format_);
        if (surface && (surface->w != width || surface->h != height)) {
            SDL_FreeSurface(surface);
            return nullptr;
        }
        if (!surface) return nullptr;
        mirror(surface, flipX, flipY);
        return upload(key, sprite, surface, true);
    }
    SDL_Surface* drawn = nullptr;
    // Either the pixels are written in place, or a surface may come back in drawn. That one is
    // copied row by row, because the two pitches can differ, and only if size and format match
    // exactly.
    bool filled = pictures_->rasteriseInto(sprite.file, width, height, format_, pixels, pitch, &drawn);
    if (!filled && drawn && drawn->w == width && drawn->h == height && drawn->format->format == format_ &&
        !SDL_MUSTLOCK(drawn)) {
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                        static_cast<const std::uint8_t*>(drawn->pixels) +
                            static_cast<std::ptrdiff_t>(y) * drawn->pitch,
                        static_cast<std::size_t>(width) * 4);
        filled = true;
    }
    if (drawn) SDL_FreeSurface(drawn);
    // The view shares the texture's memory, so mirroring it mirrors the texture.
    SDL_Surface* view =
        filled ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, format_) : nullptr;
    if (view) mirror(view, flipX, flipY);
    SDL_UnlockTexture(texture);
    if (!view) {
        SDL_DestroyTexture(texture);
        return nullptr;  // the file has its own idea of its shape, or cannot be drawn: drawn stretched
    }
    rasterised_[sprite.file] = true;
    Entry entry;
    entry.texture = texture;
    entry.width = width;
    entry.height = height;
    entry.pixels = view;  // the texture's own pixels; freed before the texture
    SDL_SetTextureBlendMode(texture, isOpaque(view) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return &entries_.insert_or_assign(key, entry).first->second;
}

// Takes over the surface: it is freed here or kept as the entry's pixels. An entry is stored even
// when no texture came out, so the failure is remembered. The key must not hold a live entry, as
// overwriting one does not release it.
SpriteTextures::Entry* SpriteTextures::upload(const std::string& key, const Sprite& sprite,
                                              SDL_Surface* surface, bool keepPixels) {
    Entry entry;
    if (surface && sprite.file.ends_with(".svg")) rasterised_[sprite.file] = true;
    if (surface && surface->format->format != format_) {
        // In the screen's own format the software renderer blends with its fast path.
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format_, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    if (surface) {
        // Checked now because the surface may be freed before the blend mode is set.
        bool opaque = isOpaque(surface);
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        if (keepPixels && entry.texture && surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface))
            entry.pixels = surface;
        else
            SDL_FreeSurface(surface);
        if (entry.texture) {
            // Opaque pictures (the market background) are copied without blending, which the software
            // renderer does several times faster; the renderer blends them again when faded.
            SDL_SetTextureBlendMode(entry.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
    }
    if (!entry.texture) {
        // Each picture is reported once, however many sizes of it fail.
        std::string name = sprite.path.empty() ? key : sprite.path;
        if (!reported_[name]) logWarn(fmt::format("picture {} cannot be drawn: {}", name, SDL_GetError()));
        reported_[name] = true;
    }
    // Assumes no ownership: the entry only watches the bitmap, so the cache does not keep it
    // alive.
    if (sprite.bitmap) entry.bitmap = sprite.bitmap;
    return &entries_.insert_or_assign(key, entry).first->second;
}

// The frame advances first, so something used in the frame just ended has an age of 1 and survives
// even with idleFrames 0. With 60, an entry last used in frame 100 stays through 160 and goes at
// 161.
void SpriteTextures::endFrame(int idleFrames) {
    ++frame_;
    std::erase_if(pendingExact_,
                  [this](const auto& pending) { return pending.second.last + kPendingGap < frame_; });
    for (auto it = entries_.begin(); it != entries_.end();) {
        bool stale = frame_ - it->second.lastUsed > static_cast<std::uint64_t>(std::max(idleFrames, 1)) &&
                     (kept_ == 0 || it->second.layer != kept_);
        // A texture whose bitmap is gone is dropped at once, even in a kept layer, since its
        // address may soon belong to another bitmap.
        bool orphan = it->first.starts_with("bitmap:") && it->second.bitmap.expired();
        if (stale || orphan) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
