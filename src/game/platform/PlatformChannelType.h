#pragma once
// Every bridge operation; the value travels as the method-type argument of a native call and comes
// back as the `type` of its answer.
namespace game {

enum class PlatformChannelType : int {
    StageRegister = 98,
    WeChatShare = 99,
    WeChatLogin = 100,
    WeChatPay = 101,
    GetOsVersion = 102,
    GetAppVersionName = 103,
    GetAppVersionCode = 104,
    GetDevicesName = 105,
    GetDeviceID = 106,
    GetIMEI = 107,
    GetNetStatu = 108,
    GetClipboardText = 109,
    CopyTextToClipboard = 110,
    ShowNativeToast = 111,
    InitGMoreAdSDK = 112,
    InitGMoreAd = 113,
    LoadShowRewardAd = 114,
    AppEnterForeground = 115,
    GetAdRitID = 116,
    GetAdEcpm = 117,
    CheckGuideDialog = 118,
    ShowWebviewDialog = 119,
    GetBrand = 120,
    InitTongDunSDK = 121,
    InitDigitalUnion = 122,
    GetDigitalUnionID = 123,
    GetStatusBarHeight = 124,
    InitLocalNoticeInfo = 125,
    CheckShowNotificationSetting = 126,
    ShowOpenNotificationSetting = 127,
    LoadShowIntersfullAd = 128,
    InstallApk = 129,
    GetChannel = 130,
    GetOAID = 131,
    GetQQOpenID = 132,
    ShowUniversalDialog = 133,
    GetRewardAdLoadedMaxEcpm = 134,
    TrickAdLoadStart = 135,
};

}  // namespace game
