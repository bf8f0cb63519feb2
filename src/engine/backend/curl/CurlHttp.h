#pragma once
// The HTTP transport of the desktop client on libcurl: one multi handle, pumped once per frame from the
// engine loop, no thread of its own (libcurl itself is loaded on one, see CurlLibrary). Every callback of a
// request runs inside poll(). A streamed body reaches its receiver at most one receive block (1 MiB) a poll,
// so a large download spreads over frames and a page can stop it between blocks. TLS peer and host checks
// always stay on; a CA file lets the client trust the local server's own certificate.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/http/HttpTransport.h"

namespace engine {

struct CurlLibrary;

struct CurlOptions {
    std::string caFile;  // PEM bundle to trust instead of the system's; empty: the system's
    // A transfer with no overall time-out (timeoutSeconds 0, downloads) ends when fewer than this many
    // bytes per second arrive for `stallSeconds`.
    long stallBytesPerSecond = 1;
    long stallSeconds = 30;
    long connectTimeoutSeconds = 10;
    // Connections kept open to one host; further transfers wait in the multi handle and reuse them. A
    // burst of calls then never opens more connections than a small server has threads to serve.
    long maxHostConnections = 6;
    // The file names libcurl is opened by, tried in order: the versioned one of a Linux system (libcurl 7
    // and 8 alike), the plain one of an app bundle.
    std::vector<std::string> libraryNames = {"libcurl.so.4", "libcurl.so"};
    // Whether the first request starts opening the library. A program that would rather choose the
    // moment (the desktop client, once its first frame is out) turns this off and calls
    // CurlHttp::openLibrary(); until then requests wait.
    bool openAtFirstRequest = true;
};

class CurlHttp : public HttpTransport {
  public:
    explicit CurlHttp(CurlOptions options = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    std::shared_ptr<HttpRequest> send(HttpRequestSpec requestSpec) override;
    // Starts opening libcurl on a thread of its own (once a process for the given names). While the
    // dynamic loader maps it, any other thread that starts a thread or opens a library waits for the
    // loader too: a program starts it where that costs least.
    static void openLibrary(const CurlOptions& options = {});
    void poll() override;

    // Transfers asked for and not yet finished.
    std::size_t inFlight() const { return transfers_.size() + waiting_.size(); }

    class Transfer;

  private:
    friend class Transfer;
    bool haveLibrary();
    void start(const std::shared_ptr<Transfer>& transfer);
    void finish(Transfer& transfer, std::string error);
    void detach(Transfer& transfer);
    static void closed(Transfer& transfer);

    CurlOptions options_;
    const CurlLibrary* lib_ = nullptr;  // once the first transfer starts
    bool libraryFailed_ = false;
    std::string libraryError_;  // why it failed, for every request refused for it
    void* multi_ = nullptr;     // CURLM*
    bool polling_ = false;
    std::unordered_map<void*, std::shared_ptr<Transfer>> transfers_;  // by easy handle
    std::vector<std::shared_ptr<Transfer>> waiting_;  // sent while the library was loading, in order
};

}  // namespace engine
