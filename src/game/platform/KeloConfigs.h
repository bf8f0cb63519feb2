/*
 * Turns the settings of the share, anti-fraud and advertising calls into plain value records that
 * can be written as JSON. A caller fills a record through its full constructor, and to_json writes
 * its fields out for a native call. Nothing here reads a record back from JSON.
 */
#pragma once
// Configuration records handed to the native SDK wrappers as JSON, members in this order.
#include <string>
#include <string_view>

#include "game/platform/AdTypes.h"
#include "game/platform/PlatformChannelType.h"
#include "protocol/Json.h"

namespace game {

// The default constructor is spelled out because declaring the two-argument one removes the
// implicit one. KeloTDConfig("a", "b") is written as an object with appName "a" and partner "b".
struct KeloTDConfig {
    static constexpr std::string_view recordName = "KeloTDConfig";
    std::string appName;
    std::string partner;

    KeloTDConfig() = default;
    KeloTDConfig(std::string appName, std::string partner)
        : appName(std::move(appName)), partner(std::move(partner)) {}
};

struct KeloShareConfig {
    static constexpr std::string_view recordName = "KeloShareConfig";
    int type = 0;
    int scene = 0;
    std::string title;
    std::string text;
    std::string descr;
    std::string url;

    KeloShareConfig() = default;
    // The parameter desc fills the member descr, and descr is also the key written to the JSON.
    KeloShareConfig(int type, int scene, std::string title, std::string text, std::string desc,
                    std::string url)
        : type(type),
          scene(scene),
          title(std::move(title)),
          text(std::move(text)),
          descr(std::move(desc)),
          url(std::move(url)) {}
};

struct KeloGMoreConfig {
    static constexpr std::string_view recordName = "KeloGMoreConfig";
    std::string appId;
    std::string appName;
    bool isDebug = false;

    KeloGMoreConfig() = default;
    KeloGMoreConfig(std::string appId, std::string appName, bool isDebug)
        : appId(std::move(appId)), appName(std::move(appName)), isDebug(isDebug) {}
};

struct KeloAdConfig {
    static constexpr std::string_view recordName = "KeloAdConfig";
    std::string adUnitId;
    ADOrientation orientation = ADOrientation::VERTICAL;
    std::string name;
    int amount = 0;
    int width = 0;
    int height = 0;
    std::string userId;
    bool muted = false;
    bool bidNotify = false;
    // Kept as a double here but narrowed to float when the record is written.
    double volume = 0;
    ADType adType = ADType::splash;
    bool playNext = false;
    // Value-initialised to 0, which is no enumerator since the channel types start at 98, so a
    // default-built record names no operation until this is set.
    PlatformChannelType methodType{};

    KeloAdConfig() = default;
    // The argument order is the mediation wrapper's, not the member order.
    KeloAdConfig(std::string adUnitId, ADOrientation orientation, std::string name, int amount,
                 std::string userId, bool muted, bool bidNotify, double volume, ADType adType,
                 PlatformChannelType methodType, bool playNext, int width, int height)
        : adUnitId(std::move(adUnitId)),
          orientation(orientation),
          name(std::move(name)),
          amount(amount),
          width(width),
          height(height),
          userId(std::move(userId)),
          muted(muted),
          bidNotify(bidNotify),
          volume(volume),
          adType(adType),
          playNext(playNext),
          methodType(methodType) {}
};

// These overloads sit in the records' own namespace, so an unqualified to_json call in a template
// finds the right one by argument type.
void to_json(protocol::Json& j, const KeloTDConfig& record);
void to_json(protocol::Json& j, const KeloShareConfig& record);
void to_json(protocol::Json& j, const KeloGMoreConfig& record);
void to_json(protocol::Json& j, const KeloAdConfig& record);

}  // namespace game
