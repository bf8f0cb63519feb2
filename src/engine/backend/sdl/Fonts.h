#pragma once
// The game's one typeface (a CJK font) at every pixel size the screen asks for, and the textures of
// the text runs drawn with it. Shared by the text metrics and the renderer.
//
// What the font says and draws is kept between runs (TextCache): the face is opened, and SDL_ttf
// loaded (TtfLibrary), only for a text or a size nothing kept has. SDL_ttf stays initialised from then
// on while anything holds the fonts. Without SDL_ttf or a usable font file texts are not drawn (logged
// once), except those kept.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/backend/sdl/TextCache.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::sdl {

struct TextTexture {
    SDL_Texture* texture = nullptr;  // white glyphs; the renderer colours them
    int width = 0, height = 0;
    // The glyphs in memory (32 bits, alpha on top), kept for the software renderer's own copies.
    SDL_Surface* pixels = nullptr;
};

struct TtfLibrary;

struct FontOptions {
    std::string configuredPath;             // empty: the system's CJK font
    std::string cacheFolder;                // where texts are kept between runs; empty: nowhere
    std::vector<std::string> libraryNames;  // SDL_ttf's file names; empty: TtfLibrary::defaultNames()
};

class Fonts {
  public:
    // nullptr (logged) when no font file is there.
    static std::shared_ptr<Fonts> open(const FontOptions& options = {});
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font file to use: the configured one when it exists, else what fontconfig names for
    // Chinese text, else the usual places of the WenQuanYi Micro Hei font.
    static std::optional<std::string> findFontFile(const std::string& configuredPath = {});
    const std::string& file() const { return file_; }

    // Pixel sizes are clamped to 1..512. Loads SDL_ttf (waiting for it) and opens the face.
    TTF_Font* font(int pixelSize);
    // Starts loading SDL_ttf on a thread of its own (once the first frame is out, say), so that a text
    // nothing kept has does not wait for the dynamic loader.
    void preloadLibrary() const;
    // The face has been opened at some size (for tests: a start with everything kept opens none).
    bool faceOpened() const { return !fonts_.empty(); }
    TextCache& cache() { return cache_; }

    // Advance of one code point at `pixelSize` (no kerning, the way layouts add them up).
    float advance(char32_t codePoint, int pixelSize);
    // ascent - descent of the font at `pixelSize`.
    float height(int pixelSize);
    float ascent(int pixelSize);

    // The run as a white texture, cached until nobody drew it for a while.
    TextTexture text(SDL_Renderer* renderer, std::string_view utf8, int pixelSize);
    // Also writes out the metrics learnt since they were last kept, now and then.
    void endFrame(int idleFrames = 300);
    // Texts drawn between beginLayer(id) and endLayer() belong to that cached layer and stay while
    // it is the kept one (keepLayer(id); 0 keeps none), as the sprite textures do.
    void beginLayer(std::uint64_t layer) { marking_ = layer; }
    void endLayer() { marking_ = 0; }
    void keepLayer(std::uint64_t layer) { kept_ = layer; }
    // Releases every text texture made with `renderer` (before that renderer goes).
    void releaseTextures();

  private:
    Fonts(std::string file, const FontOptions& options);
    static void release(TextTexture& text);
    // SDL_ttf, started and told to the cache; nullptr (logged once) when it cannot be had.
    const TtfLibrary* library();
    // Height and ascent at a clamped `pixelSize`, kept or measured (and kept); nullopt without a font.
    std::optional<TextCache::LineMetrics> line(int pixelSize);
    void mapFile();

    struct CachedText {
        TextTexture texture;
        SDL_Renderer* renderer = nullptr;
        std::uint64_t lastUsed = 0;
        std::uint64_t layer = 0;
    };

    std::string file_;
    std::vector<std::string> libraryNames_;
    const TtfLibrary* ttf_ = nullptr;
    bool ttfFailed_ = false;
    bool forgetTexts_ = false;  // the cache forgot what it held: the texts go at the frame's end
    TextCache cache_;
    std::uint64_t savedAtFrame_ = 0;
    void* mapped_ = nullptr;  // the font file, shared by every size; nullptr: sizes open the file
    std::size_t mappedBytes_ = 0;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, SDL_Renderer*>, CachedText, std::less<>> texts_;
    std::uint64_t frame_ = 0;
    std::uint64_t marking_ = 0, kept_ = 0;
};

}  // namespace engine::sdl
