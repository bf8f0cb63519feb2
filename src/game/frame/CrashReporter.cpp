/*
 * Writes each reported error as a JSON file in the crash folder. start has to run first, because
 * it sets both the folder and the application id that started() tests; until then reports are
 * dropped. catchUnhandledExceptions routes the engine's error messages into reportException, which
 * can also be called directly.
 */
#include "game/frame/CrashReporter.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace game {

void CrashReporter::start(const std::string& id) {
    // An empty id would make started() return false, so a placeholder takes its place.
    applicationId = id.empty() ? std::string("unset") : id;
    folder = engine::Engine::current().app().dataDir + "/crash";
    if (debugMode) engine::logInfo("crash reporter started for application " + applicationId);
}

void CrashReporter::catchUnhandledExceptions() {
    if (catching) return;
    catching = true;
    // The listener checks this reference on every call, so a message that comes after the reporter
    // is gone is ignored.
    engine::Ref<CrashReporter> self(this);
    engine::Engine::current().setErrorListener([self](const std::string& message) {
        if (CrashReporter* reporter = self.get()) reporter->reportException(message, "frame");
    });
}

void CrashReporter::onDestroy() {
    // Only a reporter that installed the listener clears it, and there may be no current engine
    // left at this point.
    if (catching)
        if (engine::Engine* engine = engine::Engine::tryCurrent()) engine->setErrorListener({});
}

void CrashReporter::reportException(const std::string& message, const std::string& context) noexcept {
    // The error path itself never throws: a report of a message with bytes that are not UTF-8 (a
    // garbage native answer) is written with those bytes replaced, and a failure to write is logged.
    try {
        if (!started()) return;
        ++reports;
        std::int64_t now = engine::Engine::current().clock().nowMillis();
        nlohmann::json report = {{"app_id", applicationId},
                                 {"user_id", userId},
                                 {"time", now},
                                 {"context", context},
                                 {"message", message}};
        const std::string text = report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        if (debugMode) engine::logWarn("crash report: " + message);
        // With an error code this does not throw on a file system error; a missing folder then
        // shows as a failed write below.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // The counter keeps two reports of the same millisecond apart, as in "1000-1.json" and
        // "1000-2.json".
        std::string file = folder + "/" + std::to_string(now) + "-" + std::to_string(reports) + ".json";
        std::ofstream out(file);
        if (out) out << text << '\n';
        if (!out) engine::logError("crash report could not be written to " + file);
    } catch (const std::exception& error) {
        // Building the log text can throw as well, and an exception leaving a noexcept method
        // would end the program.
        try {
            engine::logError(std::string("crash report failed: ") + error.what());
        } catch (...) {
        }
    } catch (...) {
    }
}

}  // namespace game
