#pragma once
// The streaming receiver of a download: appends each block straight to the target file, measures
// progress and speed, and reports start, progress, completion and failure. A partial file from an
// earlier attempt is continued with a Range request from its length.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http/HttpRequest.h"

namespace game {

class NetworkDownloader {
  public:
    // The HTTP client fills a receive buffer of this size block by block.
    static constexpr std::size_t kReceiveBufferBytes = 1048576;
    static constexpr int kFailureCode = -1001;

    std::vector<std::function<void()>> StartDownloadEvent;
    std::vector<std::function<void(float, NetworkDownloader&)>> DownloadedSizeUpdateEvent;
    std::vector<std::function<void(const std::string&)>> DownloadedCompletion;
    std::vector<std::function<void()>> DownloadedFailure;

    std::string Path;
    std::FILE* FileStream = nullptr;
    std::shared_ptr<engine::HttpRequest> webRequest;
    std::int64_t LocalFileSize = 0;
    std::int64_t TotalFileSize = 0;
    std::int64_t CurFileSize = 0;
    float LastTime = 0;
    float LastDataSize = 0;
    float DownloadSpeed = 0;

    // Opens `path` for appending and asks `request` for the bytes from the file's length on. `now`
    // gives game time in seconds (the engine's when absent).
    NetworkDownloader(std::string path, engine::HttpRequestSpec& request, std::function<double()> now = {});
    ~NetworkDownloader();
    NetworkDownloader(const NetworkDownloader&) = delete;
    NetworkDownloader& operator=(const NetworkDownloader&) = delete;

    // KB per second, truncated to two decimals.
    float Speed() const;
    std::int64_t FileSize() const { return TotalFileSize; }
    float DownloadProgress() const;

    void ReceiveContentLengthHeader(std::uint64_t contentLength);
    // False refuses the block, which aborts the transfer.
    bool ReceiveData(const char* data, std::size_t dataLength);
    void CompleteContent();
    float GetProgress() const { return DownloadProgress(); }
    // The body is never kept in memory.
    std::optional<std::string> GetData() const { return std::nullopt; }
    std::optional<std::string> GetText() const { return std::nullopt; }
    void ManualDispose(int code);
    void Dispose();
    void Clean();

    // The HTTP status that arrived with the headers (0 before).
    int responseCode = 0;

  private:
    void restartFromZero();
    std::function<double()> now_;
};

}  // namespace game
