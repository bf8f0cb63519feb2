#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/ABData.h"
#include "protocol/records/AdInfo.h"
#include "protocol/records/BlessBagConfig.h"
#include "protocol/records/CallCustomer.h"
#include "protocol/records/Crop.h"
#include "protocol/records/CustomerConfig.h"
#include "protocol/records/Dialog.h"
#include "protocol/records/DrawCashItem.h"
#include "protocol/records/DrawSloganItem.h"
#include "protocol/records/NotificationInfo.h"
#include "protocol/records/PropItem.h"
#include "protocol/records/Sparrow.h"
#include "protocol/records/StrangerConfig.h"
#include "protocol/records/ThiefConfig.h"
#include "protocol/records/UserAgreement.h"
#include "protocol/records/YuanbaoRate.h"

namespace protocol {

struct GameInfos;

// The game configuration the server sends at each login. A value record: copies share the Crop and
// Facility objects, which is what lets the lookups mark the configuration's own variants. Nested records
// are never null, so code reading `config.ad->insert_interval` needs no check.
struct GameConfig {
    static constexpr std::string_view recordName = "GameConfig";

    int video_money = 0;             // Play money one rewarded video makes up.
    std::vector<PropItem> facility;  // One group per facility kind, PropType 0 to 6.
    std::vector<PropItem> field;     // One group per field, PropType 7 to 12.
    std::vector<PropItem> shelf;     // One group per shelf, PropType 13 to 17.
    std::vector<CropPtr> crop;       // The crop kinds; a crop's position equals its id.
    CallCustomer call_customer;
    Dialog customer_dialogue;
    Dialog thief_dialogue;
    Dialog stranger_dialogue;
    std::vector<int> invite_wd;  // Cash-out amounts in yuan of the invitation cash-out page.
    std::vector<YuanbaoRate> yb_rate;
    std::vector<DrawCashItemPtr> rp_wd;  // As configured; the steps shown come with the player state.
    std::vector<DrawSloganItem> slogan;
    std::string draw_redpacket_desc;
    std::string draw_yuanbao_desc;
    std::string draw_invite_desc;
    std::string cacellation_desc;
    std::string qq_number;
    AdInfoPtr ad = std::make_shared<AdInfo>();
    std::string ripe_soon_no_text;
    NotificationInfo system_notify;
    CustomerConfig customer;
    StrangerConfig stranger;
    ThiefConfig thief;
    BlessBagConfig bag;
    Sparrow sparrow;
    float walk_speed = 0;  // Walking speed of every role in the street.
    UserAgreementPtr user_agreement = std::make_shared<UserAgreement>();
    std::vector<ABData> ab_test;
    // Experiment name to version, rebuilt from `ab_test`; never read or written as JSON.
    std::map<std::string, std::string> ab;

    // The variant `index` of the group of kind `typeIndex` (a PropType value), with its `type_index` set.
    // Null when the configuration has no such group or variant.
    FacilityPtr getFacility(int typeIndex, int index);
    // The same variant with `unlocked` and `isUsing` refreshed from the player's status of that kind.
    FacilityPtr getStatuFacility(int typeIndex, int index, const GameInfos& infos);

    // Replaces `ab` by the experiments of `ab_test` in list order; the first version of a name wins.
    void rebuildAb();
};

void to_json(Json& j, const GameConfig& record);
void from_json(const Json& j, GameConfig& record);

}  // namespace protocol
