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

    // The same, except that a kept entry of exactly width x height is read straight into `pixels` (rows of
    // `pitch` bytes, in pixelFormat): true then, with *surface nullptr. Otherwise false, and *surface is
    // what rasterise() gives (`pixels` may have been written to).
    bool rasteriseInto(const std::string& svgFile, int width, int height, std::uint32_t pixelFormat,
                       void* pixels, int pitch, SDL_Surface** surface);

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
    struct Destination {
        void* pixels = nullptr;
        int pitch = 0;
        bool filled = false;
    };
    SDL_Surface* produce(const std::string& svgFile, int width, int height, std::uint32_t pixelFormat,
                         Destination& into);
    std::string entryPath(const Source& source, int width, int height, std::uint32_t pixelFormat) const;
    SDL_Surface* read(const std::string& path, const Source& source, int width, int height,
                      std::uint32_t pixelFormat, Destination& into);
    void write(const std::string& path, const Source& source, int askedWidth, int askedHeight,
               SDL_Surface* surface);
    void trim();
    void makeFolder();
    // What rasterises: a code for SDL_image's shared object as it is on disk (never 0).
    std::uint32_t rasteriser();

    std::string folder_;
    std::uint64_t limitBytes_;
    std::uint64_t writtenSinceTrim_ = 0;
    bool trimmed_ = false;
    bool folderMade_ = false;
    std::uint32_t rasteriser_ = 0;
    bool rasteriserLoaded_ = false;  // rasteriser_ is that of the library loaded, not the one remembered
    bool imageMissingLogged_ = false;
    int rasterised_ = 0;
    int reused_ = 0;
    int refused_ = 0;
};

}  // namespace engine::sdl
