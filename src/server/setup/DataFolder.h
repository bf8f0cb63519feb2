#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "protocol/Json.h"

namespace server {

class SetupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The secrets and switches of one data folder, made once on first start and kept in
// "server-settings.json" (mode 0600).
struct ServerSettings {
    std::string signKey;
    std::string devToken;
    std::string crashAppId;
    std::string crashTestAppId;
    std::string testVideoAdId;
    std::string testInsertAdId;
    // The ad network signs its reports of verified plays with this key (never the app's sign_key).
    std::string adNetworkKey;
    bool localMode = true;
    std::string auditVersion;
    // Minutes east of UTC at which the daily counters renew; none: the machine's zone.
    std::optional<int> utcOffsetMinutes;
    protocol::Json version = protocol::Json::object();
};

// Everything the server keeps on disk: certificate and key, settings, the database, the installers it
// serves and the files it writes for the client.
class DataFolder {
  public:
    explicit DataFolder(std::filesystem::path dir);

    // Creates what is missing; never replaces an existing certificate or settings file. A settings
    // file that cannot be read stops the start (SetupError) rather than being overwritten.
    void prepare();
    const ServerSettings& settings() const { return settings_; }

    std::filesystem::path dir() const { return dir_; }
    std::filesystem::path certFile() const { return dir_ / "server-cert.pem"; }
    std::filesystem::path keyFile() const { return dir_ / "server-key.pem"; }
    std::filesystem::path databaseFile() const { return dir_ / "vegstall.db"; }
    std::filesystem::path installerDir() const { return dir_ / "installers"; }
    std::filesystem::path settingsFile() const { return dir_ / "server-settings.json"; }
    std::filesystem::path clientSettingsFile() const { return dir_ / "client-settings.json"; }
    std::filesystem::path portFile() const { return dir_ / "port"; }

    // The version the server announces: the settings' record, or a newer installer dropped into the
    // installer folder as "vegstall-<version>.apk" (its change log beside it as "vegstall-<version>.txt"),
    // whose download link the service then fills in.
    protocol::Json announcedVersion() const;

    void writeClientSettings(int port) const;
    void writePort(int port) const;

    // Writes a file through a temporary name and a rename, so a crash leaves the old or the new file.
    static void writeFileAtomically(const std::filesystem::path& file, const std::string& text, bool secret);

  private:
    void loadSettings();
    void createSettings();

    std::filesystem::path dir_;
    ServerSettings settings_;
};

}  // namespace server
