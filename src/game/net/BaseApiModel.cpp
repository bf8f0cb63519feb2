/*
 * Supplies the default host, headers and parameters of a request, encodes its body and signs it.
 * The text from bodyText has to be passed to authHeaders and sent unchanged, because the signature
 * covers those exact bytes.
 */
#include "game/net/BaseApiModel.h"

#include <chrono>

#include "engine/app/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"

namespace game {

std::string BaseApiModel::domain() const {
    engine::Engine* engine = engine::Engine::tryCurrent();
    return engine ? engine->settings().get("ab_host") : std::string();
}

protocol::HeaderList BaseApiModel::headers() const {
    return {{"Content-Type", std::string(protocol::kPlainContentType)}, {"Accept", "application/json"}};
}

protocol::Json BaseApiModel::commonParams() const {
    protocol::Json params = protocol::Json::object();
    params[""] = "";
    return params;
}

std::string BaseApiModel::bodyText() const {
    const protocol::Json* dict = paramDict();
    return protocol::encodeBody(dict ? *dict : protocol::Json());
}

protocol::HeaderList BaseApiModel::authHeaders(std::string_view body) const {
    engine::Engine* engine = engine::Engine::tryCurrent();
    // The key, the clock and the random source come from the engine, so without one there are no
    // signature headers at all.
    if (!engine) {
        engine::logError("request signed without a running engine");
        return {};
    }
    const std::string key = engine->settings().get("sign_key");
    // An empty key only causes a warning; the headers are still built with it.
    if (key.empty()) engine::logWarn("no signing key set (sign_key): the server will refuse the request");
    const auto now = protocol::Clock::time_point(std::chrono::milliseconds(engine->clock().nowMillis()));
    const std::string trace = protocol::traceIdFromValue(engine->random().nextInt32());
    return protocol::signatureHeaders(key, body, now, trace);
}

}  // namespace game
