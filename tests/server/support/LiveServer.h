#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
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
#include "server/storage/Store.h"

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
    // `tune` adjusts the front end's limits (tests shorten its deadlines); `database` is the --database
    // value (empty: the folder's SQLite file).
    explicit LiveServer(const std::filesystem::path& dataDir,
                        const std::function<void(FrontEndOptions&)>& tune = {},
                        const std::string& database = {});
    ~LiveServer();
    // Stops the front end and waits until it has returned; the destructor does it otherwise.
    void stop();

    int port() const { return port_; }
    const DataFolder& folder() const { return folder_; }
    Store& store() { return *store_; }
    GameService& service() { return *service_; }

    // Holds up every request's rules for as long as the object lives, as a slow disk would: a
    // transaction that waits stands in the SQLite store's only writer, and every request queues behind
    // it.
    class RulesHold {
      public:
        explicit RulesHold(Store& store);
        ~RulesHold();
        RulesHold(const RulesHold&) = delete;
        RulesHold& operator=(const RulesHold&) = delete;

      private:
        std::mutex mutex_;
        std::condition_variable changed_;
        bool holding_ = false;
        bool released_ = false;
        std::thread thread_;
    };
    std::unique_ptr<RulesHold> holdRules() { return std::make_unique<RulesHold>(*store_); }

  private:
    DataFolder folder_;
    std::unique_ptr<Store> store_;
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
