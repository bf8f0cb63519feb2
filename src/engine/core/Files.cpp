/*
 * Replaces whole files by writing a temporary one in the same folder and renaming it over the
 * target, and reads files back. writeFile syncs the data before the rename and the folder after
 * it, while writeCacheFile does neither. Both go through writeAll, and both remove their temporary
 * file when a later step fails.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One write may take only part of the data: if 5000 of 8192 bytes go out, the loop goes on with
// the other 3192. A size of 0 succeeds without a call.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The process id and a random number keep writers apart; should a name still exist, O_EXCL makes
// the open fail instead of overwriting that file.
std::string temporaryName(const fs::path& target) {
    static std::mt19937_64 names{std::random_device{}()};
    return target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(names() % 1000000007u);
}

// Makes the rename itself survive a power cut; a failure here is not worth failing the write for.
void syncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const fs::path folder = path.parent_path();
    std::error_code error;
    if (!folder.empty()) fs::create_directories(folder, error);
    if (error) {
        logf(LogLevel::Warn, "cannot create folder {}: {}", folder.string(), error.message());
        return false;
    }
    const fs::path temporary = folder / temporaryName(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        logf(LogLevel::Warn, "cannot write {}: {}", path.string(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // an incomplete file.
    const bool written = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close may change errno, so the reason a write or sync failed is kept first.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        logf(LogLevel::Warn, "cannot write {}: {}", path.string(),
             std::strerror(written ? errno : savedErrno));
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, path, error);
    if (error) {
        logf(LogLevel::Warn, "cannot replace {}: {}", path.string(), error.message());
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    syncFolder(folder);
    return true;
}

bool writeFile(const fs::path& path, std::string_view bytes) {
    return writeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> readFile(const fs::path& path) {
    std::error_code error;
    // A missing file or a folder gives nullopt without a warning.
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Reaching the end does not set bad, so an empty file returns an empty vector, not nullopt.
    if (file.bad()) {
        logf(LogLevel::Warn, "cannot read {}", path.string());
        return std::nullopt;
    }
    return bytes;
}

bool writeCacheFile(const std::string& path, std::initializer_list<std::string_view> pieces) {
    // The name is the same for each write of this path by this process, so a leftover is unlinked
    // first; otherwise O_EXCL would refuse to create it.
    const std::string temporary = fmt::format("{}.{}.tmp", path, ::getpid());
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (std::string_view piece : pieces)
        ok = ok && writeAll(fd, reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
    // close stands first so that the descriptor is released even when a piece failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool readExactly(int fd, void* data, std::size_t length) {
    auto* at = static_cast<char*>(data);
    while (length > 0) {
        const ssize_t n = ::read(fd, at, length);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended early; the bytes read so far stay in data.
        if (n <= 0) return false;
        at += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace engine
