#include "engine/backend/sdl/Fonts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace engine::sdl {

namespace {
constexpr std::array<const char*, 4> kKnownFontFiles = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

bool isFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// fc-match with a fixed pattern: nothing from outside reaches the command line.
std::optional<std::string> fontconfigMatch() {
    FILE* pipe = popen("fc-match -f '%{file}' 'WenQuanYi Micro Hei:lang=zh-cn' 2>/dev/null", "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    if (isFile(out)) return out;
    return std::nullopt;
}
}  // namespace

std::optional<std::string> Fonts::findFontFile(const std::string& configuredPath) {
    if (!configuredPath.empty()) {
        if (isFile(configuredPath)) return configuredPath;
        logWarn(fmt::format("font_path {} is not a file; looking for the system's CJK font", configuredPath));
    }
    for (const char* known : kKnownFontFiles)
        if (isFile(known)) return std::string(known);
    return fontconfigMatch();
}

std::shared_ptr<Fonts> Fonts::open(const std::string& configuredPath) {
    auto file = findFontFile(configuredPath);
    if (!file) {
        logError("no CJK font found (install fonts-wqy-microhei or set font_path); texts will not be drawn");
        return nullptr;
    }
    if (TTF_Init() != 0) {
        logError(fmt::format("SDL_ttf cannot start: {}", TTF_GetError()));
        return nullptr;
    }
    std::shared_ptr<Fonts> fonts(new Fonts(*file));
    if (!fonts->font(32)) return nullptr;  // the destructor balances TTF_Init
    return fonts;
}

Fonts::Fonts(std::string file) : file_(std::move(file)) {
    // Mapped once for every size: FreeType reads a CJK font in thousands of small pieces, each of
    // which would otherwise be a seek and a read on the file.
    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= INT_MAX) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            // Only the pages FreeType reads become resident, not their neighbours as well.
            ::madvise(mapped, static_cast<std::size_t>(info.st_size), MADV_RANDOM);
            mapped_ = mapped;
            mappedBytes_ = static_cast<std::size_t>(info.st_size);
        }
    }
    if (fd >= 0) ::close(fd);
}

Fonts::~Fonts() {
    releaseTextures();
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (mapped_) ::munmap(mapped_, mappedBytes_);
    TTF_Quit();
}

TTF_Font* Fonts::font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto found = fonts_.find(pixelSize);
    if (found != fonts_.end()) return found->second;
    TTF_Font* font = nullptr;
    if (mapped_) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(mapped_, static_cast<int>(mappedBytes_)))
            font = TTF_OpenFontRW(rw, 1, pixelSize);  // the font closes the reader; the mapping stays
    } else {
        font = TTF_OpenFont(file_.c_str(), pixelSize);
    }
    if (!font) {
        logError(fmt::format("font {} cannot be opened at {} px: {}", file_, pixelSize, TTF_GetError()));
    } else {
        TTF_SetFontKerning(font, 0);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts_[pixelSize] = font;
    return font;
}

float Fonts::advance(char32_t codePoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::pair{codePoint, pixelSize};
    auto found = advances_.find(key);
    if (found != advances_.end()) return found->second;
    float result = 0;
    if (TTF_Font* f = font(pixelSize)) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        if (codePoint >= 0x20 &&
            TTF_GlyphMetrics32(f, static_cast<Uint32>(codePoint), &minx, &maxx, &miny, &maxy, &adv) == 0)
            result = static_cast<float>(adv);
    }
    advances_[key] = result;
    return result;
}

float Fonts::height(int pixelSize) {
    TTF_Font* f = font(pixelSize);
    return f ? static_cast<float>(TTF_FontHeight(f)) : static_cast<float>(pixelSize);
}

float Fonts::ascent(int pixelSize) {
    TTF_Font* f = font(pixelSize);
    return f ? static_cast<float>(TTF_FontAscent(f)) : static_cast<float>(pixelSize) * 0.8f;
}

TextTexture Fonts::text(SDL_Renderer* renderer, std::string_view utf8, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::tuple{std::string(utf8), pixelSize, renderer};
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        found->second.lastUsed = frame_;
        if (marking_) found->second.layer = marking_;
        return found->second.texture;
    }
    CachedText cached;
    cached.renderer = renderer;
    cached.lastUsed = frame_;
    cached.layer = marking_;
    TTF_Font* f = font(pixelSize);
    std::string text(utf8);
    if (f && !text.empty()) {
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            cached.texture.texture = SDL_CreateTextureFromSurface(renderer, surface);
            cached.texture.width = surface->w;
            cached.texture.height = surface->h;
            // The software renderer's own copies read the glyphs from memory.
            SDL_RendererInfo info;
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
    }
    texts_.emplace(std::move(key), cached);
    return cached.texture;
}

void Fonts::endFrame(int idleFrames) {
    ++frame_;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > static_cast<std::uint64_t>(std::max(idleFrames, 1)) &&
            (kept_ == 0 || it->second.layer != kept_)) {
            release(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void Fonts::release(TextTexture& text) {
    if (text.texture) SDL_DestroyTexture(text.texture);
    if (text.pixels) SDL_FreeSurface(text.pixels);
    text = TextTexture{};
}

void Fonts::releaseTextures() {
    for (auto& [key, cached] : texts_) release(cached.texture);
    texts_.clear();
}

}  // namespace engine::sdl
