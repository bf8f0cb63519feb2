/*
 * Turns each request into one store transaction and its result into a response. The blocking entry
 * waits on the asynchronous one, which queues the work, records the trace id, runs the rules
 * inside a savepoint and replies once the store reports the outcome. The rules run in dispatch,
 * which authenticates the token, loads the player into a turn, lets one rule class change it and
 * saves it. Refusals travel as ApiError and undo the rules' changes while the trace id stays
 * recorded. The ad network's reports take a separate path with a signature of their own.
 */
#include "server/game/GameService.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "protocol/wire/AdNetworkCallback.h"
#include "protocol/wire/RequestSigning.h"
#include "protocol/wire/VersionText.h"
#include "server/game/ApiError.h"
#include "server/game/Cashout.h"
#include "server/game/Market.h"
#include "server/game/Params.h"
#include "server/game/Progress.h"
#include "server/game/Tutorial.h"
#include "server/game/Unlocks.h"
#include "server/game/Views.h"

namespace server {

using protocol::ApiType;
using protocol::ErrorCode;
using protocol::Json;
using protocol::NetResponseData;

namespace {

// Replay memory is kept a little longer than the accepted date window on either side.
constexpr std::int64_t kTraceMemoryMs = 25 * 60 * 1000;

}  // namespace

// accounts_ is given the member options_, because the parameter has already been moved from. This
// relies on options_ being declared before accounts_ in the class.
GameService::GameService(Store& store, const Content& content, ServiceOptions options)
    : store_(store), content_(content), options_(std::move(options)), accounts_(content_, options_) {
    // A clock passed in by the caller is kept, which lets the time be controlled from outside;
    // otherwise it is the system clock in milliseconds since the epoch.
    if (!options_.clock) {
        options_.clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
}

// Writes a plain member without a lock, while requests on other threads read it for links, so it
// has to happen before they start.
void GameService::setPublicBase(const std::string& baseUrl) {
    options_.publicBaseUrl = baseUrl;
}

namespace {

constexpr const char* kAnnouncedVersion = "announced_version";

// A missing or non-text version comes back as empty text, so callers can compare and build names
// without checking the type.
std::string versionOf(const Json& info) {
    const auto it = info.find("version");
    return it != info.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void GameService::publishInstaller() {
    const Json local = options_.versionInfo;
    // Reading, comparing and writing share one transaction, so the decision and the record it is
    // based on belong together.
    store_.transact([&local](Storage& storage) {
        const auto stored = storage.sharedSetting(kAnnouncedVersion);
        // A stored record that does not parse is no object, and the check below then replaces it
        // with the local one.
        const Json shared = stored ? Json::parse(*stored, nullptr, false) : Json();
        // Of all the processes' data folders, the newest installer is the one announced (the same version
        // started again brings its record up to date).
        if (!shared.is_object() || protocol::VersionText::isNewer(versionOf(local), versionOf(shared)) ||
            versionOf(local) == versionOf(shared))
            storage.putSharedSetting(kAnnouncedVersion, local.dump());
    });
}

Json GameService::versionInfo(Storage& storage) const {
    Json info = options_.versionInfo;
    if (const auto stored = storage.sharedSetting(kAnnouncedVersion)) {
        Json shared = Json::parse(*stored, nullptr, false);
        // The shared record replaces the local one as a whole; fields of the two are not mixed. An
        // unreadable record leaves the local one standing.
        if (shared.is_object()) info = std::move(shared);
    }
    const auto url = info.find("download_url");
    // An empty link counts as none. The file name is then built from the version of the record
    // chosen above: 1.2.0 gives a name ending in -1.2.0.apk, no version one ending in -latest.apk.
    if (url == info.end() || !url->is_string() || url->get<std::string>().empty()) {
        const std::string version = versionOf(info);
        info["download_url"] =
            options_.publicBaseUrl + "/download/vegstall-" + (version.empty() ? "latest" : version) + ".apk";
    }
    return info;
}

std::int64_t GameService::now() const {
    return options_.clock();
}

namespace {

// Whose replay memory a request's trace id goes into: its token's holder, or for the few operations
// without a token (logins, the version check) exactly what it asks, which a replay repeats byte for byte
// and two players' requests do not share. Kept as a digest: the table never holds a token.
std::string signerOf(const ServiceRequest& request, const std::string& tokenHash) {
    // The prefixes keep the two sorts of signer apart, so a token's hash and a request's hash
    // cannot meet in the same replay memory.
    if (!request.token.empty()) return "t:" + tokenHash;
    return "b:" + Accounts::hashToken(std::string(protocol::findApi(request.api)->name) + '\n' +
                                      request.params.dump());
}

}  // namespace

// What one request's transaction decided, kept until its commit is known.
struct GameService::Outcome {
    Json data;
    // When set, it decides the answer and data is not looked at.
    std::optional<ApiError> refusal;
};

NetResponseData GameService::handle(const ServiceRequest& request) {
    // The answer may come from the store's thread; it is handed over under this caller's lock, so the
    // store no longer touches it once the caller sees it.
    std::mutex mutex;
    // These locals are captured by reference in the reply below. That holds because this method
    // does not return before the reply has run, or leaves at once when the store refused the
    // request and the reply will not run.
    std::condition_variable signal;
    std::optional<NetResponseData> response;
    const bool taken = handleAsync(request, [&](NetResponseData answer) {
        std::lock_guard lock(mutex);
        response = std::move(answer);
        signal.notify_one();
    });
    if (!taken) return NetResponseData::failure(ErrorCode::Srv, "store busy", "服务器繁忙，请稍后再试");
    // Locked only after handleAsync has returned: the reply may already have run on this very
    // thread, and it takes the same mutex.
    std::unique_lock lock(mutex);
    // The predicate covers a reply that came before the wait began, whose signal would otherwise
    // be missed, as well as spurious wake-ups.
    signal.wait(lock, [&response] { return response.has_value(); });
    return std::move(*response);
}

// Prepares everything that needs no stored data, then gives the store two callbacks: work runs
// inside the transaction, done turns its result into the reply. A true return means the reply has
// been or will be given, also when it is a failure.
bool GameService::handleAsync(ServiceRequest request, std::function<void(NetResponseData)> reply) {
    // Read once and passed on, so that the trace record, the token check, the rules and the
    // housekeeping of one request agree on the time.
    const std::int64_t nowMs = now();
    const std::string_view name = protocol::findApi(request.api)->name;
    try {
        // The replay memory is kept by the signed date; the front end lets no other date through.
        std::int64_t dateSeconds = 0;
        // Without a trace id the date is not needed, and a request with an unreadable one still
        // goes through.
        if (!request.trace.empty()) {
            const auto when = protocol::parseHttpDate(request.date);
            if (!when) {
                reply(NetResponseData::failure(ErrorCode::SignCheck, "Date is not an RFC 1123 GMT date",
                                               "请求校验失败，请检查手机时间后重试"));
                // True, although the request failed: it has been answered, and false would make
                // the caller answer it a second time as busy.
                return true;
            }
            dateSeconds = static_cast<std::int64_t>(protocol::Clock::to_time_t(*when));
        }
        // Hashed before the transaction: the store may run transactions one after another, and this
        // needs none of its data.
        std::string tokenHash = request.token.empty() ? std::string() : Accounts::hashToken(request.token);
        std::string signer = request.trace.empty() ? std::string() : signerOf(request, tokenHash);
        // Shared by both callbacks, which may run after this method has returned.
        auto outcome = std::make_shared<Outcome>();
        // The request is moved into the callback here, so the hash, the signer and the name have
        // to be taken from it beforehand.
        auto work = [this, request = std::move(request), tokenHash = std::move(tokenHash),
                     signer = std::move(signer), dateSeconds, nowMs, outcome](Storage& storage) {
            // Each run starts with a blank outcome, so nothing of an earlier run could show
            // through if the store ran the work again.
            outcome->data = Json();
            outcome->refusal.reset();
            // This stands before the savepoint on purpose: the record must survive an undo of the
            // rules. A replay throws out of the whole transaction, and answerOf turns that error
            // into the refusal.
            if (!request.trace.empty() &&
                !storage.recordTrace(signer, request.trace, request.date, dateSeconds, nowMs))
                throw ApiError(ErrorCode::SignCheck, "trace id replayed", "请求已失效，请重试");
            // A refused request keeps its trace id spent, so it cannot be replayed once it would succeed,
            // and nothing else of it.
            Savepoint rules(storage, "rules");
            try {
                // An ApiError from here is noted, the rules' changes are undone and the work
                // returns normally, so the transaction commits with just the trace. An exception
                // of another type is not caught and fails the transaction as a whole.
                outcome->data = dispatch(storage, request, tokenHash, nowMs);
            } catch (const ApiError& error) {
                outcome->refusal = error;
                rules.undo();
                return;
            }
            rules.release();
        };
        // The reply is copied rather than moved, because the catch block below still needs it if
        // queueing throws.
        auto done = [this, name, nowMs, outcome, reply](std::exception_ptr error) {
            // Before the reply: a caller that waits for it may destroy this service right after.
            if (!error && ++handled_ % 1000 == 0) houseKeeping(nowMs);
            reply(answerOf(name, *outcome, error));
        };
        // A false from the store is passed on unchanged; the reply is then left to the caller.
        return store_.transactAsync(std::move(work), std::move(done));
    } catch (const std::exception& error) {
        // Reached by failures in the preparation or in the queueing itself. Errors inside the work
        // arrive through done instead.
        spdlog::error("failure in {}: {}", name, error.what());
        reply(NetResponseData::failure(ErrorCode::Srv, "server failure", "服务器繁忙，请稍后再试"));
        return true;
    }
}

// Sorts a finished transaction into one of three results: data, a refusal with its own code, or a
// general failure. Details of a failure go to the log, while the client gets a neutral message.
NetResponseData GameService::answerOf(std::string_view name, Outcome& outcome, std::exception_ptr error) {
    if (!error) {
        // The transaction was committed, but the rules said no; their changes were already undone
        // by the savepoint.
        if (outcome.refusal)
            return NetResponseData::failure(outcome.refusal->code(), outcome.refusal->what(),
                                            outcome.refusal->showMsg());
        return NetResponseData::success(std::move(outcome.data));
    }
    try {
        // Rethrown only to sort it by type. The first matching clause wins, so the specific types
        // stand before std::exception. An ApiError here was thrown outside the savepoint, as a
        // replayed trace is, and is an ordinary refusal that needs no log entry.
        std::rethrow_exception(error);
    } catch (const ApiError& refusal) {
        return NetResponseData::failure(refusal.code(), refusal.what(), refusal.showMsg());
    } catch (const DatabaseError& failure) {
        spdlog::error("storage failure in {}: {}", name, failure.what());
        return NetResponseData::failure(ErrorCode::Srv, "storage failure", "服务器繁忙，请稍后再试");
    } catch (const std::exception& failure) {
        spdlog::error("failure in {}: {}", name, failure.what());
    } catch (...) {
        spdlog::error("failure in {}: unknown", name);
    }
    return NetResponseData::failure(ErrorCode::Srv, "server failure", "服务器繁忙，请稍后再试");
}

// Checks run from cheap to costly: signature, body, then player and transaction in the store. Each
// failure has its own status: 401, 400, 404, 409 or 503.
GameService::AdNetworkAnswer GameService::adNetworkReport(const std::string& body,
                                                          const std::string& signature) {
    auto answer = [](int status, bool verified, const std::string& reason) {
        Json j = Json::object();
        j["is_verify"] = verified;
        j["reason"] = reason;
        return AdNetworkAnswer{status, j.dump()};
    };
    // The signature covers the body as received, so it is checked on the raw text before anything
    // in it is parsed or believed.
    if (!protocol::verifyAdNetworkCallback(options_.adNetworkKey, body, signature)) {
        spdlog::warn("ad network report refused: bad signature");
        return answer(401, false, "signature");
    }
    const auto report = protocol::AdNetworkCallback::parse(body);
    if (!report) return answer(400, false, "body");
    const int kind = Progress::videoRewardKind(report->event);
    const std::int64_t nowMs = now();
    try {
        AdNetworkAnswer result;
        store_.transact([&](Storage& storage) {
            // The loaded player is dropped; the call serves to find out whether the id can be
            // loaded at all. Returning from the lambda ends the transaction normally with nothing
            // recorded.
            try {
                (void)storage.loadPlayer(report->userId);
            } catch (const std::invalid_argument&) {
                result = answer(404, false, "player");
                return;
            }
            // False means the transaction id is already on record. If player and kind match, the
            // report is a repeat and gets 200 again. If player 5 is recorded and the same id now
            // names player 6, the answer is 409.
            if (!storage.recordAdVerification(report->transId, report->userId, kind, nowMs)) {
                const auto known = storage.findAdVerification(report->transId);
                if (!known || known->mid != report->userId || known->event != kind) {
                    result = answer(409, false, "transaction");
                    return;
                }
            }
            result = answer(200, true, "");
        });
        // The result is returned only after the transaction has finished, so a 200 is not given
        // for a record that failed to be stored.
        return result;
    } catch (const DatabaseError& error) {
        spdlog::error("storage failure recording an ad network report: {}", error.what());
        return answer(503, false, "storage");
    }
}

void GameService::houseKeeping(std::int64_t nowMs) {
    // Runs after an answer is committed and must not turn it into a failure; nobody waits for it.
    const bool queued = store_.transactAsync(
        [nowMs](Storage& storage) {
            // The cutoff lies 1,500,000 ms, or 25 minutes, before the request that set this off. A
            // shorter memory than the accepted date window would let an old trace id be used
            // again.
            storage.pruneTraces(nowMs - kTraceMemoryMs);
            storage.pruneTokens(nowMs);
        },
        [](std::exception_ptr error) {
            if (!error) return;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& failure) {
                spdlog::warn("housekeeping failed: {}", failure.what());
            }
        });
    // Skipping is harmless to the count: another attempt follows after the next thousand committed
    // requests.
    if (!queued) spdlog::warn("housekeeping skipped: the store is busy");
}

// Builds the working copy that the rules change in place. Nothing reaches the store until save is
// called, so a rule that throws leaves the stored player as it was.
PlayerTurn GameService::loadTurn(Storage& storage, std::int64_t mid, std::int64_t nowMs) {
    PlayerState state;
    try {
        state = storage.loadPlayer(mid);
    } catch (const std::invalid_argument& error) {
        spdlog::error("player {} unreadable: {}", mid, error.what());
        throw ApiError(ErrorCode::UserGetErr, "stored player unreadable", "用户数据异常，请联系客服");
    }
    PlayerTurn turn{storage, content_, options_, std::move(state), nowMs, 0};
    // A player without an earlier save has no absence to measure. The longest absence is kept
    // until autoSell uses it up: after an hour away, a second request two seconds later still sees
    // 3,600,000 ms, not 2,000.
    if (turn.state.lastActiveMs > 0)
        turn.state.awayMs = std::max(turn.state.awayMs, nowMs - turn.state.lastActiveMs);
    // Done before a rule sees the turn, so that they all work on the current day's state.
    turn.renewDay();
    return turn;
}

// Stamps the time from which the next loadTurn measures the absence. Requests answered without a
// turn, such as config or event reports, do not come through here and so do not end an absence.
void GameService::save(PlayerTurn& turn) {
    turn.state.lastActiveMs = turn.nowMs;
    turn.storage.savePlayer(turn.state);
}

Json GameService::userAgreement() const {
    Json links = content_.userAgreement();
    if (!links.is_object()) return links;
    // Works on a copy of the content. Links not starting with a slash, and values that are not
    // text, stay as they are.
    for (auto& [name, link] : links.items())
        if (link.is_string() && link.get<std::string>().starts_with("/"))
            link = options_.publicBaseUrl + link.get<std::string>();
    return links;
}

Json GameService::clientConfig(bool gameClock) const {
    Json config = content_.clientConfig();
    if (config.contains("user_agreement")) config["user_agreement"] = userAgreement();
    // At normal speed the configured times are already right.
    if (options_.fastFactor <= 1) return config;
    const auto shorten = [this](Json& minutes) {
        if (!minutes.is_number_integer()) return;
        const int value = minutes.get<int>();
        // Rounds up and never goes below one minute. With a factor of 3, five minutes become (5 +
        // 2) / 3 = 2, and two minutes become 1. Rounding down would let a countdown end before the
        // server accepts the crop as ripe.
        minutes = std::max(1, (value + options_.fastFactor - 1) / options_.fastFactor);
    };
    // A client on the wall clock counts whole minutes; the fast rules need at most that much, so its
    // countdowns stay on the safe side of the server's. A client whose clock runs at up to the fast
    // rules' pace (the autoplayer) would end them too early: it counts the game's own growing times.
    if (!gameClock)
        for (auto& crop : config["crop"]) shorten(crop["ripe_time"]);
    // Bless bags are paced by the client alone: every client gets them at the fast pace.
    if (config.contains("bag")) shorten(config["bag"]["interval"]);
    return config;
}

Json GameService::answerLogin(Storage& storage, const Accounts::Login& login, std::int64_t nowMs) {
    PlayerTurn turn = loadTurn(storage, login.mid, nowMs);
    // The old value is needed for the answer, so it is read before the flag is set. The flag is
    // saved in the same transaction as the login, and a later login then reports false.
    const bool firstLogin = !turn.state.firstLoginShown;
    turn.state.firstLoginShown = true;
    Json answer = Views::userModel(turn, login.token, firstLogin);
    save(turn);
    return answer;
}

// Splits a report into one row per event. Each row repeats the report's other fields and holds an
// array with a single event, which is why EventReport reads just the first element. Three events
// give three rows with the same time of receipt.
Json GameService::storeEvents(Storage& storage, std::int64_t mid, const Json& report, std::int64_t nowMs) {
    const auto events = report.find("e");
    // Between 1 and 100 events are accepted, which bounds the rows one request can write.
    if (events == report.end() || !events->is_array() || events->empty() || events->size() > 100)
        throw ApiError(ErrorCode::Para, "report without events", "参数错误");
    for (const auto& event : *events) {
        // Rows already added for earlier events do not remain: this refusal makes handleAsync undo
        // the savepoint.
        if (!event.is_object()) throw ApiError(ErrorCode::Para, "event is not an object", "参数错误");
        Json single = report;
        single["e"] = Json::array({event});
        storage.addEvent(mid, nowMs, single.dump());
    }
    return Json::object();
}

// Works in three stages: operations without a token, operations that need a known player but not
// the state, and operations on a loaded turn. A new operation belongs in the earliest stage that
// has all it needs. Each refusal is thrown as ApiError, and the caller does the undoing.
Json GameService::dispatch(Storage& storage, const ServiceRequest& request, const std::string& tokenHash,
                           std::int64_t nowMs) {
    const Params params(request.params);
    if (request.api == ApiType::login)
        return answerLogin(storage, accounts_.login(storage, params, nowMs), nowMs);
    if (request.api == ApiType::refreshInfo)
        return answerLogin(storage, accounts_.refresh(storage, params, nowMs), nowMs);

    // The version check goes out as soon as the device information is known, before any login; it answers
    // only what every installer may know, so it needs no token (a refusal would log the player out).
    if (request.api == ApiType::appAuditStatu) {
        const std::string version = params.text("version", 64);
        Json info = versionInfo(storage);
        // With no audit version configured this is false for every client, even one that sends an
        // empty version.
        info["check"] = !options_.auditVersion.empty() && version == options_.auditVersion;
        Json j = Json::object();
        j["info"] = std::move(info);
        return j;
    }

    // From here on a valid token is required. The player id comes from the token alone, not from
    // the parameters, so a request cannot name another player.
    const auto mid = Accounts::authenticateHashed(storage, tokenHash, nowMs);
    if (!mid) throw ApiError(ErrorCode::TokenInvalid, "missing or unknown token", "登录失效，请重新登录");

    // These cases return directly, without loading or saving a player. What is not listed here
    // goes on to the second switch.
    switch (request.api) {
        case ApiType::config:
            return clientConfig(params.optionalText("clock", 8) == "game");
        case ApiType::statisticsReport:
            return storeEvents(storage, *mid, request.params, nowMs);
        case ApiType::abAllExpUrl:
        case ApiType::abExpInfoUrl: {
            Json j = Json::object();
            j["items"] = content_.abTests();
            return j;
        }
        case ApiType::inviteWithdraw:
            throw ApiError(ErrorCode::Para, "invitation earnings are cashed out through withdraw/add",
                           "参数错误");
        case ApiType::checkUpgrade: {
            params.optionalText("os_type", 32);
            Json j = Json::object();
            j["info"] = versionInfo(storage);
            return j;
        }
        case ApiType::userAgreement: {
            Json j = Json::object();
            j["user_agreement"] = userAgreement();
            return j;
        }
        default:
            break;
    }

    // The one load for all the operations below, paired with the one save after the switch.
    PlayerTurn turn = loadTurn(storage, *mid, nowMs);
    Json answer;
    switch (request.api) {
        case ApiType::gameInfo:
            answer = Views::gameInfos(turn);
            break;
        case ApiType::useFacility:
            answer = Unlocks::useFacility(turn, params);
            break;
        case ApiType::unlockFacility:
            answer = Unlocks::unlockFacility(turn, params);
            break;
        case ApiType::fieldUpdate:
            answer = Market::fieldUpdate(turn, params);
            break;
        case ApiType::oneKeyPlant:
            answer = Market::oneKeyPlant(turn, params);
            break;
        case ApiType::userUpdate:
            answer = Progress::userUpdate(turn, params);
            break;
        case ApiType::shelfUpdate:
            answer = Market::shelfUpdate(turn, params);
            break;
        case ApiType::wareHouseList:
            params.optionalText("uid", 256);
            answer = Market::warehouseList(turn);
            break;
        case ApiType::drawRecords:
            answer = Cashout::drawRecords(turn, params);
            break;
        case ApiType::drawSlogan:
            answer = Cashout::drawSlogan(turn, params);
            break;
        case ApiType::drawCashAdd:
            answer = Cashout::drawCashAdd(turn, params);
            break;
        case ApiType::taskList:
            answer = Progress::taskList(turn, params);
            break;
        case ApiType::taskUpdate:
            answer = Progress::taskUpdate(turn, params);
            break;
        case ApiType::collectMoney:
            answer = Market::collectMoney(turn, params);
            break;
        case ApiType::countAdd:
            answer = Progress::countAdd(turn, params);
            break;
        case ApiType::fetchUnReceiveTaskCount:
            answer = Progress::unreceivedCount(turn);
            break;
        case ApiType::changeAdID:
            answer = Progress::changeAdId(turn, params);
            break;
        case ApiType::videoFinished:
            answer = Progress::videoFinished(turn, params);
            break;
        // The rule uses the absence that loadTurn has just brought up to date.
        case ApiType::autoSell:
            params.optionalText("uid", 256);
            answer = Market::autoSell(turn);
            break;
        case ApiType::drawFirst:
            answer = Cashout::drawFirst(turn, params);
            break;
        case ApiType::warehouseAdd:
            answer = Market::warehouseAdd(turn, params);
            break;
        case ApiType::inviteAdd:
            answer = Cashout::inviteAdd(turn, params);
            break;
        case ApiType::inviteGet:
            answer = Cashout::inviteGet(turn);
            break;
        case ApiType::inviteFriend:
            answer = Cashout::inviteFriend(turn);
            break;
        case ApiType::unlockGuide:
            answer = Unlocks::unlockGuide(turn);
            break;
        case ApiType::switchRole: {
            const int role = params.integer("role", 0, 1);
            // Outside local mode the switch is refused before the role is touched.
            if (!options_.localMode)
                throw ApiError(ErrorCode::RiskErr, "role switch is a developer tool", "暂不支持切换");
            turn.state.role = role;
            answer = Json::object();
            answer["user_agreement"] = userAgreement();
            break;
        }
        case ApiType::yuanbaoBubbleTip:
            answer = Progress::yuanbaoTip(turn, params);
            break;
        case ApiType::replayTutorial:
            answer = Tutorial::replay(turn);
            break;
        default:
            throw ApiError(ErrorCode::Para, "operation not served", "参数错误");
    }
    // Saved for operations that only read as well, since loadTurn may have started a new day or
    // noted a longer absence. A handler that throws skips this line.
    save(turn);
    return answer;
}

}  // namespace server
