#include "game/platform/KeloConfigs.h"

#include "protocol/records/RecordJson.h"

namespace game {

void to_json(protocol::Json& j, const KeloTDConfig& r) {
    j = protocol::Json::object();
    j["appName"] = r.appName;
    j["partner"] = r.partner;
}

void to_json(protocol::Json& j, const KeloShareConfig& r) {
    j = protocol::Json::object();
    j["type"] = r.type;
    j["scene"] = r.scene;
    j["title"] = r.title;
    j["text"] = r.text;
    j["descr"] = r.descr;
    j["url"] = r.url;
}

void to_json(protocol::Json& j, const KeloGMoreConfig& r) {
    j = protocol::Json::object();
    j["appId"] = r.appId;
    j["appName"] = r.appName;
    j["isDebug"] = r.isDebug;
}

void to_json(protocol::Json& j, const KeloAdConfig& r) {
    j = protocol::Json::object();
    j["adUnitId"] = r.adUnitId;
    j["orientation"] = static_cast<int>(r.orientation);
    j["name"] = r.name;
    j["amount"] = r.amount;
    j["width"] = r.width;
    j["height"] = r.height;
    j["userId"] = r.userId;
    j["muted"] = r.muted;
    j["bidNotify"] = r.bidNotify;
    // The protocol's float type is single precision; a volume is a small fraction where that is exact enough.
    j["volume"] = static_cast<float>(r.volume);
    j["adType"] = static_cast<int>(r.adType);
    j["playNext"] = r.playNext;
    j["methodType"] = static_cast<int>(r.methodType);
}

}  // namespace game
