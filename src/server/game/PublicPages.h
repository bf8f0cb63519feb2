#pragma once
// The unsigned GET pages the local server serves beside the API: each player's generated avatar, the
// user agreement and the privacy policy. Kept apart from the HTTP front end so any front end answers
// them the same way.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct PublicPage {
    std::string contentType;
    std::string body;
};

class PublicPages {
  public:
    static constexpr std::string_view kAgreementPath = "/agreement.html";
    static constexpr std::string_view kPolicyPath = "/policy.html";

    // The page at `path`, or none. Only paths of the exact forms below are answered, so nothing a
    // visitor sends reaches a file name or the page text.
    static std::optional<PublicPage> get(std::string_view path);
    // "/avatar/<mid>.png": the player's picture.
    static std::string avatarPath(std::int64_t mid);
    // A 128 × 128 PNG: a farmer's head in colours chosen by the player id, the same on every call.
    static std::string avatarPng(std::int64_t mid);

    PublicPages() = delete;
};

}  // namespace server
