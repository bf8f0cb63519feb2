/*
 * Saves the card as a file, and only after a successful write opens it, copies the link and
 * reports the path.
 */
#include "game/cashout/DesktopShare.h"

#include <filesystem>

#include "engine/app/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/frame/Global.h"
#include "game/platform/PlatformManager.h"

namespace game {

std::string DesktopShare::folder() {
    engine::Engine& engine = engine::Engine::current();
    const std::string configured = engine.settings().get("share_folder");
    if (!configured.empty()) return configured;
    // With no data folder set, the path is "Share" under the current working directory.
    return (std::filesystem::path(engine.app().dataDir.empty() ? "." : engine.app().dataDir) / "Share")
        .string();
}

std::string DesktopShare::share(const std::vector<std::uint8_t>& card, const std::string& link) {
    Global* global = Global::instance();
    const std::string path = (std::filesystem::path(folder()) / "菜市场邀请卡.png").string();
    // A failed write ends here, before the viewer opens or the clipboard changes, and the empty
    // path tells the caller. The fixed file name means each share targets the same file.
    if (!engine::writeFile(path, std::span<const std::uint8_t>(card))) {
        if (global) global->showToast("分享失败，请重试", false);
        return {};
    }
    PlatformManager& platform = PlatformManager::instance();
    platform.OpenFile(path);
    if (!link.empty()) platform.CopyTextToClipboard(link, {});
    engine::logInfo("share card saved to " + path);
    if (global) global->showToast("邀请卡已保存到" + path + "，分享链接已复制", false);
    return path;
}

}  // namespace game
