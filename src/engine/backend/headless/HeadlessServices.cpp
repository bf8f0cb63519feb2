/*
 * Puts together the set of services an engine needs when there is no window, creating the data
 * folder first because the store's database file goes inside it.
 */
#include "engine/backend/headless/HeadlessServices.h"

#include <filesystem>
#include <random>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Settings.h"
#include "engine/core/SystemClock.h"
#include "engine/native/NativeInbox.h"
#include "engine/native/RecordingNativeActivity.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

EngineServices makeHeadlessServices(const HeadlessOptions& options) {
    std::error_code ec;
    // The error code overload keeps a failure from throwing here.
    std::filesystem::create_directories(options.dataDir, ec);
    EngineServices services;
    services.clock = std::make_unique<SystemClock>();
    services.random = std::make_unique<SeededRandom>(std::random_device{}());
    services.nativeInbox = std::make_unique<NativeInbox>();
    // The native layer holds on to the inbox made on the line before, so the inbox has to come
    // first.
    services.native = std::make_unique<RecordingNativeActivity>(*services.nativeInbox);
    services.store = KeyValueStore::open(options.dataDir + "/prefs.sqlite");
    services.settings =
        std::make_unique<Settings>(options.settingsFile.empty() ? Settings::fromJson("{}", "defaults")
                                                                : Settings::load(options.settingsFile));
    // The engine is looked up at each call instead of captured, so the clock answers 0 while no
    // engine is current.
    services.audio = std::make_unique<SilentAudioBackend>(options.assetRoot, [] {
        Engine* engine = Engine::tryCurrent();
        return engine ? engine->time().time : 0.0;
    });
    return services;
}

}  // namespace engine
