/*
 * Declares the request builders as static functions that can be called without any set-up. A call
 * yields a shared model holding the operation, its parameters and the callback; the answer's
 * record type is part of the return type, so a callback for another record is normally refused at
 * compile time. Several operations share a record, and there the compiler cannot tell them apart.
 * Building and sending are separate steps, and the code that sends decides about order and
 * queueing.
 */
#pragma once
// One typed builder per operation the client sends: the parameters in the server's order and the record
// the answer's data is read into. The caller queues the model (NetworkManager::addRequest) or sends it
// directly (dataRequest); NetworkExtension wraps the ones several screens share.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/net/GameApiModel.h"
#include "protocol/records/ADEventType.h"
#include "protocol/records/AutoSellModel.h"
#include "protocol/records/CountType.h"
#include "protocol/records/DrawCashType.h"
#include "protocol/records/DrawRecordList.h"
#include "protocol/records/DrawSlogan.h"
#include "protocol/records/FriendList.h"
#include "protocol/records/GameConfig.h"
#include "protocol/records/GameInfos.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/InviteAddResult.h"
#include "protocol/records/InviteModel.h"
#include "protocol/records/NormalResult.h"
#include "protocol/records/PlantStatu.h"
#include "protocol/records/ShelfEventType.h"
#include "protocol/records/TaskCount.h"
#include "protocol/records/TaskList.h"
#include "protocol/records/UnlockGuide.h"
#include "protocol/records/Upgrade.h"
#include "protocol/records/UserModel.h"
#include "protocol/records/UserNormalData.h"
#include "protocol/records/WarehouseList.h"

namespace game {

// Shared ownership lets the caller and whatever sends the model both hold it, so neither has to
// outlive the other.
template <class T>
using ApiModelPtr = std::shared_ptr<GameApiModel<T>>;
// Follows the model's own Callback type, so a change of the signature there reaches all the
// builders at once.
template <class T>
using ApiCallback = typename GameApiModel<T>::Callback;

// A namespace in class form: it has no data and no instances. A new operation needs a declaration
// here, a builder in the source file and its own ApiType value, unless it shares one as
// shelfRefresh does.
class GameRequests {
  public:
    // ---- login and first load (sent directly) ----
    static ApiModelPtr<protocol::UserModel> login(const std::string& uid, const std::string& code,
                                                  ApiCallback<protocol::UserModel> callback);
    // Needs a token the caller already holds; login is the way in with a uid and code.
    static ApiModelPtr<protocol::UserModel> refreshInfo(const std::string& token,
                                                        ApiCallback<protocol::UserModel> callback);
    // Takes no arguments, so the request itself cannot say which player is meant.
    static ApiModelPtr<protocol::GameInfos> gameInfo(ApiCallback<protocol::GameInfos> callback);
    // gameClock: this client's clock runs at the server's pace (the autoplayer's), so it takes the game's
    // own growing times rather than a fast server's times shortened for a wall clock.
    static ApiModelPtr<protocol::GameConfig> config(bool gameClock,
                                                    ApiCallback<protocol::GameConfig> callback);

    // ---- farm and market ----
    static ApiModelPtr<protocol::GamePartInfo> fieldUpdate(int fieldIndex, int cropIndex,
                                                           protocol::PlantStatu status,
                                                           ApiCallback<protocol::GamePartInfo> callback);
    // The multi-field counterpart of fieldUpdate. It takes no status, just the fields and one crop
    // for all of them.
    static ApiModelPtr<protocol::GamePartInfo> oneKeyPlant(const std::vector<int>& fieldIndexes,
                                                           int cropIndex,
                                                           ApiCallback<protocol::GamePartInfo> callback);
    // A pick or a theft of one crop unit.
    static ApiModelPtr<protocol::GamePartInfo> shelfUpdate(protocol::ShelfEventType event, int shelfId,
                                                           int cropType, const std::string& uid, int position,
                                                           ApiCallback<protocol::GamePartInfo> callback);
    // The shelves after one was unlocked.
    static ApiModelPtr<protocol::GamePartInfo> shelfRefresh(ApiCallback<protocol::GamePartInfo> callback);
    // The ints are sent as one list in a single request, so several crops need one call and one
    // callback.
    static ApiModelPtr<protocol::GamePartInfo> collectMoney(const std::vector<int>& crops,
                                                            ApiCallback<protocol::GamePartInfo> callback);
    // Answers with an AutoSellModel, not with the GamePartInfo that most farm calls here return,
    // so the callback has to deal with that record.
    static ApiModelPtr<protocol::AutoSellModel> warehouseAdd(int crop, int weight,
                                                             ApiCallback<protocol::AutoSellModel> callback);
    // Takes the uid explicitly, so the caller chooses whose list is requested.
    static ApiModelPtr<protocol::WarehouseList> wareHouseList(const std::string& uid,
                                                              ApiCallback<protocol::WarehouseList> callback);
    static ApiModelPtr<protocol::AutoSellModel> autoSell(const std::string& uid,
                                                         ApiCallback<protocol::AutoSellModel> callback);
    // Type and index together name one facility. Both are plain ints in that order, as in
    // unlockFacility.
    static ApiModelPtr<protocol::NormalResult> useFacility(int type, int index,
                                                           ApiCallback<protocol::NormalResult> callback);
    // Returns a GamePartInfo where useFacility returns a NormalResult.
    static ApiModelPtr<protocol::GamePartInfo> unlockFacility(int type, int index,
                                                              ApiCallback<protocol::GamePartInfo> callback);
    static ApiModelPtr<protocol::UnlockGuide> unlockGuide(ApiCallback<protocol::UnlockGuide> callback);
    // The event is typed here, while videoFinished takes its event as an int; a value passed there
    // from ADEventType may need a cast.
    static ApiModelPtr<protocol::GamePartInfo> userUpdate(protocol::ADEventType event, int money,
                                                          ApiCallback<protocol::GamePartInfo> callback);
    // inc is the step to add and not a new total: to report three more, pass 3.
    static ApiModelPtr<protocol::NormalResult> countAdd(protocol::CountType event, int inc,
                                                        ApiCallback<protocol::NormalResult> callback);

    // ---- rewards and advertising ----
    static ApiModelPtr<protocol::GamePartInfo> videoFinished(const std::string& gromoreAdId,
                                                             const std::string& adId, float ecpm, int money,
                                                             int event, const std::string& transId,
                                                             ApiCallback<protocol::GamePartInfo> callback);
    // Uses the order gromoreAdId, adId, ecpm, the same as videoFinished, so arguments can be
    // carried over between the two.
    static ApiModelPtr<protocol::NormalResult> changeAdID(const std::string& gromoreAdId,
                                                          const std::string& adId, float ecpm,
                                                          ApiCallback<protocol::NormalResult> callback);
    // The answer is a NormalResult, so a callback that expects changed game data does not fit
    // here.
    static ApiModelPtr<protocol::NormalResult> yuanbaoBubbleTip(float ecpm, int tipType,
                                                                ApiCallback<protocol::NormalResult> callback);

    // ---- cash-out ----
    static ApiModelPtr<protocol::GamePartInfo> drawCashAdd(float amount, protocol::DrawCashType type,
                                                           ApiCallback<protocol::GamePartInfo> callback);
    // Carries no amount and no type; a cash-out with those goes through drawCashAdd.
    static ApiModelPtr<protocol::NormalResult> drawFirst(float ecpm,
                                                         ApiCallback<protocol::NormalResult> callback);
    // Takes several types in one request. An empty vector is sent as an empty list, not left out,
    // so it is not the same as omitting the filter.
    static ApiModelPtr<protocol::DrawRecordList> drawRecords(const std::vector<int>& types,
                                                             ApiCallback<protocol::DrawRecordList> callback);
    // `time` 0 or less sends no time.
    static ApiModelPtr<protocol::DrawSlogan> drawSlogan(std::int64_t time,
                                                        ApiCallback<protocol::DrawSlogan> callback);

    // ---- tasks ----
    static ApiModelPtr<protocol::TaskList> taskList(int type, ApiCallback<protocol::TaskList> callback);
    // Type comes first, as in taskList. The ids are strings, while the two numbers after them are
    // both ints: status before receiveType.
    static ApiModelPtr<protocol::NormalResult> taskUpdate(int type, const std::vector<std::string>& taskIds,
                                                          int status, int receiveType,
                                                          ApiCallback<protocol::NormalResult> callback);
    // Covers no particular task type, since there is no parameter to choose one.
    static ApiModelPtr<protocol::TaskCount> fetchUnReceiveTaskCount(
        ApiCallback<protocol::TaskCount> callback);

    // ---- invitations ----
    static ApiModelPtr<protocol::InviteAddResult> inviteAdd(const std::string& code,
                                                            ApiCallback<protocol::InviteAddResult> callback);
    // The three invitation calls each have their own record, so their callbacks cannot be mixed
    // up.
    static ApiModelPtr<protocol::InviteModel> inviteGet(ApiCallback<protocol::InviteModel> callback);
    static ApiModelPtr<protocol::FriendList> inviteFriend(ApiCallback<protocol::FriendList> callback);

    // ---- account and version ----
    static ApiModelPtr<protocol::Upgrade> checkUpgrade(bool ios, ApiCallback<protocol::Upgrade> callback);
    // The version is free text and is sent unchanged; it is not parsed or compared on this side.
    static ApiModelPtr<protocol::Upgrade> appAuditStatu(const std::string& version,
                                                        ApiCallback<protocol::Upgrade> callback);
    static ApiModelPtr<protocol::UserNormalData> userAgreement(
        ApiCallback<protocol::UserNormalData> callback);
    // Answers with the same record as userAgreement, so one callback can take either.
    static ApiModelPtr<protocol::UserNormalData> switchRole(int role,
                                                            ApiCallback<protocol::UserNormalData> callback);
    // The developer switch's tutorial replay (a local server's tool; a public one refuses it).
    static ApiModelPtr<protocol::GamePartInfo> replayTutorial(ApiCallback<protocol::GamePartInfo> callback);

    // ---- analytics ----
    static ApiModelPtr<protocol::Json> statisticsReport(protocol::Json params,
                                                        ApiCallback<protocol::Json> callback);

    // Deleted so that an attempt to create an object fails at compile time; all members are
    // static.
    GameRequests() = delete;
};

}  // namespace game
