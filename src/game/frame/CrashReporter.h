#pragma once
// The game's own crash reporter: started with an application id and the player's id, it writes one
// report file per error the frame ticks or the native answer handler catch, under the data folder
// ("crash/"), so a tester can hand them over. Debug mode also logs every report.
#include <cstddef>
#include <string>

#include "engine/scene/Component.h"

namespace game {

class CrashReporter : public engine::Component {
  public:
    void setDebugMode(bool debug) { debugMode = debug; }
    void start(const std::string& applicationId);
    void setUserId(const std::string& userId) { this->userId = userId; }
    // From now on every error a frame catches is reported.
    void catchUnhandledExceptions();
    // Reports a caught error (the native answer handler calls this). Never throws, whatever the bytes.
    void reportException(const std::string& message, const std::string& context) noexcept;

    bool started() const { return !applicationId.empty(); }
    std::size_t reportCount() const { return reports; }
    const std::string& reportFolder() const { return folder; }

    void onDestroy() override;

  private:
    bool debugMode = false;
    bool catching = false;
    std::string applicationId;
    std::string userId;
    std::string folder;
    std::size_t reports = 0;
};

}  // namespace game
