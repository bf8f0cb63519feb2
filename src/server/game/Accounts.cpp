/*
 * Turns a login into a player and a token, and a token back into a player id. login and the
 * developer branch of refresh meet in loginAs, which finds or creates the player for an identity
 * string; an ordinary refresh authenticates the old token and issues a new one. Tokens are stored
 * and looked up by their SHA-256 hash, and the plain text goes out once, in the result. The caller
 * supplies the storage and the current time for each call.
 */
#include "server/game/Accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "server/game/ApiError.h"
#include "server/game/Market.h"
#include "server/game/PlayerTurn.h"
#include "server/game/Tutorial.h"

namespace server {

using protocol::ErrorCode;

namespace {

// Serves both as the alphabet for random tokens and as the digit table in hashToken, so its order
// matters.
constexpr std::string_view kHex = "0123456789abcdef";
constexpr std::string_view kCodeAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

Accounts::Accounts(const Content& content, const ServiceOptions& options)
    : content_(content), options_(options) {}

std::string Accounts::randomText(std::size_t length, std::string_view alphabet) {
    std::string out;
    out.reserve(length);
    // Rejection sampling keeps every character equally likely.
    const unsigned limit = 256 - (256 % alphabet.size());
    while (out.size() < length) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1) throw std::runtime_error("no random bytes");
        if (byte >= limit) continue;
        out.push_back(alphabet[byte % alphabet.size()]);
    }
    return out;
}

std::string Accounts::hashToken(const std::string& token) {
    // Fetched once: OpenSSL 3 looks an implicitly named digest up again on every use.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!sha256 || EVP_Digest(token.data(), token.size(), digest, &length, sha256, nullptr) != 1)
        throw std::runtime_error("sha256 failed");
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        // High half first: byte 0x3F becomes "3f". A SHA-256 digest of 32 bytes gives 64
        // characters.
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

std::string Accounts::issueToken(Storage& storage, std::int64_t mid, std::int64_t nowMs) {
    const std::string token = randomText(48, kHex);
    // The cast comes before the multiplication because 30 days is already 2592000000 ms, more than
    // a 32-bit int holds.
    const std::int64_t expires = nowMs + static_cast<std::int64_t>(content_.rules().tokenDays) * 86400000;
    storage.storeToken(hashToken(token), mid, expires);
    return token;
}

Accounts::Login Accounts::loginAs(Storage& storage, const std::string& identity, std::int64_t nowMs,
                                  NewPlayer start) {
    Login result;
    // A known identity keeps its stored state, and `start` is ignored for it.
    if (const auto mid = storage.findPlayerByCode(identity)) {
        result.mid = *mid;
    } else {
        std::string code;
        // Draws again until no player holds the invite code.
        do {
            code = randomText(8, kCodeAlphabet);
        } while (storage.findPlayerByInviteCode(code));
        // The row is created first because the id it returns goes into the state and the default
        // nickname.
        result.mid = storage.createPlayer(identity, code, nowMs);
        result.created = true;
        PlayerTurn turn{storage, content_, options_, PlayerState{}, nowMs, 0};
        turn.state.mid = result.mid;
        turn.state.role = static_cast<int>(start.role);
        turn.state.tutorial = false;
        turn.state.firstLoginShown = !start.tutorial;
        turn.state.inviteCode = code;
        turn.state.nick = "菜农" + std::to_string(result.mid);
        turn.state.createdMs = nowMs;
        Market::initialise(turn);
        if (start.tutorial) Tutorial::arm(turn, "start");
        // Saved last, so that what the market and tutorial set-up changed in `turn.state` is
        // stored with the rest.
        storage.savePlayer(turn.state);
    }
    result.token = issueToken(storage, result.mid, nowMs);
    return result;
}

Accounts::Login Accounts::login(Storage& storage, const Params& params, std::int64_t nowMs) {
    params.optionalText("uid", 256);
    const std::string code = params.text("code", 512);
    if (code.empty()) throw ApiError(ErrorCode::WxAuthErr, "empty WeChat code", "微信登录失败");
    // Nothing here checks a code with WeChat, so outside local mode every code is refused. In
    // local mode the code itself becomes the identity, and the same code leads to the same player.
    if (!options_.localMode)
        throw ApiError(ErrorCode::WxAuthErr, "WeChat codes cannot be verified here", "微信登录暂不可用");
    // The prefix keeps identities apart: no code can produce "dev:developer".
    return loginAs(storage, "wx:" + code, nowMs, NewPlayer{});
}

Accounts::Login Accounts::refresh(Storage& storage, const Params& params, std::int64_t nowMs) {
    const std::string token = params.text("token", 512);
    // The developer token ships with desktop builds, so it is a login only where codes are not verified
    // either.
    const auto& dev = options_.devToken;
    // An empty developer token switches this branch off. The sizes are compared first because
    // CRYPTO_memcmp reads dev.size() bytes from both sides; its running time does not depend on
    // where they differ.
    if (options_.localMode && !dev.empty() && token.size() == dev.size() &&
        CRYPTO_memcmp(token.data(), dev.data(), dev.size()) == 0)
        // The developer starts as a normal player past the tutorial, so a desktop session plays the
        // market at once; the developer switches change its role and replay the tutorial (which puts
        // the server's tutorial rules back). Both are only chosen at creation, so a stored developer
        // keeps whatever it was switched to.
        return loginAs(storage, "dev:developer", nowMs, NewPlayer{protocol::UserType::normal, false});
    const auto mid = authenticate(storage, token, nowMs);
    if (!mid) throw ApiError(ErrorCode::TokenInvalid, "unknown or expired token", "登录失效，请重新登录");
    Login result;
    result.mid = *mid;
    result.token = issueToken(storage, *mid, nowMs);
    return result;
}

std::optional<std::int64_t> Accounts::authenticate(Storage& storage, const std::string& token,
                                                   std::int64_t nowMs) {
    // Needed before hashing, since the hash of an empty token is not empty and would pass the
    // check in authenticateHashed.
    if (token.empty()) return std::nullopt;
    return authenticateHashed(storage, hashToken(token), nowMs);
}

std::optional<std::int64_t> Accounts::authenticateHashed(Storage& storage, const std::string& tokenHash,
                                                         std::int64_t nowMs) {
    if (tokenHash.empty()) return std::nullopt;
    // The current time goes along so that the lookup can judge the expiry stored by issueToken.
    return storage.lookupToken(tokenHash, nowMs);
}

}  // namespace server
