/*
 * Picks one CJK font file and serves text runs as textures, and glyph and line measures as
 * numbers, each looked up in what is kept before anything is measured or drawn. On a miss, text(),
 * advance() and line() go through font(), which opens the face at one size, and library(), which
 * starts SDL_ttf and maps the file. The frame counter moved by endFrame() drives both the ageing
 * of textures and the saving of the cache, so it has to run once per frame.
 */
#include "engine/backend/sdl/Fonts.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "engine/backend/sdl/TtfLibrary.h"
#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace engine::sdl {

namespace {
// Tried in this order, and the first that exists wins; the fc-match process is started only when
// none of them is there.
constexpr std::array<const char*, 4> kKnownFontFiles = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

bool isFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload makes an unreadable path count as "not a file" instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// fc-match with a fixed pattern: nothing from outside reaches the command line.
std::optional<std::string> fontconfigMatch() {
    // The format prints the bare path with no newline, so the output can be used as it is. If
    // fc-match is not installed the output is empty, which isFile() rejects.
    FILE* pipe = popen("fc-match -f '%{file}' 'WenQuanYi Micro Hei:lang=zh-cn' 2>/dev/null", "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    if (isFile(out)) return out;
    return std::nullopt;
}

// An empty run counts as blank too. U+3000 is the full-width space of CJK text, U+00A0 the
// no-break space.
bool blanks(std::string_view utf8) {
    for (char32_t cp : Utf8::decode(utf8))
        if (cp != U' ' && cp != U'\t' && cp != U'\u3000' && cp != U'\u00a0') return false;
    return true;
}
}  // namespace

// A wrong configured path is not fatal: it is logged and the search goes on as if none had been
// given.
std::optional<std::string> Fonts::findFontFile(const std::string& configuredPath) {
    if (!configuredPath.empty()) {
        if (isFile(configuredPath)) return configuredPath;
        logWarn(fmt::format("font_path {} is not a file; looking for the system's CJK font", configuredPath));
    }
    for (const char* known : kKnownFontFiles)
        if (isFile(known)) return std::string(known);
    return fontconfigMatch();
}

std::shared_ptr<Fonts> Fonts::open(const FontOptions& options) {
    auto file = findFontFile(options.configuredPath);
    if (!file) {
        logError("no CJK font found (install fonts-wqy-microhei or set font_path); texts will not be drawn");
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<Fonts>(new Fonts(*file, options));
}

// The cache is built from the member file_, since the parameter has been moved from by then; this
// relies on file_ being declared before cache_.
Fonts::Fonts(std::string file, const FontOptions& options)
    : file_(std::move(file)),
      libraryNames_(options.libraryNames.empty() ? TtfLibrary::defaultNames() : options.libraryNames),
      cache_(options.cacheFolder, file_) {}

void Fonts::mapFile() {
    // Mapped once for every size: FreeType reads a CJK font in thousands of small pieces, each of
    // which would otherwise be a seek and a read on the file.
    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // SDL_RWFromConstMem takes the size as an int, hence the upper limit, and an empty file cannot
    // be mapped. When any step fails mapped_ stays null and font() opens the file by its path.
    if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= INT_MAX) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            // Only the pages FreeType reads become resident, not their neighbours as well.
            ::madvise(mapped, static_cast<std::size_t>(info.st_size), MADV_RANDOM);
            mapped_ = mapped;
            mappedBytes_ = static_cast<std::size_t>(info.st_size);
        }
    }
    // The mapping outlives the descriptor, so this can be closed in either case.
    if (fd >= 0) ::close(fd);
}

// The order matters: faces are closed before SDL_ttf quits, and the mapping goes last because open
// faces still read from it. Sizes that failed to open are null entries.
Fonts::~Fonts() {
    releaseTextures();
    if (ttf_) {
        for (auto& [size, font] : fonts_)
            if (font) ttf_->closeFont(font);
        ttf_->quit();
    }
    if (mapped_) ::munmap(mapped_, mappedBytes_);
}

void Fonts::preloadLibrary() const {
    if (!ttf_ && !ttfFailed_) TtfLibrary::preload(libraryNames_);
}

// Both outcomes are final: after a failure each later call returns nullptr at once, without
// another try or log line. ttf_ is set only after init() succeeded, so the destructor quits only
// what was started.
const TtfLibrary* Fonts::library() {
    if (ttf_ || ttfFailed_) return ttf_;
    const TtfLibrary* lib = TtfLibrary::get(libraryNames_);
    if (!lib) {
        ttfFailed_ = true;
        logError(fmt::format("{}; texts will not be drawn, except those kept from an earlier run",
                             TtfLibrary::loadError(libraryNames_)));
        return nullptr;
    }
    if (lib->init() != 0) {
        ttfFailed_ = true;
        logError(fmt::format("SDL_ttf cannot start: {}; texts will not be drawn", SDL_GetError()));
        return nullptr;
    }
    ttf_ = lib;
    int major = 0, minor = 0, patch = 0;
    if (lib->freeTypeVersion) lib->freeTypeVersion(&major, &minor, &patch);
    logInfo(fmt::format("fonts: SDL_ttf loaded ({}, FreeType {}.{}.{}), drawing {}", lib->versions, major,
                        minor, patch, file_));
    // This can run in the middle of a frame, from text(), when textures handed out earlier may
    // still be waiting to be drawn. They are therefore only flagged here and released in
    // endFrame().
    if (cache_.useRasteriser(lib->objects)) forgetTexts_ = true;
    mapFile();
    return ttf_;
}

TTF_Font* Fonts::font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto found = fonts_.find(pixelSize);
    // The entry may be nullptr: a size that failed to open is remembered, so it is neither retried
    // nor logged again.
    if (found != fonts_.end()) return found->second;
    const TtfLibrary* ttf = library();
    if (!ttf) return nullptr;
    TTF_Font* font = nullptr;
    if (mapped_) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(mapped_, static_cast<int>(mappedBytes_)))
            font = ttf->openFontRW(rw, 1, pixelSize);  // the font closes the reader; the mapping stays
    } else {
        font = ttf->openFont(file_.c_str(), pixelSize);
    }
    if (!font) {
        logError(fmt::format("font {} cannot be opened at {} px: {}", file_, pixelSize, SDL_GetError()));
    } else {
        // Without kerning a drawn run is as wide as the sum of its advance() values, which layouts
        // rely on.
        ttf->setFontKerning(font, 0);
        ttf->setFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts_[pixelSize] = font;
    return font;
}

float Fonts::advance(char32_t codePoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto kept = cache_.advance(codePoint, pixelSize)) return *kept;
    // Control characters take no width, and answering here avoids opening the face for them.
    if (codePoint < 0x20) return 0;
    TTF_Font* f = font(pixelSize);
    if (!f) return 0;
    float result = 0;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (ttf_->glyphMetrics32(f, static_cast<Uint32>(codePoint), &minx, &maxx, &miny, &maxy, &adv) == 0)
        result = static_cast<float>(adv);
    // A glyph the font cannot measure is kept as 0, so it is not asked for again.
    cache_.putAdvance(codePoint, pixelSize, result);
    return result;
}

// Expects a size already clamped, as height() and ascent() do. Without a font they fall back to
// estimates: at 20 px, a height of 20 and an ascent of 16.
std::optional<TextCache::LineMetrics> Fonts::line(int pixelSize) {
    if (auto kept = cache_.line(pixelSize)) return kept;
    TTF_Font* f = font(pixelSize);
    if (!f) return std::nullopt;
    TextCache::LineMetrics line{static_cast<float>(ttf_->fontHeight(f)),
                                static_cast<float>(ttf_->fontAscent(f))};
    cache_.putLine(pixelSize, line);
    return line;
}

float Fonts::height(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto metrics = line(pixelSize);
    return metrics ? metrics->height : static_cast<float>(pixelSize);
}

float Fonts::ascent(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto metrics = line(pixelSize);
    return metrics ? metrics->ascent : static_cast<float>(pixelSize) * 0.8f;
}

TextTexture Fonts::text(SDL_Renderer* renderer, std::string_view utf8, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The renderer is part of the key because a texture can only be drawn by the renderer that
    // made it.
    auto key = std::tuple{std::string(utf8), pixelSize, renderer};
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        found->second.lastUsed = frame_;
        // A hit outside any layer leaves the earlier mark alone, while a hit inside one moves the
        // text to that layer.
        if (marking_) found->second.layer = marking_;
        return found->second.texture;
    }
    CachedText cached;
    cached.renderer = renderer;
    cached.lastUsed = frame_;
    cached.layer = marking_;
    SDL_Surface* surface = nullptr;
    // When readRun() succeeds the font is not opened, even if the surface stays null.
    if (!utf8.empty() && !cache_.readRun(utf8, pixelSize, &surface)) {
        if (TTF_Font* f = font(pixelSize)) {
            std::string text(utf8);
            surface = ttf_->renderUtf8Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
            // A run of blanks draws nothing and is kept as such; any other run SDL_ttf failed on is not
            // kept (it may draw next time).
            if (surface || blanks(utf8)) cache_.writeRun(utf8, pixelSize, surface);
        }
    }
    if (surface) {
        cached.texture.texture = SDL_CreateTextureFromSurface(renderer, surface);
        cached.texture.width = surface->w;
        cached.texture.height = surface->h;
        // The software renderer's own copies read the glyphs from memory.
        SDL_RendererInfo info;
        // The surface is kept only if its pixels can be read directly: four bytes each, alpha in
        // the top byte, no locking. The cached entry then owns it until release(); otherwise it is
        // freed here.
        bool software = SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                        std::string_view(info.name) == "software";
        if (software && cached.texture.texture && surface->format->BytesPerPixel == 4 &&
            surface->format->Amask == 0xff000000u && !SDL_MUSTLOCK(surface))
            cached.texture.pixels = surface;
        else
            SDL_FreeSurface(surface);
        if (cached.texture.texture) {
            SDL_SetTextureBlendMode(cached.texture.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(cached.texture.texture, SDL_ScaleModeLinear);
        }
    }
    // Stored even without a texture, so an empty or failed run costs one attempt and not one per
    // frame until the entry expires.
    texts_.emplace(std::move(key), cached);
    return cached.texture;
}

void Fonts::endFrame(int idleFrames) {
    ++frame_;
    if (forgetTexts_) {
        forgetTexts_ = false;
        releaseTextures();
    }
    // Written at most every few frames: a start that learns a page's texts keeps them within a fraction
    // of a second, however soon it is stopped.
    if (frame_ - savedAtFrame_ >= 15) {
        savedAtFrame_ = frame_;
        cache_.save();
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        // With 300 idle frames, a text last drawn at frame 100 goes when the counter reaches 401.
        // The minimum of 1 spares texts drawn in the frame just ended. The test for kept_ == 0 is
        // needed because unmarked texts have layer 0 and would otherwise all count as kept.
        if (frame_ - it->second.lastUsed > static_cast<std::uint64_t>(std::max(idleFrames, 1)) &&
            (kept_ == 0 || it->second.layer != kept_)) {
            release(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Clearing the fields makes a second release of the same entry do nothing.
void Fonts::release(TextTexture& text) {
    if (text.texture) SDL_DestroyTexture(text.texture);
    if (text.pixels) SDL_FreeSurface(text.pixels);
    text = TextTexture{};
}

// Drops the texts of every renderer; later text() calls build them anew.
void Fonts::releaseTextures() {
    for (auto& [key, cached] : texts_) release(cached.texture);
    texts_.clear();
}

}  // namespace engine::sdl
