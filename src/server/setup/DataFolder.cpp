/*
 * Prepares the server's data folder and holds the settings stored in it. prepare() has to run
 * first: it creates the folders, makes a certificate and key if either is absent, and then loads
 * the settings file or writes a new one with random keys. The settings then feed
 * announcedVersion(), which puts the newest installer on disk ahead of an older configured
 * version, and writeClientSettings(), which hands the client the same keys and the server's
 * address. Settings and port files are replaced by rename, so a reader finds the old text or the
 * new one.
 */
#include "server/setup/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "protocol/wire/AdNetworkCallback.h"
#include "protocol/wire/VersionText.h"

#include "server/game/Accounts.h"
#include "server/game/PublicPages.h"
#include "server/setup/Certificate.h"

namespace server {

using protocol::Json;

namespace {

constexpr std::string_view kKeyAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kDigits = "0123456789";

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SetupError("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns a required text member. An absent member, one of another type and an empty string all
// end in the same SetupError, which names the file and the member.
std::string textMember(const Json& j, const char* name, const std::filesystem::path& file) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
        throw SetupError(file.string() + ": member " + name + " is missing or not text");
    return it->get<std::string>();
}

}  // namespace

DataFolder::DataFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}

// Writes to a neighbouring ".tmp" file and renames it over the target. Both lie in the same
// folder, so the rename is a single replacement and not a copy. When writing fails, the exception
// leaves before the rename and the old file stays.
void DataFolder::writeFileAtomically(const std::filesystem::path& file, const std::string& text,
                                     bool secret) {
    const auto temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, secret ? 0600 : 0644);
    if (fd < 0) throw SetupError("cannot write " + temp);
    // The mode given to open() counts only when the file is created; a temporary file left from an
    // earlier run would keep its own.
    if (secret) ::fchmod(fd, 0600);
    std::size_t written = 0;
    while (written < text.size()) {
        // write() may take only part of the data, so each round continues after the bytes already
        // written.
        const auto n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            throw SetupError("cannot write " + temp);
        }
        written += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    // The flush comes before the rename, so the target's name is not moved to the new file ahead
    // of its contents.
    std::error_code error;
    std::filesystem::rename(temp, file, error);
    if (error) throw SetupError("cannot replace " + file.string() + ": " + error.message());
}

// Starts from the configured version entry and changes it only when the installer folder holds a
// newer version. The folder is scanned on each call, so an added installer is noticed without a
// restart.
protocol::Json DataFolder::announcedVersion() const {
    Json announced = settings_.version;
    const std::string configured = announced.contains("version") && announced["version"].is_string()
                                       ? announced["version"].get<std::string>()
                                       : "";
    std::string newest = configured;
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty loop, and the configured
    // version stands.
    for (const auto& entry : std::filesystem::directory_iterator(installerDir(), error)) {
        const std::string name = entry.path().filename().string();
        constexpr std::string_view prefix = "vegstall-", suffix = ".apk";
        if (!entry.is_regular_file(error) || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        // A 19-character name leaves 19 - 9 - 4 = 6 characters, such as "1.2.10". The prefix has
        // no dot, so it cannot overlap the suffix and the subtraction cannot wrap below zero.
        const std::string version = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (!protocol::VersionText::parts(version)) continue;
        // Directory order is unspecified, so the highest version is kept by comparison. Without a
        // configured version, the first readable one is the starting point.
        if (newest.empty() || protocol::VersionText::isNewer(version, newest)) newest = version;
    }
    // No newer installer was found: the configured entry goes out whole, with its own link and
    // change log.
    if (newest == configured) return announced;
    announced["version"] = newest;
    announced["download_url"] = "";
    std::ifstream log(installerDir() / ("vegstall-" + newest + ".txt"));
    std::string text(4096, '\0');
    log.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the stream's fail state, and gcount() then tells the
    // real length: 300 bytes shrink the text to 300. A missing file gives 0 and so an empty log; a
    // longer one is cut at 4096 bytes.
    text.resize(log ? text.size() : static_cast<std::size_t>(std::max<std::streamsize>(0, log.gcount())));
    try {
        (void)Json(text).dump();  // a change log that is not UTF-8 would break every answer carrying it
        announced["log"] = text;
    } catch (const Json::exception&) {
        announced["log"] = "";
    }
    return announced;
}

void DataFolder::prepare() {
    // create_directories() returns true only if it made the folder, so the permissions of an
    // existing one are left alone. Both calls report through the same error code, checked once
    // below.
    std::error_code error;
    // A folder made here holds secrets: only the owner may enter it.
    if (std::filesystem::create_directories(dir_, error))
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, error);
    if (error) throw SetupError("cannot create data folder " + dir_.string() + ": " + error.message());
    // From here on, paths built from dir_ no longer depend on the working directory.
    dir_ = std::filesystem::absolute(dir_);
    std::filesystem::create_directories(installerDir(), error);
    // The certificate carries the public half of the key, so the two are only useful as a pair: if
    // one is missing, both are made again.
    if (!std::filesystem::exists(certFile()) || !std::filesystem::exists(keyFile()))
        generateCertificate(certFile(), keyFile());
    if (std::filesystem::exists(settingsFile())) {
        loadSettings();
    } else {
        createSettings();
    }
}

// Fills settings_ with fresh random values and writes the same values to disk, so the next start
// loads what this run uses. The member names must match those loadSettings() reads.
void DataFolder::createSettings() {
    // loadSettings() insists on exactly 32 characters for this key and for the ad network's.
    settings_.signKey = Accounts::randomText(32, kKeyAlphabet);
    settings_.devToken = Accounts::randomText(32, kHexDigits) + "-" + Accounts::randomText(5, kDigits);
    settings_.crashAppId = Accounts::randomText(10, kHexDigits);
    settings_.crashTestAppId = Accounts::randomText(10, kHexDigits);
    // The fixed first digits, 9 here and 8 below, guarantee that the two ids differ whatever the
    // random digits are.
    settings_.testVideoAdId = "9" + Accounts::randomText(8, kDigits);
    settings_.testInsertAdId = "8" + Accounts::randomText(8, kDigits);
    settings_.adNetworkKey = Accounts::randomText(32, kKeyAlphabet);
    settings_.localMode = true;
    Json version = Json::object();
    version["download_url"] = "";
    version["update_time"] = 0;
    version["os_type"] = "android";
    version["version"] = "1.0.0";
    version["log"] = "";
    version["check"] = false;
    version["need_real_name"] = false;
    settings_.version = version;

    Json j = Json::object();
    j["sign_key"] = settings_.signKey;
    j["dev_token"] = settings_.devToken;
    j["crash_app_id"] = settings_.crashAppId;
    j["crash_test_app_id"] = settings_.crashTestAppId;
    j["test_video_ad_id"] = settings_.testVideoAdId;
    j["test_insert_ad_id"] = settings_.testInsertAdId;
    j["ad_network_key"] = settings_.adNetworkKey;
    j["local_mode"] = settings_.localMode;
    j["audit_version"] = settings_.auditVersion;
    j["version"] = settings_.version;
    writeFileAtomically(settingsFile(), j.dump(2) + "\n", true);
}

void DataFolder::loadSettings() {
    const auto file = settingsFile();
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
    // turns into a SetupError naming the file.
    const Json j = Json::parse(readFile(file), nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw SetupError(file.string() + " is not a JSON object");
    settings_.signKey = textMember(j, "sign_key", file);
    settings_.devToken = textMember(j, "dev_token", file);
    settings_.crashAppId = textMember(j, "crash_app_id", file);
    settings_.crashTestAppId = textMember(j, "crash_test_app_id", file);
    settings_.testVideoAdId = textMember(j, "test_video_ad_id", file);
    settings_.testInsertAdId = textMember(j, "test_insert_ad_id", file);
    if (settings_.signKey.size() != 32) throw SetupError(file.string() + ": sign_key must be 32 characters");
    if (const auto it = j.find("ad_network_key"); it != j.end()) {
        if (!it->is_string() || it->get<std::string>().size() != 32)
            throw SetupError(file.string() + ": ad_network_key must be 32 characters");
        settings_.adNetworkKey = it->get<std::string>();
    } else {
        // A folder made before the ad network reported plays: its key is added, nothing else changes.
        settings_.adNetworkKey = Accounts::randomText(32, kKeyAlphabet);
        // Starting from a copy of the parsed file keeps members this code does not know.
        Json updated = j;
        updated["ad_network_key"] = settings_.adNetworkKey;
        writeFileAtomically(file, updated.dump(2) + "\n", true);
    }
    if (const auto it = j.find("local_mode"); it != j.end()) {
        if (!it->is_boolean()) throw SetupError(file.string() + ": local_mode is not true or false");
        settings_.localMode = it->get<bool>();
    }
    if (const auto it = j.find("audit_version"); it != j.end() && it->is_string())
        settings_.auditVersion = it->get<std::string>();
    // Absent and null both leave the default. The accepted range is -840 to 840, for example 330
    // for five and a half hours ahead of UTC. The type is tested first because get<int>() throws
    // on text.
    if (const auto it = j.find("utc_offset_minutes"); it != j.end() && !it->is_null()) {
        if (!it->is_number_integer() || it->get<int>() < -14 * 60 || it->get<int>() > 14 * 60)
            throw SetupError(file.string() +
                             ": utc_offset_minutes is not a whole number of minutes within ±14 h");
        settings_.utcOffsetMinutes = it->get<int>();
    }
    if (const auto it = j.find("version"); it != j.end()) {
        if (!it->is_object()) throw SetupError(file.string() + ": version is not an object");
        settings_.version = *it;
    }
}

// Needs the port the server really listens on, so when a free port is requested it must be called
// after binding. The host is one of the names in the generated certificate, which lets the client
// verify the connection against ca_file.
void DataFolder::writeClientSettings(int port) const {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    Json j = Json::object();
    j["game_host"] = host;
    j["game_test_host"] = host;
    j["ab_host"] = host;
    j["ab_test_host"] = host;
    j["log_host"] = host;
    j["log_test_host"] = host;
    j["use_dev"] = false;
    j["ca_file"] = certFile().string();
    // The client must sign with the same key the server checks against, so it is copied from the
    // loaded settings.
    j["sign_key"] = settings_.signKey;
    j["dev_token"] = settings_.devToken;
    j["crash_app_id"] = settings_.crashAppId;
    j["crash_test_app_id"] = settings_.crashTestAppId;
    j["native_activity_class"] = "com.vegstall.game.MainActivity";
    j["test_video_ad_id"] = settings_.testVideoAdId;
    j["test_insert_ad_id"] = settings_.testInsertAdId;
    // The desktop build stands in for the ad network too, so it reports plays with the network's key.
    j["ad_network_callback_url"] = "https://" + host + std::string(protocol::kAdNetworkCallbackPath);
    j["ad_network_callback_key"] = settings_.adNetworkKey;
    j["product_name"] = "菜市场";
    // The pages the client's own layer opens by title (the login page names no address).
    j["agreement_url"] = "https://" + host + std::string(PublicPages::kAgreementPath);
    j["policy_url"] = "https://" + host + std::string(PublicPages::kPolicyPath);
    // The file repeats the keys, so it is written readable by its owner only.
    writeFileAtomically(clientSettingsFile(), j.dump(2) + "\n", true);
}

// The port is no secret, so other users may read this file, subject to the umask.
void DataFolder::writePort(int port) const {
    writeFileAtomically(portFile(), std::to_string(port) + "\n", false);
}

}  // namespace server
