#include "engine/backend/sdl/PictureCache.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/backend/sdl/ImageLibrary.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeLibrary.h"

namespace engine::sdl {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'v', 'g', 'p', 'i', 'x', '0', '0', '2'};
constexpr const char* kSuffix = ".px";
constexpr std::uint64_t kLargestSource = 64ull << 20;  // an SVG beyond this is rasterised from its file
constexpr std::uint32_t kLargestSide = 16384;

// What an entry starts with; the source's path follows it, then the rows of pixels without padding.
struct EntryHeader {
    char magic[8];
    std::uint32_t askedWidth, askedHeight;  // the size asked for (with the path and format, the key)
    std::uint32_t width, height;            // the size the file rasterised to
    std::uint32_t pixelFormat;
    std::uint32_t pathLength;
    std::uint32_t rasteriser;  // the SVG rasteriser's version: another one may draw differently
    std::uint32_t reserved;
    std::uint64_t sourceHash;  // of the SVG's bytes
    std::uint64_t pixelHash;   // of the rows that follow
};
static_assert(sizeof(EntryHeader) == 56, "entries are read and written as these bytes");

constexpr const char* kRasteriserSuffix = ".rasteriser";  // beside the folder: it holds entries only

// The whole file, or nothing when it cannot be read or is too large to hold.
std::optional<std::string> readSource(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) <= kLargestSource) {
        bytes.emplace(static_cast<std::size_t>(info.st_size), '\0');
        if (!readExactly(fd, bytes->data(), bytes->size())) bytes.reset();
    }
    ::close(fd);
    return bytes;
}

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full, kP3 = 0x165667B19E3779F9ull,
                        kP4 = 0x85EBCA77C2B2AE63ull, kP5 = 0x27D4EB2F165667C5ull;

std::uint64_t rotl(std::uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}
std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
std::uint64_t mixRound(std::uint64_t acc, std::uint64_t input) {
    return rotl(acc + input * kP2, 31) * kP1;
}

}  // namespace

// Four lanes of multiply-rotate rounds over 32-byte blocks, then the tail, then an avalanche: fast enough
// to check a screen's worth of pixels in well under a millisecond, and every bit of the input matters.
std::uint64_t PictureCache::hash(const void* data, std::size_t length, std::uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    const unsigned char* end = p + length;
    std::uint64_t h;
    if (length >= 32) {
        std::uint64_t a = seed + kP1 + kP2, b = seed + kP2, c = seed, d = seed - kP1;
        for (; end - p >= 32; p += 32) {
            a = mixRound(a, load64(p));
            b = mixRound(b, load64(p + 8));
            c = mixRound(c, load64(p + 16));
            d = mixRound(d, load64(p + 24));
        }
        h = rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18);
        for (std::uint64_t lane : {a, b, c, d}) h = (h ^ mixRound(0, lane)) * kP1 + kP4;
    } else {
        h = seed + kP5;
    }
    h += static_cast<std::uint64_t>(length);
    for (; end - p >= 8; p += 8) h = rotl(h ^ mixRound(0, load64(p)), 27) * kP1 + kP4;
    for (; p < end; ++p) h = rotl(h ^ (*p * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

struct PictureCache::Source {
    std::string path;
    std::string bytes;
    std::uint64_t hash = 0;
};

PictureCache::PictureCache(std::string folder, std::uint64_t limitBytes)
    : folder_(std::move(folder)), limitBytes_(limitBytes) {}

SDL_Surface* PictureCache::rasterise(const std::string& svgFile, int width, int height,
                                     std::uint32_t pixelFormat) {
    Destination none;
    return produce(svgFile, width, height, pixelFormat, none);
}

bool PictureCache::rasteriseInto(const std::string& svgFile, int width, int height, std::uint32_t pixelFormat,
                                 void* pixels, int pitch, SDL_Surface** surface) {
    Destination into{pixels, pitch, false};
    *surface = produce(svgFile, width, height, pixelFormat, into);
    return into.filled;
}

SDL_Surface* PictureCache::produce(const std::string& svgFile, int width, int height,
                                   std::uint32_t pixelFormat, Destination& into) {
    if (width < 1 || height < 1 || static_cast<std::uint32_t>(width) > kLargestSide ||
        static_cast<std::uint32_t>(height) > kLargestSide)
        return nullptr;
    Source source{svgFile};
    std::optional<std::string> bytes = readSource(svgFile);
    const bool inMemory = bytes.has_value();
    const bool keep = !folder_.empty() && inMemory;
    if (inMemory) source.bytes = std::move(*bytes);
    std::string path;
    if (keep) {
        source.hash = hash(source.bytes.data(), source.bytes.size());
        path = entryPath(source, width, height, pixelFormat);
        SDL_Surface* kept = read(path, source, width, height, pixelFormat, into);
        if (kept || into.filled) {
            ++reused_;
            return kept;
        }
    }
    const ImageLibrary* image = ImageLibrary::get();
    if (!image) {
        if (!imageMissingLogged_)
            logError(fmt::format("{}; pictures not kept from an earlier run are not drawn",
                                 ImageLibrary::loadError()));
        imageMissingLogged_ = true;
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    SDL_RWops* rw = inMemory ? SDL_RWFromConstMem(source.bytes.data(), static_cast<int>(source.bytes.size()))
                             : SDL_RWFromFile(svgFile.c_str(), "rb");
    if (rw) {
        surface = image->loadSizedSvg(rw, width, height);
        SDL_RWclose(rw);
    }
    if (!surface) return nullptr;
    ++rasterised_;
    if (surface->format->format != pixelFormat) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, pixelFormat, 0);
        SDL_FreeSurface(surface);
        surface = converted;
        if (!surface) return nullptr;
    }
    if (keep) write(path, source, width, height, surface);
    return surface;
}

std::uint32_t PictureCache::rasteriser() {
    // SDL_image rasterises the SVGs (its own SVG code, nothing behind it): its shared object's path, size
    // and modification time name the rasteriser. A file beside the folder remembers which object the
    // last loaded library came from, so that a start whose pictures are all kept does not load it to
    // find out.
    if (rasteriser_ && rasteriserLoaded_) return rasteriser_;  // settled: asked for every entry
    const ImageLibrary* loaded = ImageLibrary::ready() ? ImageLibrary::get() : nullptr;
    if (rasteriser_ && !loaded) return rasteriser_;
    const fs::path named = fs::path(folder_).concat(kRasteriserSuffix);
    std::string object = loaded ? loaded->object : std::string();
    std::string remembered;
    if (std::FILE* file = std::fopen(named.c_str(), "rb")) {
        char buffer[4096];
        remembered.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    if (object.empty()) object = remembered;
    if (object.empty()) {  // never loaded here: find out
        if (const ImageLibrary* image = ImageLibrary::get()) object = image->object, loaded = image;
    }
    const std::string identity = objectIdentity({object});
    rasteriser_ = static_cast<std::uint32_t>(hash(identity.data(), identity.size())) | 1u;
    rasteriserLoaded_ = loaded != nullptr;
    if (loaded && remembered != object && !object.empty()) {
        makeFolder();
        writeCacheFile(named.string(), {object});
    }
    return rasteriser_;
}

void PictureCache::makeFolder() {
    if (folderMade_) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) logWarn(fmt::format("picture cache: {} cannot be made: {}", folder_, ec.message()));
    folderMade_ = true;
}

std::string PictureCache::entryPath(const Source& source, int width, int height,
                                    std::uint32_t pixelFormat) const {
    const std::uint32_t key[3] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                  pixelFormat};
    const std::uint64_t named = hash(key, sizeof key, hash(source.path.data(), source.path.size()));
    return (fs::path(folder_) / fmt::format("{:016x}{}", named, kSuffix)).string();
}

SDL_Surface* PictureCache::read(const std::string& path, const Source& source, int width, int height,
                                std::uint32_t pixelFormat, Destination& into) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;  // never kept: nothing to say
    EntryHeader header{};
    struct stat info {};
    const char* refusal = nullptr;
    auto refuse = [&](const char* why) {
        if (!refusal) refusal = why;
        return false;
    };
    bool fits = (::fstat(fd, &info) == 0 && readExactly(fd, &header, sizeof header) &&
                 std::memcmp(header.magic, kMagic, sizeof kMagic) == 0) ||
                refuse("not an entry of this version");
    fits = fits && ((header.askedWidth == static_cast<std::uint32_t>(width) &&
                     header.askedHeight == static_cast<std::uint32_t>(height) &&
                     header.pixelFormat == pixelFormat && header.pathLength == source.path.size()) ||
                    refuse("another picture's entry"));
    fits = fits && (header.sourceHash == source.hash || refuse("the picture has changed"));
    fits = fits && (header.rasteriser == rasteriser() || refuse("rasterised by another version"));
    fits =
        fits && ((header.width >= 1 && header.height >= 1 && header.width <= kLargestSide &&
                  header.height <= kLargestSide &&
                  static_cast<std::uint64_t>(info.st_size) ==
                      sizeof header + header.pathLength + std::uint64_t{header.width} * 4 * header.height) ||
                 refuse("cut short or overlong"));
    std::string named;
    if (fits) {
        named.resize(header.pathLength);
        fits = (readExactly(fd, named.data(), named.size()) && named == source.path) ||
               refuse("another picture's entry");
    }
    SDL_Surface* surface = nullptr;
    const std::size_t row = std::size_t{header.width} * 4;
    if (fits && into.pixels && header.width == static_cast<std::uint32_t>(width) &&
        header.height == static_cast<std::uint32_t>(height) && static_cast<std::size_t>(into.pitch) == row) {
        // Straight into the caller's pixels: no buffer of its own to fill and copy.
        auto* pixels = static_cast<char*>(into.pixels);
        bool whole = readExactly(fd, pixels, row * header.height);
        if (!whole || hash(pixels, row * header.height) != header.pixelHash)
            refuse(whole ? "its pixels are damaged" : "cut short or overlong");
        else
            into.filled = true;
        fits = false;
    }
    if (fits)
        surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(header.width),
                                                 static_cast<int>(header.height), 32, pixelFormat);
    if (surface) {
        auto* pixels = static_cast<char*>(surface->pixels);
        bool whole =
            static_cast<std::size_t>(surface->pitch) == row && readExactly(fd, pixels, row * header.height);
        if (!whole || hash(pixels, row * header.height) != header.pixelHash) {
            refuse(whole ? "its pixels are damaged" : "cut short or overlong");
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    if (surface || into.filled)
        ::futimens(fd, nullptr);  // recently used: the last to go when the folder is trimmed
    ::close(fd);
    if (refusal) {
        ++refused_;
        // A changed picture or another rasteriser is the ordinary way an entry goes stale; the rest is
        // damage.
        const bool stale = std::strcmp(refusal, "the picture has changed") == 0 ||
                           std::strcmp(refusal, "rasterised by another version") == 0;
        logLine(stale ? LogLevel::Info : LogLevel::Warn,
                fmt::format("picture cache: the entry of {} at {}x{} ({}) is not used: {}; rasterised again",
                            source.path, width, height, path, refusal));
    }
    return surface;
}

void PictureCache::write(const std::string& path, const Source& source, int askedWidth, int askedHeight,
                         SDL_Surface* surface) {
    if (surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return;
    makeFolder();
    const std::size_t row = static_cast<std::size_t>(surface->w) * 4;
    const std::size_t pixelBytes = row * static_cast<std::size_t>(surface->h);
    const char* pixels = static_cast<const char*>(surface->pixels);
    std::vector<char> packed;
    if (static_cast<std::size_t>(surface->pitch) != row) {
        packed.resize(pixelBytes);
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(packed.data() + static_cast<std::size_t>(y) * row,
                        pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch, row);
        pixels = packed.data();
    }
    EntryHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    // The key is the size asked for: a picture of another shape rasterises to a size of its own.
    header.askedWidth = static_cast<std::uint32_t>(askedWidth);
    header.askedHeight = static_cast<std::uint32_t>(askedHeight);
    header.width = static_cast<std::uint32_t>(surface->w);
    header.height = static_cast<std::uint32_t>(surface->h);
    header.pixelFormat = surface->format->format;
    header.pathLength = static_cast<std::uint32_t>(source.path.size());
    header.rasteriser = rasteriser();
    header.sourceHash = source.hash;
    header.pixelHash = hash(pixels, pixelBytes);
    // Written aside and renamed over the entry: a reader sees the old entry or the whole new one.
    if (!writeCacheFile(path,
                        {std::string_view(reinterpret_cast<const char*>(&header), sizeof header), source.path,
                         std::string_view(static_cast<const char*>(pixels), pixelBytes)})) {
        logDebug(fmt::format("picture cache: {} could not be kept", path));
        return;
    }
    writtenSinceTrim_ += sizeof header + source.path.size() + pixelBytes;
    if (!trimmed_ || writtenSinceTrim_ > limitBytes_ / 4) trim();
}

void PictureCache::trim() {
    trimmed_ = true;
    writtenSinceTrim_ = 0;
    trimFolder(folder_, kSuffix, limitBytes_);
}

void PictureCache::trimFolder(const std::string& folder, const char* suffix, std::uint64_t limitBytes) {
    struct Entry {
        fs::file_time_type used;
        std::uint64_t size;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        std::error_code itemError;
        auto used = item.last_write_time(itemError);
        if (itemError) continue;
        // What a run that ended while writing left behind.
        if (item.path().extension() == ".tmp") {
            if (now - used > std::chrono::hours(1)) fs::remove(item.path(), itemError);
            continue;
        }
        if (item.path().extension() != suffix) continue;
        auto size = item.file_size(itemError);
        if (itemError) continue;
        entries.push_back({used, size, item.path()});
        total += size;
    }
    if (total <= limitBytes) return;
    // Down to three quarters of the limit, so that the next few pictures do not trim again at once.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& entry : entries) {
        if (total <= limitBytes / 4 * 3) break;
        if (fs::remove(entry.path, ec)) total -= entry.size;
    }
}

}  // namespace engine::sdl
