/*
 * Runs one whole bot session without a display and judges it. It builds the engine from headless
 * services with real HTTP, lets a BotPlayer log in and play for the asked game minutes, then asks
 * the server for its own view and compares it with what the client holds. All phases advance
 * through the same tick, which moves the engine, the game clock and the pacing together. The
 * market must be quieted before the comparison, or the two sides would keep moving apart. The
 * result is 0 only when the main screen was reached, no difference remains and no toast was
 * logged.
 */
#include "BotRun.h"
#include "ResidentMemory.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BotPlayer.h"
#include "engine/app/Engine.h"
#include "engine/backend/curl/CurlHttp.h"
#include "engine/backend/headless/HeadlessServices.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Scene.h"
#include "game/GameSession.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "game/platform/DesktopNativeLayer.h"

namespace bot {
namespace {

// One fixed step of 0.02 s. The loops below write their limits as 50 * seconds, so a change here
// changes how long they last.
constexpr float kFrame = 1.f / 50.f;

// The answers of one round of the final check. Empty optionals and a taskLists below 2 mean
// answers still on their way; failed ends the waiting early.
struct ServerView {
    std::optional<protocol::UserModel> user;
    std::optional<protocol::GameInfos> infos;
    std::optional<int> stock;
    std::map<std::string, protocol::TaskStatu> tasks;
    int taskLists = 0;
    bool failed = false;
};

// Turns a field into text so that the comparison and the message use the same form: use,
// unlock_max, status and crop index, as in 1/3/2/4. A null entry becomes "-".
std::string fieldText(const protocol::FieldStatuPtr& f) {
    return f ? fmt::format("{}/{}/{}/{}", f->use, f->unlock_max, static_cast<int>(f->status), f->crop_index)
             : "-";
}
// The crops keep their order, so the same crops in another order count as a difference. A shelf
// may read 1/4/[2,2,5,].
std::string shelfText(const protocol::ShelfStatuPtr& s) {
    if (!s) return "-";
    std::string crops;
    for (int c : s->crops) crops += std::to_string(c) + ",";
    return fmt::format("{}/{}/[{}]", s->use, s->unlock_max, crops);
}

// Allows half a hundredth plus a ten-thousandth of the server's amount, since floats get coarser
// as they grow: 0.015 at 100 and 1.005 at 10000.
bool near(float a, float b) {
    return std::fabs(a - b) <= 0.005f + 1e-4f * std::fabs(b);
}

// Differences between what the client shows and what the server holds; empty when they agree.
std::vector<std::string> compare(const protocol::UserModel& client, const protocol::UserModel& server,
                                 const protocol::GameInfos* clientInfos,
                                 const protocol::GameInfos& serverInfos) {
    std::vector<std::string> diffs;
    auto money = [&](const char* name, float c, float s) {
        if (!near(c, s)) diffs.push_back(fmt::format("{}: client {:.2f}, server {:.2f}", name, c, s));
    };
    money("money", client.money, server.money);
    money("red packets", client.red_packet, server.red_packet);
    money("gold ingots", client.yuanbao, server.yuanbao);
    if (client.satisfaction != server.satisfaction)
        diffs.push_back(
            fmt::format("satisfaction: client {}, server {}", client.satisfaction, server.satisfaction));
    // Without market state there are no fields or shelves to set against the server's, so the
    // balances and this one line are the whole result.
    if (!clientInfos) {
        diffs.push_back("the client has no market state");
        return diffs;
    }
    // Goes by the server's list; an entry the client does not have reads "-" and shows up as a
    // difference instead of being read past the end.
    for (std::size_t i = 0; i < serverInfos.field.size(); ++i) {
        std::string c = i < clientInfos->field.size() ? fieldText(clientInfos->field[i]) : "-";
        std::string s = fieldText(serverInfos.field[i]);
        if (c != s) diffs.push_back(fmt::format("field {}: client {}, server {}", i, c, s));
    }
    for (std::size_t i = 0; i < serverInfos.shelf.size(); ++i) {
        std::string c = i < clientInfos->shelf.size() ? shelfText(clientInfos->shelf[i]) : "-";
        std::string s = shelfText(serverInfos.shelf[i]);
        if (c != s) diffs.push_back(fmt::format("shelf {}: client {}, server {}", i, c, s));
    }
    return diffs;
}

// Ties the game clock to the wall clock from the moment of construction. The speed divides the
// game time, so it has to be above zero.
class Pacer {
  public:
    explicit Pacer(double speed) : speed_(speed), start_(std::chrono::steady_clock::now()) {}
    // Keeps game time from running further ahead of the wall clock than the speed allows.
    void wait(double gameSeconds) const {
        // At speed 10, 60 game seconds are due 6 s after the start. The due time is counted from
        // the start and not from the last frame, so a slow frame is caught up by the following
        // ones, which do not sleep.
        const auto due = start_ + std::chrono::duration<double>(gameSeconds / speed_);
        if (due > std::chrono::steady_clock::now()) std::this_thread::sleep_until(due);
    }

  private:
    double speed_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

int runBot(const BotOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        std::error_code ec;
        // The process id keeps runs side by side in separate folders. With the error code form a
        // failed lookup gives an empty path instead of throwing, and the folder then lands under
        // the working directory.
        auto base = std::filesystem::temp_directory_path(ec) / ("vegstall-bot-" + std::to_string(::getpid()));
        dataDir = base.string();
    }
    std::filesystem::create_directories(dataDir);
    // Set up before the engine, so messages from start-up are captured as well; the toasts and
    // errors in the report come from it.
    engine::LogCapture log;

    engine::HeadlessOptions headless;
    headless.dataDir = dataDir;
    headless.settingsFile = options.settingsFile;
    engine::EngineServices services = engine::makeHeadlessServices(headless);
    engine::CurlOptions curl;
    // The certificate file is named in the settings, which exist only once the headless services
    // have been made.
    curl.caFile = services.settings->get("ca_file");
    services.http = std::make_unique<engine::CurlHttp>(curl);
    services.native = std::make_unique<game::DesktopNativeLayer>();
    if (options.newPlayer) services.settings->set("desktop_login", "wechat");
    // The bot's game clock runs at up to the server's pace, so it needs the game's own growing times.
    services.settings->set("config_clock", "game");
    engine::ApplicationInfo app;
    app.dataDir = dataDir;
    app.temporaryDir = dataDir + "/tmp";
    // Takes over the services, so the settings and replacements above have to be in place before
    // this line.
    engine::Engine engine(app, headless.assetRoot, std::move(services));
    game::GameSession::begin(engine);
    engine.loadScene("Start");

    BotPlayer player(engine);
    player.watchMarket();
    Pacer pacer(options.speed);
    double gameTime = 0;
    // Every wait in this function goes through here; ticking the engine directly would leave
    // gameTime and the pacer behind it.
    auto tick = [&] {
        engine.tick(kFrame);
        gameTime += kFrame;
        pacer.wait(gameTime);
    };

    // Log in: at most a minute of game time.
    while (gameTime < 60 && !player.onMainScreen()) {
        // The first half second gives the start scene time to bring up its page. Calling this on
        // each frame is fine, because the player sends one login per page.
        if (gameTime > 0.5) player.login();
        tick();
    }
    const bool entered = player.onMainScreen();
    // Wall-clock time since runBot began, so it includes building the engine and any sleeping done
    // by the pacer.
    const double enteredMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!entered) std::printf("the bot never reached the main screen\n");

    // Counted from the current game time, so the time spent logging in is not taken from the play.
    const double playUntil = gameTime + options.minutes * 60;
    double nextTurn = gameTime;
    while (entered && gameTime < playUntil) {
        if (gameTime >= nextTurn) {
            player.play();
            // A turn comes about every quarter of a game second, with a dozen or so frames between
            // for taps and answers to take effect.
            nextTurn = gameTime + 0.25;
        }
        tick();
    }
    // Quiet the market and let the answers in flight land before comparing: shelves restocked from
    // the warehouse meanwhile would leave an earlier label behind the server's stock.
    if (game::Global* global = game::Global::instance()) global->enterGameSuccess = false;
    // 750 frames, which is 15 game seconds.
    for (int i = 0; i < 50 * 15; ++i) tick();

    ServerView server;
    std::vector<std::string> diffs;
    if (entered) {
        // Up to three rounds, because a change in flight can make both sides differ for a moment.
        // A round without differences ends the check; otherwise the last round's findings stand.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The last look at the warehouse panel, to set against the server's stock asked right after
            // (shelves still restocking from the warehouse move it in between: then it is looked at again).
            for (int i = 0; i < 50 * 30 && !player.readWarehouseLabel(); ++i) tick();
            // Starts the round empty, so answers from the previous one cannot complete it.
            server = ServerView{};
            game::NetworkManager* manager = game::NetworkManager::Instance();
            if (!manager || !game::Global::userModel) break;
            // The callbacks write into server by reference while the ticks below run; it is
            // declared outside the loop so that it outlives each round.
            manager->dataRequest(game::GameRequests::refreshInfo(game::Global::userModel->token, {}),
                                 [&server](auto response, auto error) {
                                     if (error || !response)
                                         server.failed = true;
                                     else
                                         server.user = response->data;
                                 });
            manager->dataRequest(game::GameRequests::gameInfo({}), [&server](auto response, auto error) {
                if (error || !response)
                    server.failed = true;
                else
                    server.infos = response->data;
            });
            // The check itself asks the server directly: it is the referee, not a player.
            manager->dataRequest(game::GameRequests::wareHouseList(game::MarketHooks::instance().uid(), {}),
                                 [&server](auto response, auto error) {
                                     if (error || !response)
                                         server.failed = true;
                                     else
                                         server.stock = response->data.total_weight;
                                 });
            // Both tabs are merged into one map by task name, and taskLists counts the lists so
            // that the check does not start with half of them.
            for (int tab = 0; tab < 2; ++tab)
                manager->dataRequest(game::GameRequests::taskList(tab, {}),
                                     [&server](auto response, auto error) {
                                         if (error || !response) {
                                             server.failed = true;
                                             return;
                                         }
                                         for (const auto& task : response->data.items)
                                             server.tasks[task.name] = task.status;
                                         ++server.taskLists;
                                     });
            const auto answered = [&] {
                return server.user && server.infos && server.stock && server.taskLists == 2;
            };
            // At most 1000 frames, or 20 game seconds; it stops as soon as all answers are in or
            // one has failed.
            for (int i = 0; i < 50 * 20 && !server.failed && !answered(); ++i) tick();
            if (!answered()) {
                // Replaces the whole list, so findings from an earlier round are not mixed with
                // this one.
                diffs = {"the server did not answer the final check"};
                continue;
            }
            const protocol::UserModelPtr& client = game::Global::userModel;
            diffs = compare(*client, *server.user, client ? client->gameInfos.get() : nullptr, *server.infos);
            // Compares optionals, so a label that was never read differs from whatever stock the
            // server reports.
            if (player.labelStock() != server.stock)
                diffs.push_back(fmt::format(
                    "warehouse: the panel shows {}, the server holds {} jin",
                    player.labelStock() ? std::to_string(*player.labelStock()) : "nothing", *server.stock));
            const BotCounts& claimed = player.counts();
            for (const auto* names : {&claimed.plainClaims, &claimed.doubledClaims})
                for (const std::string& name : *names) {
                    // A claim made by tapping has to show as Finished on the server. A task
                    // missing from both lists counts as a difference too.
                    auto it = server.tasks.find(name);
                    if (it == server.tasks.end() || it->second != protocol::TaskStatu::Finished)
                        diffs.push_back("task " + name + ": claimed in the panel, not claimed on the server");
                }
            if (diffs.empty()) break;
            // 250 frames, or 5 game seconds, for the change to settle before the next round.
            for (int i = 0; i < 50 * 5; ++i) tick();  // a pick may have crossed the check: look again
        }
    }

    std::vector<std::string> toasts, errors;
    for (const engine::LogEntry& entry : log.entries()) {
        // The seven characters of "toast: " are cut off, leaving the message. An entry logged as
        // an error is also listed below, so one entry can appear in both lists.
        if (entry.text.rfind("toast: ", 0) == 0) toasts.push_back(entry.text.substr(7));
        if (entry.level == engine::LogLevel::Error) errors.push_back(entry.text);
    }

    const BotCounts& counts = player.counts();
    const protocol::UserModelPtr& user = game::Global::userModel;
    std::printf("vegstall-bot played %.1f game minutes\n", options.minutes);
    if (entered) std::printf("main screen after: %.1f ms\n", enteredMs);
    // Measured while the engine and the session are still alive, so the figure covers the running
    // game.
    std::printf("resident memory: %ld kB\n", residentKilobytes());
    std::printf("customers served: %d\n", counts.served);
    if (!counts.tutorialSteps.empty())
        std::printf("tutorial: %s, %zu steps\n", counts.tutorialFinished ? "finished" : "not finished",
                    counts.tutorialSteps.size());
    std::printf("bless bags opened: %d, video taps: %d\n", counts.blessBags, counts.videoTaps);
    std::printf("plantings: %d, harvests: %d, calls: %d, thief taps: %d\n", counts.plantings, counts.harvests,
                counts.calls, counts.thiefTaps);
    if (user) {
        std::printf("money: %.2f\nred packets: %.2f\ngold ingots: %.2f\nsatisfaction: %d\n", user->money,
                    user->red_packet, user->yuanbao, user->satisfaction);
    }
    // Joins the names with commas and writes "none" for an empty list, so no line of the report
    // ends blank.
    const auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
        return text.empty() ? std::string("none") : text;
    };
    std::printf("seed panel: %d crops picked; crops unlocked through the crop dialog: %s\n", counts.plantings,
                list(counts.cropUnlocks).c_str());
    std::printf("unlock dialog: %s\n", list(counts.unlocks).c_str());
    std::printf("unlock dialog, topped up with a video: %s\n", list(counts.videoTopUps).c_str());
    std::printf("unlock rewards collected: %d, sparrow videos: %d\n", counts.unlockRewards,
                counts.sparrowVideos);
    std::printf("warehouse panel: %d labels read, last \"%s\"\n", counts.warehouseReads,
                counts.warehouseLabel.c_str());
    std::printf("tasks panel: claimed plain: %s; doubled: %s\n", list(counts.plainClaims).c_str(),
                list(counts.doubledClaims).c_str());
    const WarehouseGauge& house = player.warehouse();
    // The gauge may have no stock or capacity yet, for instance when the main screen was never
    // reached; the report then says so in words.
    const std::string seen = house.seenStock() ? std::to_string(*house.seenStock()) : "not seen";
    const std::string room = house.capacity() ? std::to_string(*house.capacity()) : "unknown";
    std::printf("warehouse last seen: %s/%s jin (%d looks, %d harvests refused)\n", seen.c_str(),
                room.c_str(), house.looks(), house.refusedHarvests());
    std::printf("error toasts: %zu\n", toasts.size());
    for (const auto& t : toasts) std::printf("  toast: %s\n", t.c_str());
    std::printf("errors seen: %zu\n", errors.size());
    for (const auto& e : errors) std::printf("  error: %s\n", e.c_str());
    if (diffs.empty() && entered)
        std::printf(
            "client and server agree on balances, fields, shelves, the warehouse and the tasks claimed\n");
    for (const auto& d : diffs) std::printf("differs: %s\n", d.c_str());

    // Toasts fail the run, while logged errors are printed without changing the result.
    const bool ok = entered && diffs.empty() && toasts.empty();
    // Comes after the report, which still reads the user model and the player's counts.
    game::GameSession::end();
    return ok ? 0 : 1;
}

}  // namespace bot
