/*
 * Finds out how far the start has come by looking at the scene after a drawn frame, and prints
 * each step once. afterFrame searches for active login and main pages and hands every step reached
 * to mark, together with the flag that remembers it. The main screen's flag also stops all further
 * searching.
 */
#include "StartupMarks.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "game/account/LoginWindowHandle.h"
#include "game/frame/Global.h"
#include "game/main/MainWindowHandle.h"
#include "protocol/records/UserModel.h"

namespace {
constexpr int kLoginAnswers = 3;  // the login page's sequence: login, game data, configuration
}

void StartupMarks::mark(const char* line, bool& done) {
    if (done) return;
    done = true;
    std::printf("%s\n", line);
    // Stdout is buffered when it goes to a pipe; without the flush a reader would get the lines
    // late and time them wrongly.
    std::fflush(stdout);
}

void StartupMarks::afterFrame() {
    if (mainScreen_) return;
    engine::Scene& scene = engine_.scene();
    for (auto* page : scene.findComponents<game::LoginWindowHandle>()) {
        if (!page->node().activeInHierarchy()) continue;
        mark("frame: login page", loginPage_);
        if (page->loadedCountNow() >= 0) mark("login: requests sent", loginSent_);
        if (page->loadedCountNow() >= kLoginAnswers) mark("login: answered", loginAnswered_);
    }
    for (auto* screen : scene.findComponents<game::MainWindowHandle>())
        if (screen->node().activeInHierarchy() && game::Global::userModel &&
            game::Global::userModel->gameInfos)
            mark("frame: main screen", mainScreen_);
}
