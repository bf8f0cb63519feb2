// Cold start and memory of the client, each beside a bare SDL2 window process of the same run:
//   - cold start: process start to the first frame of the main screen (headless client, local server);
//   - resident memory after 10 game minutes of play (the bot at the fast server's pace).
// The programs are found next to this one in the build tree: apps/vegstall-server, apps/vegstall-bot
// (with vegstall-bare-window beside it). Prints the figures and their ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

std::optional<double> figure(const std::string& text, const std::string& label) {
    std::size_t at = text.find("\n" + label);
    if (at == std::string::npos) return std::nullopt;
    return std::atof(text.c_str() + at + 1 + label.size());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int, char** argv) {
    const fs::path build = fs::weakly_canonical(fs::path(argv[0])).parent_path().parent_path();
    const fs::path server = build / "apps/vegstall-server/vegstall-server";
    const fs::path bot = build / "apps/vegstall-bot/vegstall-bot";
    const fs::path bare = build / "apps/vegstall-bot/vegstall-bare-window";
    for (const fs::path& p : {server, bot})
        if (!fs::exists(p)) {
            std::printf("missing %s: build the apps first\n", p.c_str());
            return 1;
        }
    const bool haveBare = fs::exists(bare);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    const fs::path work = fs::temp_directory_path() / ("bench-play-" + std::to_string(getpid()));
    fs::create_directories(work);
    pid_t serverPid = fork();
    if (serverPid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(server.c_str(), server.c_str(), "--data", (work / "server").c_str(), "--listen", "127.0.0.1:0",
              "--fast", static_cast<char*>(nullptr));
        _exit(127);
    }
    const fs::path settings = work / "server/client-settings.json";
    for (int i = 0; i < 100 && !(fs::exists(work / "server/port") && fs::exists(settings)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::vector<double> clientStart, bareStart;
    for (int i = 0; i < 5; ++i) {
        const std::string data = (work / ("cold" + std::to_string(i))).string();
        std::string out = run(bot.string() + " --settings " + settings.string() + " --data " + data +
                              " --minutes 0.05 --speed 60 2>/dev/null");
        if (auto ms = figure(out, "main screen after: ")) clientStart.push_back(*ms);
        if (haveBare)
            if (auto ms = figure("\n" + run(bare.string() + " 0 2>/dev/null"), "first frame after: "))
                bareStart.push_back(*ms);
    }
    std::string played = run(bot.string() + " --settings " + settings.string() + " --data " +
                             (work / "long").string() + " --minutes 10 --speed 60 2>/dev/null");
    const double clientRss = figure(played, "resident memory: ").value_or(-1);
    const double bareRss =
        haveBare ? figure("\n" + run(bare.string() + " 10 2>/dev/null"), "resident memory: ").value_or(-1)
                 : -1;

    kill(serverPid, SIGTERM);
    waitpid(serverPid, nullptr, 0);
    std::error_code ec;
    fs::remove_all(work, ec);

    std::printf("cold start to the main screen (headless client, local server), median of %zu: %.1f ms\n",
                clientStart.size(), median(clientStart));
    if (!bareStart.empty()) {
        std::printf("bare SDL2 window to its first frame, median of %zu: %.1f ms\n", bareStart.size(),
                    median(bareStart));
        std::printf("ratio client / bare window: %.2f\n",
                    median(clientStart) / std::max(median(bareStart), 0.001));
    }
    if (clientRss > 0) std::printf("client resident memory after 10 game minutes: %.0f kB\n", clientRss);
    if (bareRss > 0) std::printf("bare SDL2 window resident memory after 10 s: %.0f kB\n", bareRss);
    if (clientRss > 0 && bareRss > 0) std::printf("ratio client / bare window: %.2f\n", clientRss / bareRss);
    return clientStart.empty() || clientRss <= 0 ? 1 : 0;
}
