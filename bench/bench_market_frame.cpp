// One fixed step plus one frame of the market page with 100 walking figures, 20 reward flights and six
// growing fields, headless: what the market's own behaviour costs per frame, and its share of a
// 60 Hz frame budget.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/app/Engine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/ManualClock.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Settings.h"
#include "engine/http/ScriptedHttp.h"
#include "engine/native/NativeInbox.h"
#include "engine/native/RecordingNativeActivity.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameSession.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/market/GameInfosOps.h"
#include "game/market/MarketServer.h"
#include "game/market/PropHandler.h"
#include "game/market/Role.h"
#include "game/market/RoleHandller.h"
#include "protocol/records/Crop.h"

namespace {

// Requests go nowhere: the benchmark measures the client alone.
class SilentServer final : public game::MarketServer {
  public:
    // Every callback is dropped without being called, so no answer arrives to change the market
    // while frames are timed.
    void shelfPick(protocol::ShelfEventType, int, int, const std::string&, int, PartCallback) override {}
    void shelfRefresh(PartCallback) override {}
    void rolePay(const std::vector<int>&, PartCallback) override {}
    void updateFieldStatu(int, protocol::PlantStatu, int, PartCallback) override {}
    void plantField(int, int, PartCallback) override {}
    void oneKeyPlant(const std::vector<int>&, int, PartCallback) override {}
    void warehouseAdd(int, int, AutoSellCallback) override {}
    void countAdd(protocol::CountType, int) override {}
    void fetchDrawSlogan(SloganCallback) override {}
};

// Builds an engine with nothing from outside in it: a manual clock, a seeded random source,
// scripted HTTP, an in-memory store and silent audio. Runs therefore start from the same state.
std::unique_ptr<engine::Engine> makeEngine() {
    engine::EngineServices services;
    services.clock = std::make_unique<engine::ManualClock>(1766455200000, 8 * 3600);
    services.random = std::make_unique<engine::SeededRandom>(7);
    services.http = std::make_unique<engine::ScriptedHttp>();
    services.nativeInbox = std::make_unique<engine::NativeInbox>();
    // Keeps to this order because the native layer is given a reference to the inbox. The
    // reference outlives the later move of the services, as moving a unique_ptr leaves the object
    // where it is.
    services.native = std::make_unique<engine::RecordingNativeActivity>(*services.nativeInbox);
    services.store = engine::KeyValueStore::open(":memory:");
    services.settings = std::make_unique<engine::Settings>(engine::Settings::fromJson("{}", "bench"));
    // The audio backend asks for the time through this function, which may be called when no
    // engine is current; it then answers 0.
    services.audio = std::make_unique<engine::SilentAudioBackend>(VEGSTALL_ASSET_DIR, [] {
        engine::Engine* running = engine::Engine::tryCurrent();
        return running ? running->time().time : 0.0;
    });
    engine::ApplicationInfo app;
    auto engine = std::make_unique<engine::Engine>(app, VEGSTALL_ASSET_DIR, std::move(services));
    return engine;
}

// A group of plain variants with ids from 0; fields that are not set here keep their defaults.
protocol::PropItem group(int variants) {
    protocol::PropItem item;
    for (int id = 0; id < variants; ++id) {
        auto f = std::make_shared<protocol::Facility>();
        f->id = id;
        f->gain_value = 5;
        item.items.push_back(f);
    }
    return item;
}

// Puts a configuration and a player into the globals the market reads. The list lengths of both
// have to match, 7 facilities, 6 fields and 5 shelves, because each entry of the player's state
// belongs to a group at the same position in the configuration.
void setUpPlayer(std::int64_t now) {
    protocol::GameConfig config;
    for (int t = 0; t < 7; ++t) config.facility.push_back(group(2));
    for (int f = 0; f < 6; ++f) config.field.push_back(group(2));
    for (int s = 0; s < 5; ++s) config.shelf.push_back(group(2));
    auto crop = std::make_shared<protocol::Crop>();
    crop->ripe_time = 100000;  // the fields keep growing for the whole run
    config.crop.push_back(crop);
    config.walk_speed = 0.5f;
    // Very long intervals keep strangers and thieves from joining in, so the number of figures
    // stays the one the benchmark asked for.
    config.stranger.full_interval = config.stranger.few_interval = config.thief.interval = 1000000;
    game::Global::gameConfig = config;

    auto user = std::make_shared<protocol::UserModel>("bench");
    user->gameInfos = std::make_shared<protocol::GameInfos>();
    auto& infos = *user->gameInfos;
    infos.time = now;
    for (int t = 0; t < 7; ++t) infos.facility.push_back(std::make_shared<protocol::BuildStatu>());
    for (int f = 0; f < 6; ++f) {
        auto field = std::make_shared<protocol::FieldStatu>();
        field->index = f;
        field->status = protocol::PlantStatu::Growing;
        // Planted one second before now, which is in milliseconds, so growth has begun but is far
        // from done.
        field->plant_time = now - 1000;
        infos.field.push_back(field);
    }
    for (int s = 0; s < 5; ++s) {
        auto shelf = std::make_shared<protocol::ShelfStatu>();
        shelf->index = s;
        shelf->crops = std::vector<int>(8, 0);
        infos.shelf.push_back(shelf);
    }
    // Runs after the shelves are filled in and before the player is made visible through the
    // global.
    game::GameInfosOps::refreshAllShelf(infos, nullptr);
    game::Global::userModel = user;
}

// The set-up order matters: the session begins first, the silent server is installed before the
// scene loads so that no request can reach another one, and the player is in place before the
// market page is shown. The tick after showing the page comes before its prop handler is used.
void BM_MarketFrame(benchmark::State& state) {
    auto engine = makeEngine();
    game::GameSession::begin(*engine);
    game::MarketServer::install(std::make_shared<SilentServer>());
    engine->loadScene("Start");
    engine->tick(0.02f);
    setUpPlayer(engine->clock().nowMillis());
    game::Global* global = game::Global::instance();
    global->showGamePage(game::GameAsset::GameMain);
    engine->tick(0.02f);
    auto* prop = engine::refCast<game::PropHandler>(global->propHandler).get();
    prop->refreshFields(true);
    prop->refreshShelves();

    // 100 figures walking a very long street, 20 reward flights that take far longer than the run.
    game::AppObjectPool* pool = game::AppObjectPool::Instance();
    // Figures 1 to 10 take turns, so 100 roles use each one ten times. Starts are spread out: role
    // 0 stands at (-3, -1) and role 99 at (2.94, -2.98). Each path has a single end point at the
    // same height but at x = 100000, which keeps the figures walking for the whole measurement.
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        const int figure = 1 + i % 10;
        engine::Node* node = pool->getObject(static_cast<game::GameAsset>(figure), {}, {},
                                             global->gameMainTrans.get(), "", false);
        engine::Vec3 start{-3.f + 0.06f * static_cast<float>(i), -1.f - 0.02f * static_cast<float>(i), 0};
        std::deque<game::RolePosition> path{{{100000.f, start.y, 0}, game::RolePosType::end, nullptr}};
        auto role = std::make_shared<game::Role>("R" + std::to_string(i), game::RoleType::passer, figure,
                                                 true, "", 0, std::move(path));
        // The role has to know its node before startEnter sets it walking.
        role->roleTrans = node->ref();
        node->getComponent<game::RoleHandller>()->startEnter(role, start, prop);
    }
    for (int i = 0; i < static_cast<int>(state.range(1)); ++i)
        game::PropHandler::playSingleRewardFlyEffect({0, 0, 0}, {1, 1, 0}, {2, 5, 0}, nullptr, 20, 0, 0.5f,
                                                     1e6f, {});
    // A few frames outside the measurement take up the one-time work of the new figures and
    // flights.
    for (int i = 0; i < 5; ++i) engine->tick(0.02f);

    double totalMicros = 0;
    for (auto _ : state) {
        // Timed by hand as well, because the counters below need the mean cost of a frame, which
        // the library's own result does not hand back to this function.
        auto begin = std::chrono::steady_clock::now();
        engine->tick(0.02f);  // exactly one fixed step per frame
        totalMicros +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    }
    // Guards the division for a run without a single pass.
    const double perFrame =
        state.iterations() > 0 ? totalMicros / static_cast<double>(state.iterations()) : 0;
    state.counters["roles"] = static_cast<double>(state.range(0));
    state.counters["flights"] = static_cast<double>(state.range(1));
    state.counters["us_per_frame"] = perFrame;
    // A frame of 500 microseconds, for example, shows as 500 / 16667 * 100 = 3 percent.
    state.counters["budget_percent"] = perFrame / 16667.0 * 100.0;  // of a 60 Hz frame
    // Both are global state, so they are taken down while the engine still exists; it is destroyed
    // only on return. The library may call this function several times, and each call must be able
    // to set everything up anew.
    game::MarketServer::install(nullptr);
    game::GameSession::end();
}
// The two arguments are read back as range(0), the number of figures, and range(1), the number of
// flights.
BENCHMARK(BM_MarketFrame)->Args({100, 20})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
