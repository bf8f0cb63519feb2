#include "game/platform/KeloConfigs.h"

#include "protocol/records/RecordJson.h"

namespace game {

// These records only travel to the native layer, so their field lists are only ever written.
namespace {
constexpr auto kTDFields = [](auto& r, auto& map) {
    map("appName", r.appName);
    map("partner", r.partner);
};

constexpr auto kShareFields = [](auto& r, auto& map) {
    map("type", r.type);
    map("scene", r.scene);
    map("title", r.title);
    map("text", r.text);
    map("descr", r.descr);
    map("url", r.url);
};

constexpr auto kGMoreFields = [](auto& r, auto& map) {
    map("appId", r.appId);
    map("appName", r.appName);
    map("isDebug", r.isDebug);
};

constexpr auto kAdFields = [](auto& r, auto& map) {
    map("adUnitId", r.adUnitId);
    map("orientation", r.orientation);
    map("name", r.name);
    map("amount", r.amount);
    map("width", r.width);
    map("height", r.height);
    map("userId", r.userId);
    map("muted", r.muted);
    map("bidNotify", r.bidNotify);
    // The protocol's float type is single precision; a volume is a small fraction where that is exact enough.
    map("volume", static_cast<float>(r.volume));
    map("adType", r.adType);
    map("playNext", r.playNext);
    map("methodType", r.methodType);
};
}  // namespace

void to_json(protocol::Json& j, const KeloTDConfig& r) {
    protocol::writeFields(j, r, kTDFields);
}

void to_json(protocol::Json& j, const KeloShareConfig& r) {
    protocol::writeFields(j, r, kShareFields);
}

void to_json(protocol::Json& j, const KeloGMoreConfig& r) {
    protocol::writeFields(j, r, kGMoreFields);
}

void to_json(protocol::Json& j, const KeloAdConfig& r) {
    protocol::writeFields(j, r, kAdFields);
}

}  // namespace game
