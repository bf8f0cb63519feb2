#pragma once
// With --report-frames the desktop client prints one line on stdout, as it happens, at each step of
// its start: the first drawn frame of the login page, the login's requests going out and all answered,
// the first drawn frame of the main screen. The start-up benchmark times the lines from outside.
#include <cstdio>

namespace engine {
class Engine;
}

class StartupMarks {
  public:
    explicit StartupMarks(engine::Engine& engine) : engine_(engine) {}
    // After each drawn frame.
    void afterFrame();

  private:
    void mark(const char* line, bool& done);
    engine::Engine& engine_;
    bool loginPage_ = false, loginSent_ = false, loginAnswered_ = false, mainScreen_ = false;
};
