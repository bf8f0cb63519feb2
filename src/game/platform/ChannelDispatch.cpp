/*
 * Turns a native JSON message into changes of the game's state. channelCallback parses it, apply
 * switches on its type and updates the shared AppInfo, Global or a hook, and the device
 * information is then published. Last, the callback registered for that type runs, unless apply
 * returned false. Other modules take part by filling the shared Hooks, and the code here tests a
 * hook before calling it, so a module that is not installed is simply skipped.
 */
#include "game/platform/ChannelDispatch.h"

#include <exception>
#include <memory>

#include "engine/core/Log.h"
#include "game/data/GameUtil.h"
#include "game/data/NumberText.h"
#include "game/data/StoreKeys.h"
#include "game/frame/CrashReporter.h"
#include "game/frame/Global.h"
#include "game/platform/PlatformManager.h"
#include "protocol/records/DateDiffTime.h"
#include "protocol/records/Record.h"

namespace game {

// The static is created on first use, so modules can install hooks at any point of startup. The
// reference gives all callers the same object.
ChannelDispatch::Hooks& ChannelDispatch::hooks() {
    static Hooks installed;
    return installed;
}

namespace {

// The error path: log, report, and never throw whatever the message holds.
void reportFailure(Global& global, const std::string& jsonContent, const char* what) noexcept {
    // Logging has its own try, so that a failure there does not keep the report from the crash
    // reporter.
    try {
        engine::logError(jsonContent);
        engine::logError(what);
    } catch (...) {
    }
    if (CrashReporter* reporter = global.getComponent<CrashReporter>())
        reporter->reportException(jsonContent, what);
}

}  // namespace

void ChannelDispatch::publishAppInfo() {
    if (hooks().appInfoChanged) hooks().appInfoChanged(PlatformManager::instance().appInfo);
}

// An exception at any step skips the rest: a message that cannot be parsed publishes nothing and
// does not take its callback.
void ChannelDispatch::channelCallback(Global& global, const std::string& jsonContent) {
    try {
        const ChannelRespModel model = protocol::parseRecord<ChannelRespModel>(jsonContent);
        const bool dispatch = apply(global, model);
        // What a message changed of the device stays changed, and the request layer hears of it.
        publishAppInfo();
        if (!dispatch) return;
        // takeChannelAction fills action, so it must run before the test for an empty function.
        PlatformManager::ChannelAction action;
        if (PlatformManager::instance().takeChannelAction(model.type, action) && action) action(model);
    } catch (const std::exception& error) {
        reportFailure(global, jsonContent, error.what());
    } catch (...) {
        reportFailure(global, jsonContent, "unknown error");
    }
}

bool ChannelDispatch::apply(Global& global, const ChannelRespModel& model) {
    PlatformManager& platform = PlatformManager::instance();
    AppInfo& info = platform.appInfo;
    switch (model.type) {
        case PlatformChannelType::StageRegister: {
            if (hooks().serverEnvironment) hooks().serverEnvironment(model.data != "product");
            // Replaces the whole record, so a value set by an earlier answer, such as oaid,
            // survives only if this message carries it too.
            info = protocol::parseRecord<AppInfo>(model.data);
            info.resetNullValue();
            // The parsed isDebug has the last word on the environment, and it is set before the
            // registered hook runs.
            if (hooks().serverEnvironment) hooks().serverEnvironment(info.isDebug);
            // Published here as well as after apply, so that listeners already hold the new device
            // information when the registered hook runs.
            publishAppInfo();
            if (hooks().registered) hooks().registered();
            return true;
        }
        case PlatformChannelType::GetDeviceID:
            info.device_id = model.data;
            // Stored for resetNullValue, which reads it back when a later register message has no
            // device id.
            GameUtil::savePrefsValue(StoreKeys::deviceId, model.data);
            return true;
        case PlatformChannelType::GetIMEI:
            info.imei = model.data;
            return true;
        case PlatformChannelType::LoadShowRewardAd:
        case PlatformChannelType::LoadShowIntersfullAd:
        case PlatformChannelType::TrickAdLoadStart:
            if (hooks().adEvent)
                hooks().adEvent(global, model);
            else
                engine::logDebug("advertising answer with no advertising installed");
            return true;
        case PlatformChannelType::AppEnterForeground: {
            // Parsed before the direction is known, so both directions need a valid DateDiffTime
            // payload.
            const auto report = protocol::parseRecord<protocol::DateDiffTime>(model.data);
            // A positive eventType is the app being hidden: it is only recorded, and the pending
            // takings stay untouched.
            if (model.eventType > 0) {
                if (hooks().analytics) hooks().analytics("hide", report.time);
                return true;
            }
            // Drops a report kept from an earlier return, so a short absence does not leave an old
            // one waiting.
            global.autoSaleDiffTimeModel.reset();
            // An absence counts from six minutes. The larger units are tested too because minutes
            // alone would miss 1 hour 2 minutes; 5 minutes gives nothing.
            if (report.days > 0 || report.hours > 0 || report.minutes >= 6) {
                if (global.enterGameSuccess) {
                    // Shown at once when the game has been entered; otherwise the report is kept
                    // in Global.
                    if (hooks().showAutoSale) hooks().showAutoSale(report);
                } else
                    global.autoSaleDiffTimeModel = std::make_shared<protocol::DateDiffTime>(report);
            }
            const std::int64_t launch = hooks().launchTime ? hooks().launchTime() : 0;
            // Without a launch time there is no hot launch to record, and false also holds back
            // the one-shot callback. The takings above have been handled by then.
            if (launch <= 0) return false;
            if (hooks().analytics) hooks().analytics("hot_launch", report.time);
            return true;
        }
        case PlatformChannelType::CheckGuideDialog:
            platform.LoadAppInfo();
            return true;
        case PlatformChannelType::InitTongDunSDK:
            info.blackbox = model.data;
            engine::logDebug("同盾：" + model.data);
            return true;
        case PlatformChannelType::GetDigitalUnionID:
            info.digit_id = model.data;
            engine::logDebug("数盟：" + model.data);
            return true;
        case PlatformChannelType::GetStatusBarHeight: {
            const int height = NumberText::toInt(model.data);
            engine::logDebug("GetStatusBarHeight：" + std::to_string(height));
            // A height of 0 or less is not passed on.
            if (height >= 1 && hooks().statusBarHeight) hooks().statusBarHeight(height);
            return true;
        }
        case PlatformChannelType::GetOAID:
            info.oaid = model.data;
            return true;
        case PlatformChannelType::GetQQOpenID:
            info.open_id = model.data;
            return true;
        case PlatformChannelType::GetRewardAdLoadedMaxEcpm:
            global.rewardMaxEcpm = model.data;
            return true;
        default:
            // Types without a case need no change of state, but true still lets their one-shot
            // callback run.
            return true;
    }
}

}  // namespace game
