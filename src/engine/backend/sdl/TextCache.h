#pragma once
// What the font told the layout (advances, line heights and ascents at each pixel size) and the text
// runs it drew (white glyphs, 32 bits a pixel), kept in a folder between runs. A start that finds every
// text of its first frame here draws that frame without opening the font: no SDL_ttf, no FreeType face
// (opening a CJK face and loading its glyphs is most of the text's cost in a first frame).
//
// Everything kept is tied to one identity: the font file (its path, size and modification time: a
// replaced or edited font has another size or time; hashing its bytes would mean reading megabytes of
// font in the first frame, which is what this cache is for avoiding), how the glyphs are drawn, and the
// rasteriser's shared objects (SDL_ttf's and FreeType's, by path, size and modification time, as a
// loaded library last reported them). Entries made under another identity, cut short or damaged (each
// file carries a hash of its bytes) are logged and drawn again: never used.
//
// One metrics file for each font path, one file for each run (by text, pixel size and font path),
// the run files kept under a size limit, the least recently used going first.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace engine::sdl {

class TextCache {
  public:
    // An empty folder keeps nothing between runs (metrics are still held for the run).
    TextCache(std::string folder, std::string fontFile, std::uint64_t limitBytes = kDefaultLimitBytes);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    static constexpr std::uint64_t kDefaultLimitBytes = 16ull << 20;

    // Kept entries can be used: a rasteriser is known (kept metrics were made with one that is still
    // there unchanged, or useRasteriser was called) and the font file is the one they were made with.
    bool trusted() const { return identityHash_ != 0; }
    // The rasteriser as loaded (its shared objects). True when what was held so far was made by another
    // one: it is all forgotten (the caller draws its texts again).
    bool useRasteriser(const std::vector<std::string>& objects);

    struct LineMetrics {
        float height = 0, ascent = 0;
    };
    std::optional<float> advance(char32_t codePoint, int pixelSize) const;
    std::optional<LineMetrics> line(int pixelSize) const;
    void putAdvance(char32_t codePoint, int pixelSize, float advance);
    void putLine(int pixelSize, LineMetrics metrics);

    // A kept run of `text` at `pixelSize`: a new ARGB8888 surface the caller frees. Not kept (or refused):
    // false. A run kept as drawing nothing (blanks): true with *surface nullptr.
    bool readRun(std::string_view text, int pixelSize, SDL_Surface** surface);
    // Keeps the run as drawn (nullptr: it draws nothing).
    void writeRun(std::string_view text, int pixelSize, SDL_Surface* surface);

    // Writes the metrics out when anything was added since they were last written.
    void save();

    // Entries read back, refused (stale or damaged) and runs written (for tests and the log).
    int reused() const { return reused_; }
    int refused() const { return refused_; }
    int written() const { return written_; }

  private:
    std::string identityOf(const std::vector<std::string>& objects) const;
    void loadMetrics();
    std::string runPath(std::string_view text, int pixelSize) const;
    bool makeFolder();

    std::string folder_;
    std::string fontFile_;
    std::uint64_t limitBytes_;
    std::vector<std::string> objects_;  // the rasteriser's shared objects the identity was made of
    std::uint64_t identityHash_ = 0;    // 0: none known yet
    std::map<std::pair<char32_t, int>, float> advances_;
    std::map<int, LineMetrics> lines_;
    bool changed_ = false;
    bool folderMade_ = false;
    bool trimmed_ = false;
    std::uint64_t writtenSinceTrim_ = 0;
    int reused_ = 0, refused_ = 0, written_ = 0;
};

}  // namespace engine::sdl
