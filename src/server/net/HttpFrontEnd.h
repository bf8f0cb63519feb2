#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "server/game/GameService.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

struct FrontEndOptions {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
    std::string signKey;
    std::filesystem::path installerDir;  // served under /download with HTTP ranges; empty serves none
    std::chrono::seconds dateWindow{600};
    std::size_t maxBodyBytes = 64 * 1024;
    int threads = 4;
};

// HTTPS for the three services on one port: the game API at its paths, the log service under
// "/logs/auth", the A/B-test service at its paths with or without "/ab-test", an unsigned "/health" and
// the installer downloads. Every signed request is checked before the rules see it.
class HttpFrontEnd {
  public:
    HttpFrontEnd(GameService& service, FrontEndOptions options);
    ~HttpFrontEnd();
    HttpFrontEnd(const HttpFrontEnd&) = delete;
    HttpFrontEnd& operator=(const HttpFrontEnd&) = delete;

    // Binds to host:port (0 picks a free port) and returns the port; throws std::runtime_error.
    int bind(const std::string& host, int port);
    // Serves until stop(); returns once the listener is closed.
    void run();
    void stop();

    // The whole handling of one POST, without sockets; used by the HTTP handler and by tests.
    struct Answer {
        int status = 200;
        std::string body;
    };
    Answer handlePost(const std::string& path, const std::string& body,
                      const std::function<std::optional<std::string>(std::string_view)>& header);

  private:
    GameService& service_;
    FrontEndOptions options_;
    std::unique_ptr<httplib::SSLServer> http_;
};

}  // namespace server
