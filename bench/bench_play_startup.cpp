// Cold start and memory of the desktop client, each beside a bare SDL2 window process of the same run,
// both measured from outside as whole processes, started the same way (SDL's offscreen driver, the
// window's own pixel buffer, no sound device):
//   - exec → the first frame of the login page, against exec → the bare window's first frame: as every
//     start but the first has it (the pictures the previous start rasterised kept in the data folder),
//     and as the very first start has it (no pictures kept);
//   - exec → the first frame of the main screen with a stored login against the local server, set
//     beside what it cannot go below: the login page's own bar timer plus the login's round trips (as
//     the client saw them: requests out → all answered) plus 100 ms; as every start but the first has
//     it (the first start of each round runs on to the main screen, so the pictures of both pages are
//     kept), and as the very first start has it;
//   - resident memory of the client 3 s after its main screen, against the bare window at 3 s, with
//     the client's share split into heap and other private memory (pictures, sounds, fonts decoded),
//     libraries and other mapped files (from /proc/<pid>/smaps).
// The programs are found next to this one in the build tree: apps/vegstall/vegstall, apps/vegstall-server,
// apps/vegstall-bot (which makes the stored login) and the bare window beside it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The login page's progress bar, once every answer is in, fills at 5 × 0.01 per fixed step of 0.02 s:
// at most 0.4 s of the page's own timers after the last answer.
constexpr double kLoginBarMs = 400.0;
constexpr int kRuns = 5;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A child process whose stdout lines are timed as they arrive.
struct Child {
    pid_t pid = -1;
    int out = -1;
    Clock::time_point started;
    std::string pending;
    std::map<std::string, double> lineMs;  // first time each line was seen, ms after exec

    static Child start(const std::vector<std::string>& argv) {
        Child child;
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return child;
        child.started = Clock::now();
        child.pid = fork();
        if (child.pid == 0) {
            dup2(pipeFds[1], STDOUT_FILENO);
            int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0) dup2(devNull, STDERR_FILENO);
            close(pipeFds[0]);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(pipeFds[1]);
        child.out = pipeFds[0];
        return child;
    }
    // Reads lines until `line` has been seen or `timeoutMs` after exec passed.
    bool waitFor(const std::string& line, double timeoutMs) {
        while (!lineMs.count(line)) {
            double left = timeoutMs - msSince(started);
            if (left <= 0 || out < 0) return false;
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::min(left, 100.0)) + 1) <= 0) continue;
            char buffer[4096];
            ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0) {
                close(out);
                out = -1;
                return lineMs.count(line) > 0;
            }
            double at = msSince(started);
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                lineMs.emplace(pending.substr(0, end), at);
                pending.erase(0, end + 1);
            }
        }
        return true;
    }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
        pid = -1;
        out = -1;
    }
};

// Resident kilobytes of a process by kind of mapping.
struct Resident {
    double total = 0, heap = 0, anonymous = 0, libraries = 0, files = 0;
};

Resident residentOf(pid_t pid) {
    Resident r;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line, kind = "anonymous";
    while (std::getline(smaps, line)) {
        unsigned long kb = 0;
        if (std::sscanf(line.c_str(), "Rss: %lu kB", &kb) == 1) {
            r.total += kb;
            if (kind == "heap")
                r.heap += kb;
            else if (kind == "library")
                r.libraries += kb;
            else if (kind == "file")
                r.files += kb;
            else
                r.anonymous += kb;
            continue;
        }
        // A mapping's header: "start-end perms offset dev inode [path]".
        if (line.empty() || !std::isxdigit(static_cast<unsigned char>(line[0])) || line.find('-') > 16 ||
            line.find(':') < line.find(' '))
            continue;
        std::istringstream fields(line);
        std::string range, perms, offset, dev, inode, path;
        fields >> range >> perms >> offset >> dev >> inode >> path;
        if (path == "[heap]")
            kind = "heap";
        else if (path.empty() || path[0] == '[')
            kind = "anonymous";
        else if (path.find(".so") != std::string::npos)
            kind = "library";
        else
            kind = "file";
    }
    return r;
}

// The login's round trips as the client saw them: requests out → all answered.
double roundTripsOf(Child& run) {
    return run.lineMs.count("login: answered") && run.lineMs.count("login: requests sent")
               ? run.lineMs["login: answered"] - run.lineMs["login: requests sent"]
               : 0;
}

// How much later than its floor the main screen came: its first frame beyond the login page's first
// frame, the page's bar timer and the round trips.
double beyondBudget(Child& run) {
    return run.lineMs["frame: main screen"] - run.lineMs["frame: login page"] - kLoginBarMs -
           roundTripsOf(run);
}

Resident median(const std::vector<Resident>& all) {
    auto pick = [&](double Resident::*field) {
        std::vector<double> v;
        for (const Resident& r : all) v.push_back(r.*field);
        return median(v);
    };
    return {pick(&Resident::total), pick(&Resident::heap), pick(&Resident::anonymous),
            pick(&Resident::libraries), pick(&Resident::files)};
}

}  // namespace

int main(int, char** argv) {
    const fs::path build = fs::weakly_canonical(fs::path(argv[0])).parent_path().parent_path();
    const fs::path client = build / "apps/vegstall/vegstall";
    const fs::path server = build / "apps/vegstall-server/vegstall-server";
    const fs::path bot = build / "apps/vegstall-bot/vegstall-bot";
    const fs::path bare = build / "apps/vegstall-bot/vegstall-bare-window";
    for (const fs::path& p : {client, server, bot, bare})
        if (!fs::exists(p)) {
            std::printf("missing %s: build the apps first\n", p.c_str());
            return 1;
        }

    const fs::path work = fs::temp_directory_path() / ("bench-play-" + std::to_string(getpid()));
    fs::create_directories(work);
    pid_t serverPid = fork();
    if (serverPid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(server.c_str(), server.c_str(), "--data", (work / "server").c_str(), "--listen", "127.0.0.1:0",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const fs::path settings = work / "server/client-settings.json";
    for (int i = 0; i < 100 && !(fs::exists(work / "server/port") && fs::exists(settings)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    // The stored login: a player who logged in once through the login page (the bot taps it).
    const std::string data = (work / "client").string();
    std::string makeLogin = bot.string() + " --settings " + settings.string() + " --data " + data +
                            " --minutes 0.05 --speed 60 >/dev/null 2>&1";
    if (std::system(makeLogin.c_str()) != 0) std::printf("the stored login could not be made\n");

    std::vector<double> loginPage, firstStartLoginPage, mainScreen, overBudget, roundTrips, bareFirst;
    std::vector<double> firstStartMainScreen, firstStartOverBudget;
    std::vector<Resident> clientMemory, bareMemory;
    const std::vector<std::string> clientArgs = {client.string(),   "--offscreen", "--paced",
                                                 "--report-frames", "--settings",  settings.string(),
                                                 "--data",          data};
    for (int i = 0; i < kRuns; ++i) {
        // The very first start: nothing rasterised by an earlier one. It runs on to the main screen, so
        // that the start after it finds what every later start finds: the pictures of both pages kept.
        fs::remove_all(fs::path(data) / "cache");
        Child first = Child::start(clientArgs);
        if (first.waitFor("frame: main screen", 20000)) {
            firstStartMainScreen.push_back(first.lineMs["frame: main screen"]);
            firstStartOverBudget.push_back(beyondBudget(first));
        }
        if (first.lineMs.count("frame: login page"))
            firstStartLoginPage.push_back(first.lineMs["frame: login page"]);
        first.stop();

        Child run = Child::start(clientArgs);
        bool reached = run.waitFor("frame: main screen", 20000);
        if (run.lineMs.count("frame: login page")) loginPage.push_back(run.lineMs["frame: login page"]);
        if (reached) {
            double main = run.lineMs["frame: main screen"];
            mainScreen.push_back(main);
            roundTrips.push_back(roundTripsOf(run));
            overBudget.push_back(beyondBudget(run));
            std::this_thread::sleep_for(std::chrono::milliseconds(3000));
            clientMemory.push_back(residentOf(run.pid));
        }
        run.stop();

        Child yardstick = Child::start({bare.string(), "4"});
        if (yardstick.waitFor("frame: first", 10000)) bareFirst.push_back(yardstick.lineMs["frame: first"]);
        double waitMs = 3000 - msSince(yardstick.started);
        if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(waitMs)));
        bareMemory.push_back(residentOf(yardstick.pid));
        yardstick.stop();
    }

    kill(serverPid, SIGTERM);
    waitpid(serverPid, nullptr, 0);
    std::error_code ec;
    fs::remove_all(work, ec);

    std::printf("desktop client, offscreen, stored login, local server; medians of %d runs\n", kRuns);
    std::printf("bare SDL2 window: exec to its first frame: %.1f ms\n", median(bareFirst));
    std::printf("client: exec to the login page's first frame: %.1f ms\n", median(loginPage));
    std::printf("ratio login page / bare window: %.2f (target <= 2)\n",
                median(loginPage) / std::max(median(bareFirst), 0.001));
    std::printf(
        "client, first start (no pictures kept from an earlier one): exec to the login page's first "
        "frame: %.1f ms, ratio to the bare window: %.2f\n",
        median(firstStartLoginPage), median(firstStartLoginPage) / std::max(median(bareFirst), 0.001));
    std::printf("client: exec to the main screen's first frame: %.1f ms\n", median(mainScreen));
    std::printf("  of which login round trips (requests out to all answered): %.1f ms\n", median(roundTrips));
    std::printf(
        "  beyond the login page's first frame + its bar timer (%.0f ms) + the round trips: %.1f ms "
        "(target <= 100)\n",
        kLoginBarMs, median(overBudget));
    std::printf("ratio main screen / bare window: %.2f\n",
                median(mainScreen) / std::max(median(bareFirst), 0.001));
    std::printf(
        "client, first start (no pictures kept): exec to the main screen's first frame: %.1f ms, beyond "
        "the login page's first frame + bar timer + round trips: %.1f ms\n",
        median(firstStartMainScreen), median(firstStartOverBudget));
    Resident c = median(clientMemory), b = median(bareMemory);
    std::printf("resident memory, client 3 s after its main screen: %.0f kB; bare window at 3 s: %.0f kB\n",
                c.total, b.total);
    std::printf("  client above the bare window: %.1f MB (target <= 40)\n", (c.total - b.total) / 1024.0);
    std::printf(
        "  where it goes (client / bare, MB): heap %.1f / %.1f, other private memory %.1f / %.1f, "
        "libraries %.1f / %.1f, other mapped files %.1f / %.1f\n",
        c.heap / 1024, b.heap / 1024, c.anonymous / 1024, b.anonymous / 1024, c.libraries / 1024,
        b.libraries / 1024, c.files / 1024, b.files / 1024);
    std::printf("ratio client / bare window memory: %.2f\n", c.total / std::max(b.total, 1.0));
    return loginPage.empty() || mainScreen.empty() || bareFirst.empty() ? 1 : 0;
}
