/*
 * Keeps glyph advances, line metrics and drawn text runs in files, so that a later start can lay
 * out and show text without the font. Construction loads the metrics file and, when its stored
 * identity still matches the files on disk, takes over that identity; otherwise useRasteriser()
 * has to supply one. While the identity hash is 0, readRun(), writeRun() and save() do nothing,
 * though advances and line metrics can still be put and looked up in memory. Those two maps reach
 * the disk through save(), which the destructor also calls, while each run goes straight to its
 * own file.
 */
#include "engine/backend/sdl/TextCache.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/backend/sdl/PictureCache.h"
#include "engine/backend/sdl/TtfLibrary.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

namespace fs = std::filesystem;

// Eight characters with no terminating zero, so these are compared with memcmp over their size,
// not as C strings. A change to the layout of a file needs a new value here, or old files would be
// read with the wrong layout.
constexpr char kMetricsMagic[8] = {'v', 'g', 't', 'x', 'm', '0', '0', '1'};
constexpr char kRunMagic[8] = {'v', 'g', 't', 'x', 'r', '0', '0', '1'};
constexpr const char* kRunSuffix = ".tr";
// At this limit a picture takes 16384 * 4 * 16384 = 2^30 bytes, which still fits a signed 32-bit
// size.
constexpr std::uint32_t kLargestSide = 16384;
constexpr std::size_t kLargestMetricsFile = 8u << 20;
// At 12 bytes a record these come to 2,400,000 bytes, well below the largest metrics file that
// loadMetrics() accepts.
constexpr std::size_t kMostAdvances = 200000;  // beyond this, new advances are held for the run only
// How Fonts draws: blended (anti-aliased) white glyphs, light hinting, no kerning, the file's first face.
// Another way of drawing makes another identity.
constexpr const char* kDrawing = "blended white, light hinting, no kerning, face 0, v1";

// A metrics file is this header, the objects' text, the line records, the advance records and a
// closing 8-byte hash of all before it. With 60 bytes of objects, 2 lines and 100 advances that is
// 32 + 60 + 24 + 1200 + 8 = 1324 bytes. Numbers are in the machine's own byte order.
struct MetricsHeader {
    char magic[8];
    std::uint64_t identityHash;
    std::uint32_t objectsLength;  // the rasteriser's shared objects' paths, one a line
    std::uint32_t lineCount;
    std::uint32_t advanceCount;
    std::uint32_t reserved;
};
// 8 + 8 + 4 * 4 = 32, so there is no padding whose undefined bytes would end up in the file and
// its hash.
static_assert(sizeof(MetricsHeader) == 32, "kept as these bytes");
struct LineRecord {
    std::int32_t pixelSize;
    float height, ascent;
};
struct AdvanceRecord {
    std::uint32_t codePoint;
    std::int32_t pixelSize;
    float advance;
};

// What a run file starts with; the text follows, then the rows of pixels without padding.
struct RunHeader {
    char magic[8];
    std::uint64_t identityHash;
    std::int32_t pixelSize;
    std::uint32_t textLength;
    std::uint32_t width, height;
    std::uint64_t pixelHash;
};
// The sizes add up to 40 without padding; moving a 4-byte field away from its pair could open a
// gap before pixelHash.
static_assert(sizeof(RunHeader) == 40, "kept as these bytes");

// Copies the value's memory as it is, so T must be a plain record without pointers.
template <typename T>
void append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::uint64_t hashOf(std::string_view bytes, std::uint64_t seed = 0) {
    return PictureCache::hash(bytes.data(), bytes.size(), seed);
}

// A final newline adds no empty line: "a\nb\n" gives "a" and "b". This undoes the joining in
// save(), so the identity computed from the list comes out the same after a reload.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

}  // namespace

TextCache::TextCache(std::string folder, std::string fontFile, std::uint64_t limitBytes)
    : folder_(std::move(folder)), fontFile_(std::move(fontFile)), limitBytes_(limitBytes) {
    if (!folder_.empty()) loadMetrics();
}

TextCache::~TextCache() {
    save();
}

// Looks at the font file anew on every call, so the result follows the file as it is now. A font
// that cannot be examined still yields an identity, with "-" in place of its size and time.
std::string TextCache::identityOf(const std::vector<std::string>& objects) const {
    struct stat info {};
    std::string font =
        ::stat(fontFile_.c_str(), &info) == 0
            ? fmt::format("font {} {} {}.{:09}\n", fontFile_, static_cast<long long>(info.st_size),
                          static_cast<long long>(info.st_mtim.tv_sec),
                          static_cast<long>(info.st_mtim.tv_nsec))
            : fmt::format("font {} -\n", fontFile_);
    return font + kDrawing + "\n" + objectIdentity(objects);
}

// The name depends on the font's path alone, so metrics for a replaced font are found here,
// refused by their identity, and later overwritten by save() under the same name.
void TextCache::loadMetrics() {
    const std::string path =
        (fs::path(folder_) / fmt::format("metrics-{:016x}.tm", hashOf(fontFile_))).string();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;  // never kept: nothing to say
    struct stat info {};
    std::string bytes;
    // The size is checked before the buffer is made, so an overlong file costs no memory.
    bool read = ::fstat(fd, &info) == 0 && info.st_size >= 0 &&
                static_cast<std::size_t>(info.st_size) <= kLargestMetricsFile;
    if (read) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        read = readExactly(fd, bytes.data(), bytes.size());
    }
    ::close(fd);
    const char* refusal = nullptr;
    MetricsHeader header{};
    // Both the header and the closing hash must fit before they are copied out below.
    if (!read || bytes.size() < sizeof header + sizeof(std::uint64_t)) {
        refusal = "cut short or overlong";
    } else {
        std::memcpy(&header, bytes.data(), sizeof header);
        std::uint64_t stored = 0;
        std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
        // Summed in 64 bits so that large counts in a damaged header cannot wrap round to a
        // plausible size. The exact match with the file's size is also what keeps the record loops
        // below inside the buffer.
        const std::uint64_t expected = sizeof header + std::uint64_t{header.objectsLength} +
                                       std::uint64_t{header.lineCount} * sizeof(LineRecord) +
                                       std::uint64_t{header.advanceCount} * sizeof(AdvanceRecord) +
                                       sizeof stored;
        if (std::memcmp(header.magic, kMetricsMagic, sizeof kMetricsMagic) != 0)
            refusal = "not kept by this version";
        else if (expected != bytes.size())
            refusal = "cut short or overlong";
        else if (hashOf(std::string_view(bytes).substr(0, bytes.size() - sizeof stored)) != stored)
            refusal = "its bytes are damaged";
    }
    std::vector<std::string> objects;
    // The identity is worked out again from the listed objects and the font as they are on disk
    // now, which needs no library to be loaded. An empty list is refused.
    if (!refusal) {
        objects = splitLines(std::string_view(bytes).substr(sizeof header, header.objectsLength));
        if (objects.empty() || hashOf(identityOf(objects)) != header.identityHash)
            refusal = "made with another font file or rasteriser";
    }
    if (refusal) {
        ++refused_;
        // A changed font or library is an ordinary event and is logged as information; the other
        // refusals are warnings. The text must stay identical to the one assigned above.
        const bool stale = std::strcmp(refusal, "made with another font file or rasteriser") == 0;
        logLine(
            stale ? LogLevel::Info : LogLevel::Warn,
            fmt::format("text cache: {} is not used: {}; texts are measured and drawn again", path, refusal));
        return;
    }
    // Members are set only once every check has passed, so a refused file leaves the maps empty
    // and the identity at 0.
    objects_ = std::move(objects);
    identityHash_ = header.identityHash;
    const char* at = bytes.data() + sizeof header + header.objectsLength;
    for (std::uint32_t i = 0; i < header.lineCount; ++i, at += sizeof(LineRecord)) {
        // The objects' text can have any length, so records may start at unaligned addresses;
        // copying them out avoids reading through a misaligned pointer.
        LineRecord r;
        std::memcpy(&r, at, sizeof r);
        lines_[r.pixelSize] = {r.height, r.ascent};
    }
    for (std::uint32_t i = 0; i < header.advanceCount; ++i, at += sizeof(AdvanceRecord)) {
        AdvanceRecord r;
        std::memcpy(&r, at, sizeof r);
        advances_[{static_cast<char32_t>(r.codePoint), r.pixelSize}] = r.advance;
    }
    ++reused_;
}

// With no earlier identity, whatever was put so far is kept and adopted under the new one, and the
// result is false. Run files of a former identity stay on disk; readRun() refuses them by their
// header.
bool TextCache::useRasteriser(const std::vector<std::string>& objects) {
    const std::uint64_t identity = hashOf(identityOf(objects));
    if (identity == identityHash_) return false;
    const bool forgot = identityHash_ != 0;
    if (forgot) {
        logInfo(
            "text cache: the texts kept were made with another rasteriser than the one loaded; "
            "they are measured and drawn again");
        advances_.clear();
        lines_.clear();
    }
    objects_ = objects;
    identityHash_ = identity;
    changed_ = true;
    return forgot;
}

// No value means the advance is unknown and has to be measured; 0 is a real advance.
std::optional<float> TextCache::advance(char32_t codePoint, int pixelSize) const {
    auto found = advances_.find({codePoint, pixelSize});
    if (found == advances_.end()) return std::nullopt;
    return found->second;
}

std::optional<TextCache::LineMetrics> TextCache::line(int pixelSize) const {
    auto found = lines_.find(pixelSize);
    if (found == lines_.end()) return std::nullopt;
    return found->second;
}

void TextCache::putAdvance(char32_t codePoint, int pixelSize, float advance) {
    auto [at, added] = advances_.insert_or_assign({codePoint, pixelSize}, advance);
    (void)at;
    changed_ = changed_ || added;
}

void TextCache::putLine(int pixelSize, LineMetrics metrics) {
    lines_[pixelSize] = metrics;
    changed_ = true;
}

// Tried once per object. A failure is only logged here, and the write that follows then fails and
// reports itself.
bool TextCache::makeFolder() {
    if (!folderMade_) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (ec) logWarn(fmt::format("text cache: {} cannot be made: {}", folder_, ec.message()));
        folderMade_ = true;
    }
    return true;
}

void TextCache::save() {
    if (!changed_ || folder_.empty() || !trusted()) return;
    changed_ = false;
    makeFolder();
    std::string objects;
    for (const std::string& object : objects_) objects += object + "\n";
    // The map is ordered by code point, then pixel size, so beyond the limit it is the highest
    // code points that are left out.
    const std::size_t advanceCount = std::min(advances_.size(), kMostAdvances);
    MetricsHeader header{};
    std::memcpy(header.magic, kMetricsMagic, sizeof kMetricsMagic);
    header.identityHash = identityHash_;
    header.objectsLength = static_cast<std::uint32_t>(objects.size());
    header.lineCount = static_cast<std::uint32_t>(lines_.size());
    header.advanceCount = static_cast<std::uint32_t>(advanceCount);
    std::string bytes;
    bytes.reserve(sizeof header + objects.size() + lines_.size() * sizeof(LineRecord) +
                  advanceCount * sizeof(AdvanceRecord) + 8);
    append(bytes, header);
    bytes += objects;
    for (const auto& [pixelSize, metrics] : lines_)
        append(bytes, LineRecord{pixelSize, metrics.height, metrics.ascent});
    std::size_t n = 0;
    for (const auto& [key, advance] : advances_) {
        if (n++ == advanceCount) break;
        append(bytes, AdvanceRecord{static_cast<std::uint32_t>(key.first), key.second, advance});
    }
    // The hash is computed before it is appended, so it covers everything but itself, as
    // loadMetrics() expects.
    append(bytes, hashOf(bytes));
    const std::string path =
        (fs::path(folder_) / fmt::format("metrics-{:016x}.tm", hashOf(fontFile_))).string();
    if (!writeCacheFile(path, {bytes})) logDebug(fmt::format("text cache: {} could not be kept", path));
}

// Pixel size and font path go into the seed, so the same text at 24 and at 32 pixels gets two
// files.
std::string TextCache::runPath(std::string_view text, int pixelSize) const {
    const std::uint64_t seed = hashOf(fontFile_, static_cast<std::uint64_t>(pixelSize));
    return (fs::path(folder_) / fmt::format("{:016x}{}", hashOf(text, seed), kRunSuffix)).string();
}

bool TextCache::readRun(std::string_view text, int pixelSize, SDL_Surface** surface) {
    *surface = nullptr;
    if (folder_.empty() || !trusted()) return false;
    const std::string path = runPath(text, pixelSize);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;  // never kept: nothing to say
    RunHeader header{};
    struct stat info {};
    const char* refusal = nullptr;
    // The header is checked against the request before any pixels are allocated. Width and height
    // must both be zero or both not, and the file's size must match exactly: a 5-byte text of 100
    // x 30 pixels needs 40 + 5 + 12000 = 12045 bytes.
    if (::fstat(fd, &info) != 0 || !readExactly(fd, &header, sizeof header) ||
        std::memcmp(header.magic, kRunMagic, sizeof kRunMagic) != 0)
        refusal = "not kept by this version";
    else if (header.pixelSize != pixelSize || header.textLength != text.size())
        refusal = "another text's entry";
    else if (header.identityHash != identityHash_)
        refusal = "made with another font file or rasteriser";
    else if (header.width > kLargestSide || header.height > kLargestSide ||
             (header.width == 0) != (header.height == 0) ||
             static_cast<std::uint64_t>(info.st_size) !=
                 sizeof header + header.textLength + std::uint64_t{header.width} * 4 * header.height)
        refusal = "cut short or overlong";
    if (!refusal) {
        // Different texts can share a file name through their hash, so the stored text is compared
        // in full. Reading it also moves the file position on to the pixels.
        std::string named(header.textLength, '\0');
        if (!readExactly(fd, named.data(), named.size()) || named != text) refusal = "another text's entry";
    }
    bool found = false;
    if (!refusal && header.width == 0) {
        found = true;  // kept as drawing nothing
    } else if (!refusal) {
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(
            0, static_cast<int>(header.width), static_cast<int>(header.height), 32, SDL_PIXELFORMAT_ARGB8888);
        const std::size_t row = std::size_t{header.width} * 4;
        // The file's rows have no padding, so a single read can fill the surface only when its
        // rows have none either.
        if (pixels && static_cast<std::size_t>(pixels->pitch) == row) {
            if (!readExactly(fd, pixels->pixels, row * header.height))
                refusal = "cut short or overlong";
            else if (PictureCache::hash(pixels->pixels, row * header.height) != header.pixelHash)
                refusal = "its pixels are damaged";
            else
                found = true;
        }
        if (found)
            *surface = pixels;
        else if (pixels)
            SDL_FreeSurface(pixels);
    }
    // Sets the file's times to now.
    if (found) ::futimens(fd, nullptr);  // recently used: the last to go when the folder is trimmed
    ::close(fd);
    if (found) ++reused_;
    if (refusal) {
        ++refused_;
        const bool stale = std::strcmp(refusal, "made with another font file or rasteriser") == 0;
        logLine(stale ? LogLevel::Info : LogLevel::Warn,
                fmt::format("text cache: the run \"{}\" at {} px ({}) is not used: {}; drawn again", text,
                            pixelSize, path, refusal));
    }
    return found;
}

void TextCache::writeRun(std::string_view text, int pixelSize, SDL_Surface* surface) {
    if (folder_.empty() || !trusted()) return;
    // The pixels are read directly, so a surface that needs locking is not kept. The side limits
    // are those of readRun(), which would refuse anything larger.
    if (surface &&
        (surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface) || surface->w < 1 ||
         surface->h < 1 || static_cast<std::uint32_t>(surface->w) > kLargestSide ||
         static_cast<std::uint32_t>(surface->h) > kLargestSide))
        return;
    makeFolder();
    RunHeader header{};
    std::memcpy(header.magic, kRunMagic, sizeof kRunMagic);
    header.identityHash = identityHash_;
    header.pixelSize = pixelSize;
    header.textLength = static_cast<std::uint32_t>(text.size());
    std::string packed;
    // Copied row by row because the surface may pad its rows: at 101 pixels wide a row is 404
    // bytes, while the pitch may be larger. Without a surface the sizes stay 0 and no pixels
    // follow the text.
    if (surface) {
        header.width = static_cast<std::uint32_t>(surface->w);
        header.height = static_cast<std::uint32_t>(surface->h);
        const std::size_t row = std::size_t{header.width} * 4;
        packed.resize(row * header.height);
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(
                packed.data() + static_cast<std::size_t>(y) * row,
                static_cast<const char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                row);
    }
    header.pixelHash = PictureCache::hash(packed.data(), packed.size());
    std::string bytes;
    append(bytes, header);
    bytes += text;
    const std::string path = runPath(text, pixelSize);
    if (!writeCacheFile(path, {bytes, std::string_view(packed.data(), packed.size())})) {
        logDebug(fmt::format("text cache: {} could not be kept", path));
        return;
    }
    ++written_;
    writtenSinceTrim_ += bytes.size() + packed.size();
    // Trims after the first run written, which also deals with what earlier starts left, and then
    // each time more than a quarter of the limit has been added: 4 MiB at the default of 16 MiB.
    // This avoids going through the folder on every write, and the folder may exceed the limit in
    // between.
    if (!trimmed_ || writtenSinceTrim_ > limitBytes_ / 4) {
        trimmed_ = true;
        writtenSinceTrim_ = 0;
        PictureCache::trimFolder(folder_, kRunSuffix, limitBytes_);
    }
}

}  // namespace engine::sdl
