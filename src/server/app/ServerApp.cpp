/*
 * Runs the server process from parsed options to exit code, and prints stored events as a separate
 * command. Start-up goes in a fixed order: check the options, set up logging, block the stop
 * signals, prepare the folder and database, build the service, bind, and publish the bound
 * address. The main thread then serves while a second thread waits for a signal and stops the
 * front end. Both entry points turn exceptions into a message on standard error and exit code 1;
 * runServer returns 2 for options it cannot use.
 */
#include "server/app/ServerApp.h"

#include "server/game/EventReport.h"

#include <pthread.h>
#include <signal.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <iostream>
#include <thread>

#include "engine/core/Log.h"
#include "server/game/Content.h"
#include "server/game/GameService.h"
#include "server/net/HttpFrontEnd.h"
#include "server/setup/DataFolder.h"
#include "server/storage/Store.h"

namespace server {

namespace {

bool splitListen(const std::string& listen, std::string& host, int& port) {
    // The last colon separates the port, so a host may contain colons itself: "[::1]:8080" gives
    // "[::1]" and 8080.
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos) return false;
    host = listen.substr(0, colon);
    try {
        std::size_t used = 0;
        // stoi stops at the first character that is no digit, so `used` is checked against the
        // whole remainder: "80x" uses 2 of 3 characters and is refused. An empty or oversized
        // number throws and ends as false too.
        port = std::stoi(listen.substr(colon + 1), &used);
        if (used != listen.size() - colon - 1) return false;
    } catch (const std::exception&) {
        return false;
    }
    // Port 0 is allowed and is the default; the real port is then known only after binding.
    return !host.empty() && port >= 0 && port <= 65535;
}

}  // namespace

std::filesystem::path defaultContentFile(const std::filesystem::path& sourceAssetDir) {
    const auto inSource = sourceAssetDir / "content" / "game_config.json";
    if (std::filesystem::exists(inSource)) return inSource;
    // This path is returned without a check that it exists; a missing file shows up when the
    // content is loaded.
    return std::filesystem::current_path() / "assets" / "content" / "game_config.json";
}

int runServer(const ServerAppOptions& options) {
    std::string host;
    int port = 0;
    if (!splitListen(options.listen, host, port)) {
        std::cerr << "--listen expects HOST:PORT, got " << options.listen << "\n";
        return 2;
    }
    // An empty URL is fine and means the local address. White space, quotes and angle brackets are
    // refused along with anything that is not https.
    if (!options.publicUrl.empty() && (!options.publicUrl.starts_with("https://") ||
                                       options.publicUrl.find_first_of(" \t\r\n\"<>") != std::string::npos)) {
        std::cerr << "--public-url expects https://HOST[:PORT]\n";
        return 2;
    }
    // Standard output carries only the "listening on" line, for scripts that wait for it.
    if (!spdlog::get("vegstall-server"))
        spdlog::set_default_logger(spdlog::stderr_color_mt("vegstall-server"));
    // The engine's lines (settings, signing, storage helpers) join the server's own on standard error,
    // in the engine's form.
    spdlog::set_level(spdlog::level::debug);
    spdlog::set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    engine::setLogSink([](engine::LogLevel level, std::string_view text) {
        const auto spd = level == engine::LogLevel::Debug  ? spdlog::level::debug
                         : level == engine::LogLevel::Info ? spdlog::level::info
                         : level == engine::LogLevel::Warn ? spdlog::level::warn
                                                           : spdlog::level::err;
        // The text is passed as an argument, not as the format string, so braces in an engine
        // message are printed as they are.
        spdlog::log(spd, "{}", text);
    });
    // Signals are taken by one waiting thread; every other thread starts with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of its creator, so this must come before anything that may
    // start threads. sigwait also needs the signals blocked; otherwise their default action would
    // end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    try {
        // Locals are destroyed in reverse order: the front end goes before the service it was
        // given, and the service before the store. Keep the declarations in this order.
        DataFolder folder(options.dataDir);
        folder.prepare();
        const Content content = Content::load(options.contentFile);
        const auto store = openStore(options.database, folder.databaseFile().string());
        store->migrate();
        spdlog::info("storing in {}", store->engine());

        const auto& settings = folder.settings();
        ServiceOptions serviceOptions;
        serviceOptions.localMode = settings.localMode;
        serviceOptions.fastFactor = options.fast ? 60 : 1;
        serviceOptions.devToken = settings.devToken;
        serviceOptions.adNetworkKey = settings.adNetworkKey;
        serviceOptions.versionInfo = folder.announcedVersion();
        serviceOptions.auditVersion = settings.auditVersion;
        serviceOptions.utcOffsetMinutes = settings.utcOffsetMinutes;
        GameService service(*store, content, serviceOptions);

        FrontEndOptions frontOptions;
        frontOptions.certFile = folder.certFile();
        frontOptions.keyFile = folder.keyFile();
        frontOptions.signKey = settings.signKey;
        frontOptions.installerDir = folder.installerDir();
        HttpFrontEnd front(service, frontOptions);
        // With port 0 requested, `bound` is the first place the real port appears, so the public
        // address, the client settings and the port file all have to follow this call.
        const int bound = front.bind(host, port);
        const std::string base = "https://127.0.0.1:" + std::to_string(bound);
        service.setPublicBase(options.publicUrl.empty() ? base : options.publicUrl);
        service.publishInstaller();
        folder.writeClientSettings(bound);
        folder.writePort(bound);

        // The lambda refers to `front`, so the thread must be joined before `front` goes out of
        // scope. The signal set is copied.
        std::thread waiter([&front, stopSignals] {
            int received = 0;
            sigwait(&stopSignals, &received);
            spdlog::info("signal {} received, stopping", received);
            front.stop();
        });
        // endl flushes, so a script reading through a pipe sees the line at once. It comes after
        // binding and after the files are written, so they can be read as soon as it appears.
        std::cout << "listening on " << base << std::endl;
        front.run();
        // A stop that came from elsewhere still has to release the waiting thread.
        pthread_kill(waiter.native_handle(), SIGTERM);
        // If the thread had already taken a signal, the extra SIGTERM stays blocked and does
        // nothing. The thread's handle remains valid until this join.
        waiter.join();
        spdlog::info("stopped");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "vegstall-server: " << error.what() << "\n";
        return 1;
    }
}

int printEvents(const std::filesystem::path& dataDir, const std::string& database) {
    try {
        DataFolder folder(dataDir);
        // Checked before opening, so that a mistyped folder gives this message rather than an
        // empty report. A database named explicitly skips the check.
        if (database.empty() && !std::filesystem::exists(folder.databaseFile())) {
            std::cerr << "no database in " << dataDir << "\n";
            return 1;
        }
        const auto store = openStore(database, folder.databaseFile().string());
        store->migrate();
        std::vector<EventRow> rows;
        // The rows are assigned inside the transaction and formatted after it, so the transaction
        // is not held open while printing.
        store->transact([&rows](Storage& storage) { rows = storage.events(); });
        folder.prepare();
        std::cout << EventReport::format(rows, folder.settings().utcOffsetMinutes);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "vegstall-server: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace server
