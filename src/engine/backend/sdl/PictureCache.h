#pragma once
// SVG pictures rasterised at a pixel size, kept on disk between runs as raw pixels of the screen's
// format. Rasterising is most of the work of a first frame (the login page's background alone takes
// tens of milliseconds); reading back what an earlier run rasterised takes a fraction of one.
//
// An entry is found by the picture's path, the size asked for and the pixel format, and is used only
// while it still matches: it records a hash of the SVG's bytes (a changed picture is rasterised again,
// whatever its modification time says), the rasteriser's version, and a hash of its own pixels (an entry
// damaged on disk is never drawn). An entry that is there but does not match is logged, rasterised again
// and replaced; the folder is kept under a size limit, the least recently used entries going first.
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine::sdl {

class PictureCache {
  public:
    // An empty folder keeps nothing: every picture is rasterised.
    explicit PictureCache(std::string folder = {}, std::uint64_t limitBytes = kDefaultLimitBytes);

    // `svgFile` at exactly width x height pixels in `pixelFormat` (32 bits a pixel, an SDL_PixelFormatEnum),
    // or nullptr when it cannot be drawn. The caller frees the surface.
    SDL_Surface* rasterise(const std::string& svgFile, int width, int height, std::uint32_t pixelFormat);

    // Pictures rasterised by this cache, pictures read back from the folder, and entries found in the
    // folder but refused (stale or damaged) (for tests).
    int rasterised() const { return rasterised_; }
    int reused() const { return reused_; }
    int refused() const { return refused_; }

    static constexpr std::uint64_t kDefaultLimitBytes = 96ull << 20;

    // A 64-bit hash of `length` bytes (also what entries check their pixels with).
    static std::uint64_t hash(const void* data, std::size_t length, std::uint64_t seed = 0);

    // Removes the least recently used files ending in `suffix` from `folder` until they add up to three
    // quarters of `limitBytes`, when they add up to more than that limit; and files ending in ".tmp" a
    // run left behind over an hour ago.
    static void trimFolder(const std::string& folder, const char* suffix, std::uint64_t limitBytes);

  private:
    struct Source;
    std::string entryPath(const Source& source, int width, int height, std::uint32_t pixelFormat) const;
    SDL_Surface* read(const std::string& path, const Source& source, int width, int height,
                      std::uint32_t pixelFormat);
    void write(const std::string& path, const Source& source, int askedWidth, int askedHeight,
               SDL_Surface* surface);
    void trim();

    std::string folder_;
    std::uint64_t limitBytes_;
    std::uint64_t writtenSinceTrim_ = 0;
    bool trimmed_ = false;
    bool folderMade_ = false;
    int rasterised_ = 0;
    int reused_ = 0;
    int refused_ = 0;
};

}  // namespace engine::sdl
