#pragma once
// The game's only door to the phone's native layer: named methods of one native activity object with
// positional arguments. Answers come back later to Global.channelCallback; an operation that wants its
// answer registers a one-shot callback under its channel type.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/native/NativeActivity.h"
#include "game/frame/Singleton.h"
#include "game/platform/AdTypes.h"
#include "game/platform/AppInfo.h"
#include "game/platform/ChannelRespModel.h"
#include "game/platform/KeloConfigs.h"
#include "protocol/records/ADEventType.h"

namespace game {

class PlatformManager {
  public:
    using ChannelAction = std::function<void(const ChannelRespModel&)>;

    static PlatformManager& instance() { return Singleton<PlatformManager>::instance(); }

    AppInfo appInfo;
    // At most one callback per channel type; the first answer of that type takes it.
    std::map<int, ChannelAction> channelActionMap;

    // Where the advertising module plugs in the loading and showing of ads.
    struct AdBridge {
        std::function<void(ADType)> loadGMoreAd;
        std::function<void(ADType, protocol::ADEventType, bool loadInterstitial, int money)> showGMoreAd;
    };
    static AdBridge& adBridge();

    void PlatformInit();
    void HideSplash();
    void RealNamInit();
    void RealNameLogin();
    void LoadAppInfo();
    void WeChatLogin(ChannelAction callBack);
    void WeChatShare(const KeloShareConfig& config, const engine::NativeBytes& img);
    void AndroidWXPay(const std::string& appid, const std::string& partnerid, const std::string& prepayid,
                      const std::string& package, const std::string& noncestr, const std::string& timestamp,
                      const std::string& sign, ChannelAction callBack);
    void GetDeviceID(ChannelAction callBack);
    void GetIMEI(ChannelAction callBack);
    void GetOAID(ChannelAction callBack);
    void InitTongDunSDK(const KeloTDConfig& config, ChannelAction callBack);
    void GetDigitalUnionID(const std::string& sid, const std::string& optMsg);
    void InitDigitalUnion(const std::string& apiKey);
    void DeleteApkFile();
    void InitLocalNoticeInfo(const std::string& title, const std::string& content,
                             const engine::NativeBytes& iconData, bool isSilent);
    void CheckShowNotificationSetting(bool onlyCheck);
    void ShowOpenNotificationSetting();
    void GetClipboardText(ChannelAction callBack);
    void CopyTextToClipboard(const std::string& clipText, ChannelAction callBack);
    void ShowNativeToast(const std::string& text);
    void GetStatusBarHeight(bool useDp, ChannelAction callBack);
    void ShowWebviewDialog(const std::string& title, const std::string& url);
    void ShowUniversalDialog(const std::string& title, const std::string& content,
                             const std::string& cancelTitle, const std::string& confirmTitle, bool exit);
    void SavePreferenceValue(const std::string& key, const std::string& value);
    void ExitApp();
    void InstallApk(const std::string& apkPath);
    // Desktop builds only: shows a file the game saved for the player (the share card) in the
    // desktop's viewer. The phone's layer has no such method.
    void OpenFile(const std::string& path);
    void InitGMoreAdSDK(const KeloGMoreConfig& config);
    void InitGMoreAd(bool isAudit);
    void LoadGMoreAd(ADType type);
    void ShowGMoreAd(ADType type, protocol::ADEventType eventType, bool loadInterstitial, int money);
    void GetAdEcpm(int adType, const std::string& uid);
    void GetAdRitID(int adType, const std::string& uid);
    void GetRewardAdLoadedMaxEcpm(int eventType);

    // Takes the one-shot callback of `type` out of the map; empty when none was registered.
    bool takeChannelAction(PlatformChannelType type, ChannelAction& action);

  private:
    friend class Singleton<PlatformManager>;
    PlatformManager() = default;

    void call(const std::string& method, std::vector<engine::NativeArg> args);
    void callOnCurrentActivity(const std::string& method, std::vector<engine::NativeArg> args,
                               const std::string& failurePrefix);
    void registerAction(PlatformChannelType type, ChannelAction callBack);
};

}  // namespace game
