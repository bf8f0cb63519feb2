#include "game/platform/DesktopNativeLayer.h"

#include <filesystem>
#include <fstream>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/native/NativeInbox.h"
#include "game/platform/ChannelRespModel.h"
#include "protocol/records/Record.h"

namespace game {

namespace {
// A desktop run can last for hours; the oldest calls go once this many are kept.
constexpr std::size_t kKeptCalls = 4096;
}  // namespace

void DesktopNativeLayer::call(const std::string& method, const std::vector<engine::NativeArg>& args) {
    engine::NativeCall made{method, args};
    engine::logDebug("native: " + engine::describeNativeCall(made));
    if (calls_.size() >= kKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + kKeptCalls / 2);
    calls_.push_back(std::move(made));
    if (method == "WeChatLogin")
        answerWeChatLogin();
    else
        ads_.handle(method, args);
}

namespace {

constexpr std::string_view kCodePrefix = "desktop-";

// A kept code is the prefix and 32 lowercase hexadecimal digits.
// Out of line: GCC 12 otherwise reads the length check as a bound and warns about the copy of a kept code.
[[gnu::noinline]] bool wellFormed(std::string_view code) {
    if (code.size() != kCodePrefix.size() + 32 || code.substr(0, kCodePrefix.size()) != kCodePrefix)
        return false;
    return code.substr(kCodePrefix.size()).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string freshCode() {
    std::string code(kCodePrefix);
    for (unsigned char byte : engine::randomBytes(16)) {
        static constexpr std::string_view digits = "0123456789abcdef";
        code.push_back(digits[byte >> 4]);
        code.push_back(digits[byte & 0x0F]);
    }
    return code;
}

}  // namespace

std::string DesktopNativeLayer::weChatCode(const std::string& dataDir) {
    if (dataDir.empty()) return {};
    const std::filesystem::path file = std::filesystem::path(dataDir) / "wechat_code";
    std::string kept;
    if (std::ifstream in(file); in) std::getline(in, kept);
    if (wellFormed(kept)) return kept;
    if (!kept.empty()) engine::logWarn("the kept WeChat code is damaged: this folder becomes a new player");
    const std::string code = freshCode();
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    std::ofstream out(file, std::ios::trunc);
    out << code << "\n";
    if (!out) {
        engine::logError("cannot keep the WeChat code in " + file.string());
        return {};
    }
    return code;
}

void DesktopNativeLayer::answerWeChatLogin() {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (!engine) return;
    // The phone asks the player in WeChat first; here the authorisation is granted at once.
    const std::string code = weChatCode(engine->app().dataDir);
    ChannelRespModel answer(code.empty() ? -1 : 0, code, code.empty() ? "no code" : "",
                            PlatformChannelType::WeChatLogin, 0);
    engine->nativeInbox().post({"Global", "channelCallback", protocol::writeRecord(answer)});
}

}  // namespace game
