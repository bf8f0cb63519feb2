/*
 * Turns typed arguments into request models: a builder fills a Json with named parameters, pairs
 * it with an ApiType in a GameApi, and wraps that and the caller's callback in a GameApiModel
 * typed by the record expected back. Nothing is queued or sent here, so a returned model that is
 * dropped makes no request. The builders share no state and can be called in any order. Arguments
 * go in unchecked, which leaves ranges and emptiness to the caller. One helper serves all of them
 * but the usage report, which needs a model with its own error handling.
 */
#include "game/net/GameRequests.h"

namespace game {

namespace {

using protocol::ApiType;
using protocol::Json;

// T has to be written out at the call: ApiCallback<T> names a nested type, which the compiler
// cannot deduce T from. Nothing ties the ApiType to T either, so a wrong pairing compiles and
// shows up when the answer is read.
template <class T>
ApiModelPtr<T> make(ApiType type, Json params, ApiCallback<T> callback) {
    // Params and callback are moved on, so a builder must have filled in its last key before it
    // calls this.
    return std::make_shared<GameApiModel<T>>(GameApi(type, std::move(params)), std::move(callback));
}

// Starts from an explicit object because a default Json is null; an operation without parameters
// then still carries {}.
Json object() {
    return Json::object();
}

// Keeps order and duplicates: {3, 1, 3} becomes [3, 1, 3]. Starting from array() makes an empty
// vector [] rather than null.
Json intList(const std::vector<int>& values) {
    Json list = Json::array();
    for (int v : values) list.push_back(v);
    return list;
}

}  // namespace

// Both strings go in as given; an empty one is sent as "" and not left out.
ApiModelPtr<protocol::UserModel> GameRequests::login(const std::string& uid, const std::string& code,
                                                     ApiCallback<protocol::UserModel> callback) {
    Json p = object();
    p["uid"] = uid;
    p["code"] = code;
    return make<protocol::UserModel>(ApiType::login, std::move(p), std::move(callback));
}

// Reads its answer into the same UserModel as login, so one callback type fits both ways of
// getting a user.
ApiModelPtr<protocol::UserModel> GameRequests::refreshInfo(const std::string& token,
                                                           ApiCallback<protocol::UserModel> callback) {
    Json p = object();
    p["token"] = token;
    return make<protocol::UserModel>(ApiType::refreshInfo, std::move(p), std::move(callback));
}

ApiModelPtr<protocol::GameInfos> GameRequests::gameInfo(ApiCallback<protocol::GameInfos> callback) {
    return make<protocol::GameInfos>(ApiType::gameInfo, object(), std::move(callback));
}

// The key itself is the signal: true gives {"clock": "game"}, false gives {}. No value stands for
// the wall clock.
ApiModelPtr<protocol::GameConfig> GameRequests::config(bool gameClock,
                                                       ApiCallback<protocol::GameConfig> callback) {
    Json p = object();
    if (gameClock) p["clock"] = "game";
    return make<protocol::GameConfig>(ApiType::config, std::move(p), std::move(callback));
}

// The status travels as its number, so the numeric values of PlantStatu are part of the wire
// format; reordering the enumerators would change what is sent.
ApiModelPtr<protocol::GamePartInfo> GameRequests::fieldUpdate(int fieldIndex, int cropIndex,
                                                              protocol::PlantStatu status,
                                                              ApiCallback<protocol::GamePartInfo> callback) {
    Json p = object();
    p["field_index"] = fieldIndex;
    p["crop_index"] = cropIndex;
    p["status"] = static_cast<int>(status);
    return make<protocol::GamePartInfo>(ApiType::fieldUpdate, std::move(p), std::move(callback));
}

// One crop index covers the whole list: fields {0, 2} with crop 5 give {"field_indexes": [0, 2],
// "crop_index": 5}.
ApiModelPtr<protocol::GamePartInfo> GameRequests::oneKeyPlant(const std::vector<int>& fieldIndexes,
                                                              int cropIndex,
                                                              ApiCallback<protocol::GamePartInfo> callback) {
    Json p = object();
    p["field_indexes"] = intList(fieldIndexes);
    p["crop_index"] = cropIndex;
    return make<protocol::GamePartInfo>(ApiType::oneKeyPlant, std::move(p), std::move(callback));
}

// All five keys are sent whatever the event is, so an argument that has no meaning for an event
// still reaches the server. shelfId and cropType are neighbouring ints, and swapping them
// compiles.
ApiModelPtr<protocol::GamePartInfo> GameRequests::shelfUpdate(protocol::ShelfEventType event, int shelfId,
                                                              int cropType, const std::string& uid,
                                                              int position,
                                                              ApiCallback<protocol::GamePartInfo> callback) {
    Json p = object();
    p["event"] = static_cast<int>(event);
    p["shelf_id"] = shelfId;
    p["crop_type"] = cropType;
    p["uid"] = uid;
    p["position"] = position;
    return make<protocol::GamePartInfo>(ApiType::shelfUpdate, std::move(p), std::move(callback));
}

// Shares the shelfUpdate operation and differs by its event number alone. Shelf, crop, uid and
// position are left out, not sent as zero, so this cannot be replaced by a shelfUpdate call with
// dummy arguments without changing the request.
ApiModelPtr<protocol::GamePartInfo> GameRequests::shelfRefresh(ApiCallback<protocol::GamePartInfo> callback) {
    Json p = object();
    p["event"] = static_cast<int>(protocol::ShelfEventType::refresh);
    return make<protocol::GamePartInfo>(ApiType::shelfUpdate, std::move(p), std::move(callback));
}

// An empty list is still sent, as "crops": [], and a crop listed twice stays listed twice.
ApiModelPtr<protocol::GamePartInfo> GameRequests::collectMoney(const std::vector<int>& crops,
                                                               ApiCallback<protocol::GamePartInfo> callback) {
    Json p = object();
    p["crops"] = intList(crops);
    return make<protocol::GamePartInfo>(ApiType::collectMoney, std::move(p), std::move(callback));
}

// Crop and weight are both plain ints, so their order at the call is the one thing that tells them
// apart. The answer uses the same record as autoSell.
ApiModelPtr<protocol::AutoSellModel> GameRequests::warehouseAdd(
    int crop, int weight, ApiCallback<protocol::AutoSellModel> callback) {
    Json p = object();
    p["crop"] = crop;
    p["weight"] = weight;
    return make<protocol::AutoSellModel>(ApiType::warehouseAdd, std::move(p), std::move(callback));
}

ApiModelPtr<protocol::WarehouseList> GameRequests::wareHouseList(
    const std::string& uid, ApiCallback<protocol::WarehouseList> callback) {
    Json p = object();
    p["uid"] = uid;
    return make<protocol::WarehouseList>(ApiType::wareHouseList, std::move(p), std::move(callback));
}

// Carries the same single uid as wareHouseList; the ApiType and the answer's record are what
// separate the two.
ApiModelPtr<protocol::AutoSellModel> GameRequests::autoSell(const std::string& uid,
                                                            ApiCallback<protocol::AutoSellModel> callback) {
    Json p = object();
    p["uid"] = uid;
    return make<protocol::AutoSellModel>(ApiType::autoSell, std::move(p), std::move(callback));
}

// The parameters match unlockFacility exactly, but this answer is a NormalResult, while unlocking
// answers with a GamePartInfo. A callback written for one does not fit the other.
ApiModelPtr<protocol::NormalResult> GameRequests::useFacility(int type, int index,
                                                              ApiCallback<protocol::NormalResult> callback) {
    Json p = object();
    p["type"] = type;
    p["index"] = index;
    return make<protocol::NormalResult>(ApiType::useFacility, std::move(p), std::move(callback));
}

ApiModelPtr<protocol::GamePartInfo> GameRequests::unlockFacility(
    int type, int index, ApiCallback<protocol::GamePartInfo> callback) {
    Json p = object();
    p["type"] = type;
    p["index"] = index;
    return make<protocol::GamePartInfo>(ApiType::unlockFacility, std::move(p), std::move(callback));
}

ApiModelPtr<protocol::UnlockGuide> GameRequests::unlockGuide(ApiCallback<protocol::UnlockGuide> callback) {
    return make<protocol::UnlockGuide>(ApiType::unlockGuide, object(), std::move(callback));
}

// The amount is passed on with its sign and without a limit; the event number tells the server
// what it belongs to.
ApiModelPtr<protocol::GamePartInfo> GameRequests::userUpdate(protocol::ADEventType event, int money,
                                                             ApiCallback<protocol::GamePartInfo> callback) {
    Json p = object();
    p["event"] = static_cast<int>(event);
    p["money"] = money;
    return make<protocol::GamePartInfo>(ApiType::userUpdate, std::move(p), std::move(callback));
}

// A CountType goes under the key "event", the key that userUpdate fills from ADEventType and
// shelfUpdate from ShelfEventType. The numbers are therefore to be read together with the
// operation, not on their own.
ApiModelPtr<protocol::NormalResult> GameRequests::countAdd(protocol::CountType event, int inc,
                                                           ApiCallback<protocol::NormalResult> callback) {
    // An inc of zero or below is sent like any other value.
    Json p = object();
    p["event"] = static_cast<int>(event);
    p["inc"] = inc;
    return make<protocol::NormalResult>(ApiType::countAdd, std::move(p), std::move(callback));
}

// Event is a plain int here, unlike the enum in userUpdate, so the compiler does not check that it
// is a known number. The two ad ids are both strings and stand side by side, so their order at the
// call matters.
ApiModelPtr<protocol::GamePartInfo> GameRequests::videoFinished(
    const std::string& gromoreAdId, const std::string& adId, float ecpm, int money, int event,
    const std::string& transId, ApiCallback<protocol::GamePartInfo> callback) {
    Json p = object();
    p["gromore_ad_id"] = gromoreAdId;
    p["ad_id"] = adId;
    p["ecpm"] = ecpm;
    p["money"] = money;
    p["event"] = event;
    p["trans_id"] = transId;
    return make<protocol::GamePartInfo>(ApiType::videoFinished, std::move(p), std::move(callback));
}

// Sends the first three keys of videoFinished under the same names, without money, event or
// transaction id.
ApiModelPtr<protocol::NormalResult> GameRequests::changeAdID(const std::string& gromoreAdId,
                                                             const std::string& adId, float ecpm,
                                                             ApiCallback<protocol::NormalResult> callback) {
    Json p = object();
    p["gromore_ad_id"] = gromoreAdId;
    p["ad_id"] = adId;
    p["ecpm"] = ecpm;
    return make<protocol::NormalResult>(ApiType::changeAdID, std::move(p), std::move(callback));
}

// Ecpm comes first and tipType second; both are numbers and convert to each other silently, so
// swapped arguments would still compile.
ApiModelPtr<protocol::NormalResult> GameRequests::yuanbaoBubbleTip(
    float ecpm, int tipType, ApiCallback<protocol::NormalResult> callback) {
    Json p = object();
    p["ecpm"] = ecpm;
    p["tip_type"] = tipType;
    return make<protocol::NormalResult>(ApiType::yuanbaoBubbleTip, std::move(p), std::move(callback));
}

// The amount is neither rounded nor converted to another unit on the way, so the caller has to
// supply it in the unit the server expects. The type goes as the enum's number.
ApiModelPtr<protocol::GamePartInfo> GameRequests::drawCashAdd(float amount, protocol::DrawCashType type,
                                                              ApiCallback<protocol::GamePartInfo> callback) {
    Json p = object();
    p["amount"] = amount;
    p["type"] = static_cast<int>(type);
    return make<protocol::GamePartInfo>(ApiType::drawCashAdd, std::move(p), std::move(callback));
}

ApiModelPtr<protocol::NormalResult> GameRequests::drawFirst(float ecpm,
                                                            ApiCallback<protocol::NormalResult> callback) {
    Json p = object();
    p["ecpm"] = ecpm;
    return make<protocol::NormalResult>(ApiType::drawFirst, std::move(p), std::move(callback));
}

// The key is "type" in the singular although it holds a list: types {1, 2} give {"type": [1, 2]},
// and a single type is still wrapped, as [1]. In taskList the same key holds a bare number.
ApiModelPtr<protocol::DrawRecordList> GameRequests::drawRecords(
    const std::vector<int>& types, ApiCallback<protocol::DrawRecordList> callback) {
    Json p = object();
    p["type"] = intList(types);
    return make<protocol::DrawRecordList>(ApiType::drawRecords, std::move(p), std::move(callback));
}

// A time of 0 gives {} and a time of 5 gives {"time": 5}. Leaving the key out keeps "no time
// given" distinct from a real time of zero.
ApiModelPtr<protocol::DrawSlogan> GameRequests::drawSlogan(std::int64_t time,
                                                           ApiCallback<protocol::DrawSlogan> callback) {
    Json p = object();
    if (time > 0) p["time"] = time;
    return make<protocol::DrawSlogan>(ApiType::drawSlogan, std::move(p), std::move(callback));
}

ApiModelPtr<protocol::TaskList> GameRequests::taskList(int type, ApiCallback<protocol::TaskList> callback) {
    Json p = object();
    p["type"] = type;
    return make<protocol::TaskList>(ApiType::taskList, std::move(p), std::move(callback));
}

// Type, status and receiveType apply to every id in the list, so tasks that need different values
// take separate requests.
ApiModelPtr<protocol::NormalResult> GameRequests::taskUpdate(int type,
                                                             const std::vector<std::string>& taskIds,
                                                             int status, int receiveType,
                                                             ApiCallback<protocol::NormalResult> callback) {
    Json p = object();
    p["type"] = type;
    // Built by hand because intList takes ints and these ids are strings. As there, array() makes
    // an empty list [], and one id is still sent as a list.
    Json ids = Json::array();
    for (const auto& id : taskIds) ids.push_back(id);
    p["task_id"] = std::move(ids);
    p["status"] = status;
    p["receive_type"] = receiveType;
    return make<protocol::NormalResult>(ApiType::taskUpdate, std::move(p), std::move(callback));
}

ApiModelPtr<protocol::TaskCount> GameRequests::fetchUnReceiveTaskCount(
    ApiCallback<protocol::TaskCount> callback) {
    return make<protocol::TaskCount>(ApiType::fetchUnReceiveTaskCount, object(), std::move(callback));
}

ApiModelPtr<protocol::InviteAddResult> GameRequests::inviteAdd(
    const std::string& code, ApiCallback<protocol::InviteAddResult> callback) {
    Json p = object();
    p["code"] = code;
    return make<protocol::InviteAddResult>(ApiType::inviteAdd, std::move(p), std::move(callback));
}

ApiModelPtr<protocol::InviteModel> GameRequests::inviteGet(ApiCallback<protocol::InviteModel> callback) {
    return make<protocol::InviteModel>(ApiType::inviteGet, object(), std::move(callback));
}

ApiModelPtr<protocol::FriendList> GameRequests::inviteFriend(ApiCallback<protocol::FriendList> callback) {
    return make<protocol::FriendList>(ApiType::inviteFriend, object(), std::move(callback));
}

// A bool leaves two answers: whatever is not iOS reports itself as "android", a desktop build
// included.
ApiModelPtr<protocol::Upgrade> GameRequests::checkUpgrade(bool ios, ApiCallback<protocol::Upgrade> callback) {
    Json p = object();
    p["os_type"] = ios ? "ios" : "android";
    return make<protocol::Upgrade>(ApiType::checkUpgrade, std::move(p), std::move(callback));
}

// Reads into the same Upgrade record as checkUpgrade, but sends the version and no os_type.
ApiModelPtr<protocol::Upgrade> GameRequests::appAuditStatu(const std::string& version,
                                                           ApiCallback<protocol::Upgrade> callback) {
    Json p = object();
    p["version"] = version;
    return make<protocol::Upgrade>(ApiType::appAuditStatu, std::move(p), std::move(callback));
}

ApiModelPtr<protocol::UserNormalData> GameRequests::userAgreement(
    ApiCallback<protocol::UserNormalData> callback) {
    return make<protocol::UserNormalData>(ApiType::userAgreement, object(), std::move(callback));
}

// Shares the UserNormalData record with userAgreement. The role number is passed through without a
// range check.
ApiModelPtr<protocol::UserNormalData> GameRequests::switchRole(
    int role, ApiCallback<protocol::UserNormalData> callback) {
    Json p = object();
    p["role"] = role;
    return make<protocol::UserNormalData>(ApiType::switchRole, std::move(p), std::move(callback));
}

ApiModelPtr<protocol::GamePartInfo> GameRequests::replayTutorial(
    ApiCallback<protocol::GamePartInfo> callback) {
    return make<protocol::GamePartInfo>(ApiType::replayTutorial, object(), std::move(callback));
}

namespace {
// Usage reports are fire-and-forget: a refusal of the log host (whatever its code) or a lost transfer
// is logged and dropped; it never reaches the player as a toast and never logs them out.
class QuietReportModel : public GameApiModel<protocol::Json> {
  public:
    using GameApiModel<protocol::Json>::GameApiModel;
    // Replaces the base's handling and does not call it, which is what keeps a failure away from
    // the player. The error is optional, and without one there is nothing to log. The callback is
    // not touched here.
    void handleError(const std::optional<NetError>& error) override {
        if (error)
            engine::logDebug("usage report dropped: " + std::to_string(error->code) + "," + error->msg);
    }
};
}  // namespace

// Builds its model directly because make() would create a plain GameApiModel with the usual error
// handling. The pointer converts to the base type on return, and since handleError is virtual the
// quiet version still runs. Params are the caller's own Json and go in as they are, so the caller
// decides whether that is an object.
ApiModelPtr<protocol::Json> GameRequests::statisticsReport(protocol::Json params,
                                                           ApiCallback<protocol::Json> callback) {
    return std::make_shared<QuietReportModel>(GameApi(ApiType::statisticsReport, std::move(params)),
                                              std::move(callback));
}

}  // namespace game
