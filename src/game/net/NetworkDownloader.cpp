/*
 * Streams one HTTP body into a file on disk, continuing a part left by an earlier attempt. The
 * constructor must run before the request is sent, because it adds the Range header and hooks two
 * callbacks into the spec. The headers fix the total size, then blocks are written and counted,
 * and CompleteContent or ManualDispose closes the file and tells the listeners. The callbacks hold
 * a bare `this`, so the object has to outlive the transfer.
 */
#include "game/net/NetworkDownloader.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace game {

NetworkDownloader::NetworkDownloader(std::string path, engine::HttpRequestSpec& request,
                                     std::function<double()> now)
    : Path(std::move(path)), now_(std::move(now)) {
    if (!now_)
        now_ = [] {
            engine::Engine* engine = engine::Engine::tryCurrent();
            return engine ? engine->time().time : 0.0;
        };
    engine::logDebug("[Download] DownloadHandlerFileRange start");
    std::error_code ec;
    const std::filesystem::path file(Path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (std::filesystem::exists(file, ec)) {
        const auto length = std::filesystem::file_size(file, ec);
        LocalFileSize = ec ? 0 : static_cast<std::int64_t>(length);
    }
    FileStream = std::fopen(Path.c_str(), "ab");
    if (!FileStream) engine::logWarn("[Download] cannot open " + Path + " for writing");
    CurFileSize = LocalFileSize;
    request.headers.push_back({"Range", "bytes=" + std::to_string(LocalFileSize) + "-"});
    request.onResponseStart = [this](int status, std::optional<std::int64_t> contentLength) {
        responseCode = status;
        // A server that ignores the range sends the whole file: appending it to the stored part would
        // make a broken package, so the part goes and the file starts over.
        if (status == 200 && LocalFileSize > 0) restartFromZero();
        // Runs after a possible restart, so the stored part counts only when it is kept: 300
        // stored bytes and a 206 with length 700 give a total of 1000, and a 200 with length 1000
        // also gives 1000, not 1300.
        ReceiveContentLengthHeader(
            contentLength && *contentLength > 0 ? static_cast<std::uint64_t>(*contentLength) : 0);
    };
    request.onReceive = [this](std::string_view chunk) { return ReceiveData(chunk.data(), chunk.size()); };
    engine::logDebug("[Download] DownloadHandlerFileRange end LocalFileSize " +
                     std::to_string(LocalFileSize));
}

void NetworkDownloader::restartFromZero() {
    engine::logDebug("[Download] whole file sent instead of the range; starting over");
    if (FileStream) std::fclose(FileStream);
    FileStream = std::fopen(Path.c_str(), "wb");
    LocalFileSize = 0;
    CurFileSize = 0;
}

NetworkDownloader::~NetworkDownloader() {
    engine::logDebug("[Download] ~DownloadHandlerFileRange()");
    Clean();
}

float NetworkDownloader::Speed() const {
    // Scaling by 100 before the cut keeps two decimals: 1700 bytes per second are 1.6601 KB, shown
    // as 1.66.
    return std::trunc(DownloadSpeed / 1024.f * 100.f) / 100.f;
}

float NetworkDownloader::DownloadProgress() const {
    if (TotalFileSize == 0) return 0;
    return static_cast<float>(static_cast<double>(CurFileSize) / static_cast<double>(TotalFileSize));
}

void NetworkDownloader::ReceiveContentLengthHeader(std::uint64_t contentLength) {
    TotalFileSize = static_cast<std::int64_t>(contentLength) + LocalFileSize;
    LastTime = static_cast<float>(now_());
    // Starting from the current size keeps bytes of an earlier attempt out of the first speed
    // figure.
    LastDataSize = static_cast<float>(CurFileSize);
    for (auto& handler : StartDownloadEvent)
        if (handler) handler();
}

bool NetworkDownloader::ReceiveData(const char* data, std::size_t dataLength) {
    // Clean nulls the stream, so late blocks are refused here, and the body of an error status
    // stays out of the target file.
    if (!data || dataLength == 0 || !FileStream || responseCode >= 400) {
        engine::logDebug(
            fmt::format("[Download] ReceiveData return false: data: {} length: {} responseCode: {}",
                        data ? "bytes" : "null", dataLength, responseCode));
        return false;
    }
    if (std::fwrite(data, 1, dataLength, FileStream) != dataLength) {
        engine::logWarn("[Download] write to " + Path + " failed");
        return false;
    }
    CurFileSize += static_cast<std::int64_t>(dataLength);
    const float now = static_cast<float>(now_());
    if (now - LastTime >= 1.f) {
        // Measured over windows of at least a second and held in between: 3,000,000 bytes in 1.5
        // seconds give 2,000,000 bytes per second.
        DownloadSpeed = (static_cast<float>(CurFileSize) - LastDataSize) / (now - LastTime);
        LastTime = now;
        LastDataSize = static_cast<float>(CurFileSize);
    }
    for (auto& handler : DownloadedSizeUpdateEvent)
        if (handler) handler(DownloadProgress(), *this);
    return true;
}

void NetworkDownloader::CompleteContent() {
    engine::logDebug("[Download] CompleteContent()");
    // The file is flushed and closed before the handlers get its path, so they can open it
    // complete.
    Clean();
    for (auto& handler : DownloadedCompletion)
        if (handler) handler(Path);
}

void NetworkDownloader::ManualDispose(int code) {
    engine::logDebug("[Download] ManualDispose()");
    // Other codes only release the file; the download routine passes 0 after a success.
    if (code == kFailureCode)
        for (auto& handler : DownloadedFailure)
            if (handler) handler();
    Clean();
}

void NetworkDownloader::Dispose() {
    engine::logDebug("[Download] Dispose()");
    Clean();
}

void NetworkDownloader::Clean() {
    engine::logDebug("[Download] Clean()");
    DownloadSpeed = 0;
    if (FileStream) {
        std::fflush(FileStream);
        std::fclose(FileStream);
        // The null makes a second call harmless: CompleteContent, ManualDispose and the destructor
        // may all come through here for one download.
        FileStream = nullptr;
    }
}

}  // namespace game
