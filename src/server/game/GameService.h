#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/Json.h"
#include "protocol/wire/ApiType.h"
#include "protocol/wire/NetResponseData.h"
#include "server/game/Accounts.h"
#include "server/game/Content.h"
#include "server/game/PlayerTurn.h"
#include "server/game/ServiceOptions.h"
#include "server/storage/Store.h"

namespace server {

// One request that passed the transport checks (size, JSON, signature): what the rules decide on.
struct ServiceRequest {
    protocol::ApiType api = protocol::ApiType::login;
    protocol::Json params = protocol::Json::object();
    std::string token;
    // The signed trace id and date; a pair this signer sent before is a replay. Empty skips the check
    // (rule tests).
    std::string trace;
    std::string date;
};

// The authoritative game: every request runs in one transaction of the store, and its answer exists only
// once that transaction is committed. handle() may be called from any number of threads at once; the
// store runs one player's requests one after another and different players' side by side.
class GameService {
  public:
    GameService(Store& store, const Content& content, ServiceOptions options);

    protocol::NetResponseData handle(const ServiceRequest& request);
    // The same without waiting where the store allows it: `reply` gets the answer once its transaction
    // is committed, possibly on the store's thread. False (and `reply` never called) when the store is too
    // busy to take the request on.
    bool handleAsync(ServiceRequest request, std::function<void(protocol::NetResponseData)> reply);

    // The ad network's server-to-server report of a play it verified, signed with its own key: the
    // only thing that makes a video payable. Answers an HTTP status and a small JSON body; a repeated
    // report of the same transaction is accepted again and records nothing new.
    struct AdNetworkAnswer {
        int status = 200;
        std::string body;
    };
    AdNetworkAnswer adNetworkReport(const std::string& body, const std::string& signature);

    // Known only once the port is bound (call before serving): share links and the installer link point
    // at it.
    void setPublicBase(const std::string& baseUrl);
    // Makes this process's installer the one every process announces when it is newer than what the
    // database holds (call once at start).
    void publishInstaller();

    std::int64_t now() const;
    const ServiceOptions& options() const { return options_; }
    const Content& content() const { return content_; }
    Store& store() { return store_; }

  private:
    struct Outcome;
    static protocol::NetResponseData answerOf(std::string_view name, Outcome& outcome,
                                              std::exception_ptr error);
    // `tokenHash` is the request's token hashed (empty without one), worked out before the transaction.
    protocol::Json dispatch(Storage& storage, const ServiceRequest& request, const std::string& tokenHash,
                            std::int64_t nowMs);
    protocol::Json clientConfig(bool gameClock) const;
    // The announced installer: the newest of all processes', its download link on this server unless it
    // names one.
    protocol::Json versionInfo(Storage& storage) const;
    // The agreement and policy links of the content; a path is a page of this server.
    protocol::Json userAgreement() const;
    protocol::Json answerLogin(Storage& storage, const Accounts::Login& login, std::int64_t nowMs);
    protocol::Json storeEvents(Storage& storage, std::int64_t mid, const protocol::Json& report,
                               std::int64_t nowMs);
    PlayerTurn loadTurn(Storage& storage, std::int64_t mid, std::int64_t nowMs);
    void save(PlayerTurn& turn);
    void houseKeeping(std::int64_t nowMs);

    Store& store_;
    const Content& content_;
    ServiceOptions options_;
    Accounts accounts_;
    std::atomic<std::uint64_t> handled_ = 0;
};

}  // namespace server
