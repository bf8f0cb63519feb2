#pragma once

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "protocol/Json.h"
#include "protocol/wire/ApiType.h"
#include "protocol/wire/NetResponseData.h"
#include "server/game/Content.h"
#include "server/game/GameService.h"
#include "server/net/HttpFrontEnd.h"
#include "server/setup/DataFolder.h"
#include "server/storage/Database.h"
#include "server/storage/Storage.h"

namespace server::testing {

// A fresh temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The real HTTPS front end and rules on a temporary data folder, listening on 127.0.0.1 at a free
// port until the object goes.
class LiveServer {
  public:
    // `tune` adjusts the front end's limits (tests shorten its deadlines).
    explicit LiveServer(const std::filesystem::path& dataDir,
                        const std::function<void(FrontEndOptions&)>& tune = {});
    ~LiveServer();
    // Stops the front end and waits until it has returned; the destructor does it otherwise.
    void stop();

    int port() const { return port_; }
    const DataFolder& folder() const { return folder_; }
    Storage& storage() { return *storage_; }
    GameService& service() { return *service_; }

  private:
    DataFolder folder_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<GameService> service_;
    std::unique_ptr<HttpFrontEnd> front_;
    std::thread thread_;
    int port_ = 0;
};

// What the client sends: the body as the shared encoder writes it, the signature headers in their
// order, the plain content type and the login token. Each part can be spoiled for a test.
struct SignedCall {
    std::string path;
    protocol::Json params = protocol::Json::object();
    std::string token;
    std::string key;
    std::chrono::system_clock::time_point date = std::chrono::system_clock::now();
    std::string trace;                // empty: a fresh random one
    std::optional<std::string> body;  // sent instead of the encoded params (signature still over params)
    std::optional<std::string> signedBody;  // signed instead of what is sent
};

class SignedClient {
  public:
    SignedClient(int port, const std::filesystem::path& caFile, std::string key);

    struct Reply {
        int status = 0;
        protocol::NetResponseData envelope;
        std::string body;
    };
    Reply send(SignedCall call);
    // A call of a catalogue operation with the client's key and token.
    Reply call(protocol::ApiType api, protocol::Json params = protocol::Json::object());
    httplib::SSLClient& http() { return http_; }

    std::string token;
    std::string lastTrace;

  private:
    httplib::SSLClient http_;
    std::string key_;
};

}  // namespace server::testing
