#include "engine/backend/sdl/PictureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'v', 'g', 'p', 'i', 'x', '0', '0', '1'};
constexpr const char* kSuffix = ".px";

// What an entry starts with; the source's path follows it, then the rows of pixels without padding.
struct EntryHeader {
    char magic[8];
    std::uint32_t askedWidth, askedHeight;  // the size asked for (the key)
    std::uint32_t width, height;            // the size the file rasterised to
    std::uint32_t pixelFormat;
    std::uint32_t pathLength;
    std::uint64_t fileSize;
    std::int64_t modifiedNs;
};

bool readAll(int fd, void* data, std::size_t length) {
    auto* at = static_cast<char*>(data);
    while (length > 0) {
        ssize_t n = ::read(fd, at, length);
        if (n <= 0) return false;
        at += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t length) {
    const auto* at = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t n = ::write(fd, at, length);
        if (n <= 0) return false;
        at += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

std::uint64_t fnv1a(std::uint64_t hash, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

struct PictureCache::Source {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
};

PictureCache::PictureCache(std::string folder, std::uint64_t limitBytes)
    : folder_(std::move(folder)), limitBytes_(limitBytes) {}

SDL_Surface* PictureCache::rasterise(const std::string& svgFile, int width, int height,
                                     std::uint32_t pixelFormat) {
    if (width < 1 || height < 1) return nullptr;
    Source source{svgFile};
    struct stat info {};
    const bool known = !folder_.empty() && ::stat(svgFile.c_str(), &info) == 0;
    std::string path;
    if (known) {
        source.size = static_cast<std::uint64_t>(info.st_size);
        source.modifiedNs =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        path = entryPath(source, width, height, pixelFormat);
        if (SDL_Surface* kept = read(path, source, width, height, pixelFormat)) {
            ++reused_;
            return kept;
        }
    }
    SDL_Surface* surface = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(svgFile.c_str(), "rb")) {
        surface = IMG_LoadSizedSVG_RW(rw, width, height);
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
    if (known) write(path, source, width, height, surface);
    return surface;
}

std::string PictureCache::entryPath(const Source& source, int width, int height,
                                    std::uint32_t pixelFormat) const {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    hash = fnv1a(hash, source.path.data(), source.path.size() + 1);  // with its terminating zero
    const std::uint32_t key[3] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                  pixelFormat};
    hash = fnv1a(hash, key, sizeof key);
    return fmt::format("{}/{:016x}{}", folder_, hash, kSuffix);
}

SDL_Surface* PictureCache::read(const std::string& path, const Source& source, int width, int height,
                                std::uint32_t pixelFormat) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    SDL_Surface* surface = nullptr;
    EntryHeader header{};
    struct stat info {};
    std::string named;
    bool fits = ::fstat(fd, &info) == 0 && readAll(fd, &header, sizeof header) &&
                std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 &&
                header.askedWidth == static_cast<std::uint32_t>(width) &&
                header.askedHeight == static_cast<std::uint32_t>(height) &&
                header.pixelFormat == pixelFormat && header.fileSize == source.size &&
                header.modifiedNs == source.modifiedNs && header.pathLength == source.path.size() &&
                header.width >= 1 && header.height >= 1 && header.width <= 16384 && header.height <= 16384;
    const std::uint64_t rowBytes = std::uint64_t{header.width} * 4;
    if (fits)
        fits = static_cast<std::uint64_t>(info.st_size) ==
               sizeof header + header.pathLength + rowBytes * header.height;
    if (fits) {
        named.resize(header.pathLength);
        fits = readAll(fd, named.data(), named.size()) && named == source.path;
    }
    if (fits)
        surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(header.width),
                                                 static_cast<int>(header.height), 32, pixelFormat);
    if (surface) {
        auto* pixels = static_cast<char*>(surface->pixels);
        bool whole = true;
        if (static_cast<std::uint64_t>(surface->pitch) == rowBytes)
            whole = readAll(fd, pixels, rowBytes * header.height);
        else
            for (int y = 0; y < surface->h && whole; ++y)
                whole = readAll(fd, pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch, rowBytes);
        if (!whole) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    if (surface) ::futimens(fd, nullptr);  // recently used: the last to go when the folder is trimmed
    ::close(fd);
    return surface;
}

void PictureCache::write(const std::string& path, const Source& source, int askedWidth, int askedHeight,
                         SDL_Surface* surface) {
    if (surface->format->BytesPerPixel != 4) return;
    if (!folderMade_) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        folderMade_ = true;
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
    header.fileSize = source.size;
    header.modifiedNs = source.modifiedNs;
    const std::string temporary = fmt::format("{}.{}.tmp", path, ::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(surface->w) * 4;
    bool ok = writeAll(fd, &header, sizeof header) && writeAll(fd, source.path.data(), source.path.size());
    const auto* pixels = static_cast<const char*>(surface->pixels);
    for (int y = 0; y < surface->h && ok; ++y)
        ok = writeAll(fd, pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch, rowBytes);
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        logDebug(fmt::format("picture cache: {} could not be kept", path));
        return;
    }
    writtenSinceTrim_ += sizeof header + source.path.size() + rowBytes * static_cast<std::size_t>(surface->h);
    if (!trimmed_ || writtenSinceTrim_ > limitBytes_ / 4) trim();
}

void PictureCache::trim() {
    trimmed_ = true;
    writtenSinceTrim_ = 0;
    struct Entry {
        fs::file_time_type used;
        std::uint64_t size;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder_, ec)) {
        if (item.path().extension() != kSuffix) continue;
        std::error_code itemError;
        auto size = item.file_size(itemError);
        auto used = item.last_write_time(itemError);
        if (itemError) continue;
        entries.push_back({used, size, item.path()});
        total += size;
    }
    if (total <= limitBytes_) return;
    // Down to three quarters of the limit, so that the next few pictures do not trim again at once.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& entry : entries) {
        if (total <= limitBytes_ / 4 * 3) break;
        if (fs::remove(entry.path, ec)) total -= entry.size;
    }
}

}  // namespace engine::sdl
