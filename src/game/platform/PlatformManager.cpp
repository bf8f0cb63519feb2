/*
 * Turns each platform operation of the game into a named native call with positional arguments. An
 * operation that expects an answer first stores its callback under the channel type, then makes
 * the call; whoever receives the answer fetches that callback once with takeChannelAction. Records
 * travel as JSON text inside the argument list. Loading and showing ads goes through the
 * replaceable functions of the ad bridge instead, and startup off the phone produces its own
 * register answer.
 */
#include "game/platform/PlatformManager.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/data/InstallFileName.h"
#include "game/frame/Global.h"
#include "game/platform/PlatformPaths.h"

namespace game {

namespace {
// The native side gets the plain number, so StageRegister travels as 98; the callback map uses the
// same number as its key.
int typeArg(PlatformChannelType type) {
    return static_cast<int>(type);
}
// Works for any record with a to_json overload in its own namespace, which argument-dependent
// lookup picks, and returns the object as text.
std::string json(const auto& record) {
    protocol::Json j;
    to_json(j, record);
    return j.dump();
}
}  // namespace

// A function-local static is built on first use, so a module can install its functions here
// whatever the order of static initialisation. Until then both functions are empty.
PlatformManager::AdBridge& PlatformManager::adBridge() {
    static AdBridge bridge;
    return bridge;
}

// Without a running engine the call is logged and dropped, and the caller is not told. Exceptions
// from the native layer pass through to the caller, unlike in callOnCurrentActivity.
void PlatformManager::call(const std::string& method, std::vector<engine::NativeArg> args) {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (!engine) {
        engine::logWarn("native call without a running engine: " + method);
        return;
    }
    engine->native().call(method, args);
}

// Anything thrown while finding the engine or making the call ends here as a log line that starts
// with failurePrefix, so a failed splash or real-name step does not stop its caller.
void PlatformManager::callOnCurrentActivity(const std::string& method, std::vector<engine::NativeArg> args,
                                            const std::string& failurePrefix) {
    try {
        engine::Engine::current().native().call(method, args);
    } catch (const std::exception& error) {
        engine::logError(failurePrefix + error.what());
    } catch (...) {
        engine::logError(failurePrefix + "unknown error");
    }
}

// An empty callback registers nothing, which lets callers pass {} when they don't want the answer.
// try_emplace keeps a callback that is already waiting: if two requests of one type are made
// before an answer, the first callback stays and the second is discarded.
void PlatformManager::registerAction(PlatformChannelType type, ChannelAction callBack) {
    if (!callBack) return;
    channelActionMap.try_emplace(typeArg(type), std::move(callBack));
}

// The callback is moved out and its entry erased before the caller can run it, so the callback may
// itself register a new one for the same type. With nothing registered it returns false and leaves
// action as it was.
bool PlatformManager::takeChannelAction(PlatformChannelType type, ChannelAction& action) {
    auto found = channelActionMap.find(typeArg(type));
    if (found == channelActionMap.end()) return false;
    action = std::move(found->second);
    channelActionMap.erase(found);
    return true;
}

void PlatformManager::PlatformInit() {
    engine::Engine& engine = engine::Engine::current();
    engine::logDebug("native activity: " + engine.settings().get("native_activity_class"));
    // Tells the native side which object and method are to receive its answers, so it goes ahead
    // of the other calls.
    call("StageRegister", {std::string("Global"), std::string("channelCallback"),
                           typeArg(PlatformChannelType::StageRegister)});
    call("CheckGuideDialog", {std::string(), std::string(), typeArg(PlatformChannelType::CheckGuideDialog)});
    call("GetStatusBarHeight", {typeArg(PlatformChannelType::GetStatusBarHeight), true});
    // The three calls above are made on every platform; only the answer below is limited to builds
    // off the phone.
    if (engine.app().mobile) return;
    // No native layer off the phone: answer the register call the way it would.
    AppInfo info;
    info.configTest();
    // The app info is JSON text placed as a string inside the answer, which is then turned into
    // JSON itself, so the receiver has to parse twice. The answer has code 0 and type 98 and is
    // delivered directly, before PlatformInit returns.
    ChannelRespModel answer(0, json(info), "", PlatformChannelType::StageRegister, 0);
    if (Global* global = Global::instance())
        global->channelCallback(json(answer));
    else
        engine::logWarn("register answer with no global controller to take it");
}

void PlatformManager::HideSplash() {
    callOnCurrentActivity("hideSplash", {}, "隐藏启动图失败：");
}
void PlatformManager::RealNamInit() {
    callOnCurrentActivity("realnameInit", {}, "实名认证初始化：");
}
void PlatformManager::RealNameLogin() {
    callOnCurrentActivity("realnameLogin", {false}, "实名认证失败：");
}

// Needs appInfo filled in beforehand: product goes into the anti-fraud configuration and
// version_name selects the installer to delete. The empty callbacks register nothing, so answers
// to these requests find no one-shot callback from here.
void PlatformManager::LoadAppInfo() {
    GetDeviceID({});
    GetIMEI({});
    GetOAID({});
    InitTongDunSDK(KeloTDConfig(appInfo.product, "quillmarsh"), {});
    GetDigitalUnionID("", "");
    DeleteApkFile();
}

void PlatformManager::WeChatLogin(ChannelAction callBack) {
    // Registering comes before the call here and in the other operations with a callback, so that
    // an answer finds it however quickly it arrives.
    registerAction(PlatformChannelType::WeChatLogin, std::move(callBack));
    call("WeChatLogin", {typeArg(PlatformChannelType::WeChatLogin)});
}

// The type goes last here but first in calls such as InitTongDunSDK. Arguments are matched by
// position, so each method's order must be kept.
void PlatformManager::WeChatShare(const KeloShareConfig& config, const engine::NativeBytes& img) {
    call("WeChatShare", {json(config), img, typeArg(PlatformChannelType::WeChatShare)});
}

void PlatformManager::AndroidWXPay(const std::string& appid, const std::string& partnerid,
                                   const std::string& prepayid, const std::string& package,
                                   const std::string& noncestr, const std::string& timestamp,
                                   const std::string& sign, ChannelAction callBack) {
    // This call carries no type argument, so the callback is reached only by an answer that bears
    // the WeChatPay type.
    registerAction(PlatformChannelType::WeChatPay, std::move(callBack));
    call("WeChatPay", {appid, partnerid, prepayid, package, noncestr, timestamp, sign});
}

void PlatformManager::GetDeviceID(ChannelAction callBack) {
    registerAction(PlatformChannelType::GetDeviceID, std::move(callBack));
    call("GetDeviceID", {typeArg(PlatformChannelType::GetDeviceID)});
}

void PlatformManager::GetIMEI(ChannelAction callBack) {
    registerAction(PlatformChannelType::GetIMEI, std::move(callBack));
    call("GetIMEI", {typeArg(PlatformChannelType::GetIMEI)});
}

void PlatformManager::GetOAID(ChannelAction callBack) {
    registerAction(PlatformChannelType::GetOAID, std::move(callBack));
    call("GetOAID", {typeArg(PlatformChannelType::GetOAID)});
}

void PlatformManager::InitTongDunSDK(const KeloTDConfig& config, ChannelAction callBack) {
    registerAction(PlatformChannelType::InitTongDunSDK, std::move(callBack));
    call("InitTongDunSDK", {typeArg(PlatformChannelType::InitTongDunSDK), json(config)});
}

void PlatformManager::GetDigitalUnionID(const std::string& sid, const std::string& optMsg) {
    call("GetDigitalUnionID", {sid, optMsg, typeArg(PlatformChannelType::GetDigitalUnionID)});
}

void PlatformManager::InitDigitalUnion(const std::string& apiKey) {
    call("InitDigitalUnion", {apiKey});
}

// Removes the installer that belongs to the version in appInfo.
void PlatformManager::DeleteApkFile() {
    // The version text is the native layer's; only a plain name inside the download folder is touched.
    std::optional<std::string> name = InstallFileName::fromVersion(appInfo.version_name);
    // An empty version gives up silently, while a version that yields no file name is logged; in
    // both cases no file is touched.
    if (!name) {
        if (!appInfo.version_name.empty())
            engine::logWarn("no installer file name for version " + appInfo.version_name);
        return;
    }
    const std::filesystem::path path = std::filesystem::path(PlatformPaths::downloadFolder()) / *name;
    // The error_code overloads report file system errors through ec instead of throwing, so a
    // failed delete ends as a warning.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    if (ec) engine::logWarn("could not delete " + path.string() + ": " + ec.message());
}

void PlatformManager::InitLocalNoticeInfo(const std::string& title, const std::string& content,
                                          const engine::NativeBytes& iconData, bool isSilent) {
    call("InitLocalNoticeInfo", {title, content, iconData, isSilent});
}

// The native flag has the opposite sense: onlyCheck true sends false, and onlyCheck false sends
// true.
void PlatformManager::CheckShowNotificationSetting(bool onlyCheck) {
    call("CheckShowNotificationSetting",
         {typeArg(PlatformChannelType::CheckShowNotificationSetting), !onlyCheck});
}

void PlatformManager::ShowOpenNotificationSetting() {
    call("ShowOpenNotificationSetting", {});
}

void PlatformManager::GetClipboardText(ChannelAction callBack) {
    registerAction(PlatformChannelType::GetClipboardText, std::move(callBack));
    call("GetClipboardText", {typeArg(PlatformChannelType::GetClipboardText)});
}

void PlatformManager::CopyTextToClipboard(const std::string& clipText, ChannelAction callBack) {
    registerAction(PlatformChannelType::CopyTextToClipboard, std::move(callBack));
    call("CopyTextToClipboard", {typeArg(PlatformChannelType::CopyTextToClipboard), clipText});
}

void PlatformManager::ShowNativeToast(const std::string& text) {
    // The native method is called ShowToast, without the "Native" of the channel type's name, and
    // no callback is registered.
    call("ShowToast", {text});
}

void PlatformManager::GetStatusBarHeight(bool useDp, ChannelAction callBack) {
    registerAction(PlatformChannelType::GetStatusBarHeight, std::move(callBack));
    call("GetStatusBarHeight", {typeArg(PlatformChannelType::GetStatusBarHeight), useDp});
}

void PlatformManager::ShowWebviewDialog(const std::string& title, const std::string& url) {
    call("ShowWebviewDialog", {title, url});
}

void PlatformManager::ShowUniversalDialog(const std::string& title, const std::string& content,
                                          const std::string& cancelTitle, const std::string& confirmTitle,
                                          bool exit) {
    call("ShowUniversalDialog", {title, content, cancelTitle, confirmTitle, exit});
}

void PlatformManager::SavePreferenceValue(const std::string& key, const std::string& value) {
    call("SavePreferenceValue", {key, value});
}

void PlatformManager::ExitApp() {
    call("ExitApplication", {});
}

void PlatformManager::InstallApk(const std::string& apkPath) {
    call("InstallApk", {apkPath});
}

void PlatformManager::OpenFile(const std::string& path) {
    call("OpenFile", {path});
}

void PlatformManager::InitGMoreAdSDK(const KeloGMoreConfig& config) {
    call("InitGMoreAdSDK", {typeArg(PlatformChannelType::InitGMoreAdSDK), json(config)});
}

void PlatformManager::InitGMoreAd(bool isAudit) {
    call("InitGMoreAd", {isAudit});
}

void PlatformManager::LoadGMoreAd(ADType type) {
    // Calling an empty std::function would throw, so a build without an advertising module logs
    // the request and carries on.
    if (adBridge().loadGMoreAd)
        adBridge().loadGMoreAd(type);
    else
        engine::logDebug("ad load requested (" + std::to_string(static_cast<int>(type)) +
                         ") with no advertising installed");
}

void PlatformManager::ShowGMoreAd(ADType type, protocol::ADEventType eventType, bool loadInterstitial,
                                  int money) {
    if (adBridge().showGMoreAd)
        adBridge().showGMoreAd(type, eventType, loadInterstitial, money);
    else
        engine::logDebug("ad show requested (" + std::to_string(static_cast<int>(type)) +
                         ") with no advertising installed");
}

void PlatformManager::GetAdEcpm(int adType, const std::string& uid) {
    call("GetAdEcpm", {typeArg(PlatformChannelType::GetAdEcpm), adType, uid});
}

void PlatformManager::GetAdRitID(int adType, const std::string& uid) {
    call("GetAdRitID", {typeArg(PlatformChannelType::GetAdRitID), adType, uid});
}

// Takes an event type where the two queries above take an ad type and a user id.
void PlatformManager::GetRewardAdLoadedMaxEcpm(int eventType) {
    call("GetRewardAdLoadedMaxEcpm", {typeArg(PlatformChannelType::GetRewardAdLoadedMaxEcpm), eventType});
}

}  // namespace game
