/*
 * Runs the upgrade dialog from the version text to the finished installer. configData stores the
 * release and fills the labels, a confirming click passes its link and version to
 * downloadInstallApk, and the downloader's callbacks drive the bar and end in onCompletion or
 * onFailure. The progress reports and the completion share expectedBytes: the last reported total
 * is what the finished file is measured against. A refused link, a failed transfer and a wrong
 * length all leave through onFailure, which closes the dialog and shows a toast.
 */
#include "game/account/AlertUpgradeHandler.h"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/InstallFileName.h"
#include "game/frame/Global.h"
#include "game/net/NetworkDownloader.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertHandler.h"
#include "game/platform/PlatformManager.h"

namespace game {

void AlertUpgradeHandler::start() {
    // The dialog closes through the AlertHandler on the same node; until this has run the handler
    // is empty and the close calls do nothing.
    handler = engine::Ref<AlertHandler>(node().getComponent<AlertHandler>());
}

void AlertUpgradeHandler::configData(const protocol::UpgradeInfo& info) {
    // The record is kept because the confirming click reads download_url and version from it
    // later.
    upgradeInfo = info;
    if (engine::Label* label = titleLabel.get()) label->setText("发现新版本(V" + info.version + ")");
    if (engine::Label* label = contentLabel.get()) label->setText(info.log);
}

void AlertUpgradeHandler::buttonClickAction(int index) {
    if (index <= 0) {
        if (AlertHandler* alert = handler.get()) alert->close();
        return;
    }
    // Both buttons go before the download starts, so a second click cannot start another one or
    // cancel the dialog halfway.
    if (engine::Node* button = cancelBtn.get()) button->setActive(false);
    if (engine::Node* button = confirmBtn.get()) button->setActive(false);
    if (engine::Node* progress = progressObj.get()) progress->setActive(true);
    downloadInstallApk(upgradeInfo.download_url, upgradeInfo.version);
}

std::string AlertUpgradeHandler::progressText(float progress) {
    // Clamped before rounding down: 0.456 gives 45, 1.2 gives 100, and 100 appears only once the
    // full length is reported.
    const double percent = std::clamp(static_cast<double>(progress), 0.0, 1.0) * 100.0;
    return fmt::format("正在下载 {}%", static_cast<int>(std::floor(percent)));
}

void AlertUpgradeHandler::downloadInstallApk(const std::string& fileUrl, const std::string& newVersion) {
    NetworkManager* manager = NetworkManager::Instance();
    const std::optional<std::string> fileName = InstallFileName::fromVersion(newVersion);
    // Only an https link is fetched, and only into a plain file name of the download folder.
    if (!manager || !fileName || !fileUrl.starts_with("https://")) {
        engine::logWarn("upgrade not downloadable: version '" + newVersion + "' url '" + fileUrl + "'");
        onFailure();
        return;
    }
    // Text and bar start at zero here, since the first progress report may take a while to come.
    if (engine::Label* label = progressLabel.get()) label->setText(progressText(0));
    if (engine::Image* bar = progres.get()) bar->setFillAmount(0);
    engine::Ref<AlertUpgradeHandler> self(this);
    manager->download(
        fileUrl, *fileName,
        [self](float progress, NetworkDownloader& downloader) {
            // The page can be gone while the transfer still runs; the next report then stops the
            // download instead of letting it go on unseen.
            if (AlertUpgradeHandler* page = self.get())
                page->onProgress(progress, downloader);
            else
                downloader.ManualDispose(NetworkDownloader::kFailureCode);
        },
        [self](const std::string& path) {
            if (AlertUpgradeHandler* page = self.get()) page->onCompletion(path);
        },
        [self] {
            if (AlertUpgradeHandler* page = self.get()) page->onFailure();
        });
}

void AlertUpgradeHandler::onProgress(float progress, NetworkDownloader& downloader) {
    engine::Label* label = progressLabel.get();
    engine::Image* bar = progres.get();
    // Without a label or a bar there is nowhere to show progress, so the transfer is given up with
    // the same failure code as for a vanished page.
    if (!label || !bar) {
        downloader.ManualDispose(NetworkDownloader::kFailureCode);
        return;
    }
    // Taken from every report, because onCompletion gets only the path. At least one report must
    // come first: with expectedBytes still 0 the file is refused.
    expectedBytes = downloader.TotalFileSize;
    label->setText(progressText(progress));
    bar->setFillAmount(progress);
}

void AlertUpgradeHandler::onCompletion(const std::string& filePath) {
    // A transfer that ends early without an error would otherwise hand a broken package over.
    std::error_code ec;
    const auto size = std::filesystem::file_size(filePath, ec);
    // The error code is tested first, as the size means nothing when the file cannot be read. With
    // 1000 bytes expected, a file of 999 is refused.
    if (ec || expectedBytes <= 0 || static_cast<std::int64_t>(size) != expectedBytes) {
        engine::logWarn(
            fmt::format("installer {} has {} bytes, {} expected", filePath, ec ? 0 : size, expectedBytes));
        onFailure();
        return;
    }
    if (engine::Label* label = progressLabel.get()) label->setText(progressText(1));
    if (engine::Image* bar = progres.get()) bar->setFillAmount(1);
    PlatformManager::instance().InstallApk(filePath);
    if (!engine::Engine::current().app().mobile) {
        // Nothing installs on the desktop: the player is told where the package is.
        if (engine::Label* label = contentLabel.get()) label->setText("安装包已下载到：\n" + filePath);
        if (engine::Label* label = progressLabel.get()) label->setText("下载完成");
    }
}

void AlertUpgradeHandler::onFailure() {
    if (AlertHandler* alert = handler.get()) alert->close();
    if (Global* global = Global::instance()) global->showToast("下载失败", false);
}

void AlertUpgradeHandler::reflect(engine::Reflect<AlertUpgradeHandler>& r) {
    r.field("titleLabel", &AlertUpgradeHandler::titleLabel)
        .field("contentLabel", &AlertUpgradeHandler::contentLabel)
        .field("progressLabel", &AlertUpgradeHandler::progressLabel)
        .field("cancelBtn", &AlertUpgradeHandler::cancelBtn)
        .field("confirmBtn", &AlertUpgradeHandler::confirmBtn)
        .field("progressObj", &AlertUpgradeHandler::progressObj)
        .field("progres", &AlertUpgradeHandler::progres)
        .method("buttonClickAction", &AlertUpgradeHandler::buttonClickAction);
}

}  // namespace game
