#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/Json.h"
#include "protocol/records/UserType.h"
#include "server/game/Content.h"
#include "server/game/Params.h"
#include "server/game/ServiceOptions.h"
#include "server/storage/Storage.h"

namespace server {

// Logins and tokens. Tokens are random, kept only as their SHA-256 and expire; the raw value exists
// only in the answer that hands it out.
class Accounts {
  public:
    Accounts(const Content& content, const ServiceOptions& options);

    struct Login {
        std::int64_t mid = 0;
        std::string token;
        bool created = false;
    };

    // A WeChat code; only local mode can accept one (each code stands for one player).
    Login login(Storage& storage, const Params& params, std::int64_t nowMs);
    // A stored token, or the desktop build's developer token (a login of the developer player).
    Login refresh(Storage& storage, const Params& params, std::int64_t nowMs);
    // The player a request's X-Token-Id belongs to, or none.
    std::optional<std::int64_t> authenticate(Storage& storage, const std::string& token, std::int64_t nowMs);
    // The same for a token already hashed with hashToken() (an empty hash: no token).
    static std::optional<std::int64_t> authenticateHashed(Storage& storage, const std::string& tokenHash,
                                                          std::int64_t nowMs);

    static std::string hashToken(const std::string& token);
    static std::string randomText(std::size_t length, std::string_view alphabet);

  private:
    // How a player starts, chosen once at creation.
    struct NewPlayer {
        protocol::UserType role = protocol::UserType::drawCash;
        bool tutorial = true;  // its first login is marked and its first crop ripens at once
    };
    // The player of an identity, created as `start` says on its first login.
    Login loginAs(Storage& storage, const std::string& identity, std::int64_t nowMs, NewPlayer start);
    std::string issueToken(Storage& storage, std::int64_t mid, std::int64_t nowMs);

    const Content& content_;
    const ServiceOptions& options_;
};

}  // namespace server
