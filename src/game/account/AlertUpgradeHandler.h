#pragma once
// The upgrade dialog: the new version and its change log; on confirmation the installer is
// downloaded with the resumable downloader (a partial file from an earlier attempt is continued),
// the progress shown, the file's full length checked and the file handed to the native installer.
// Desktop builds have nothing to install: the dialog says where the file is and never runs it.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/UpgradeInfo.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

class AlertHandler;
class NetworkDownloader;

class AlertUpgradeHandler : public engine::Component {
  public:
    engine::Ref<engine::Label> titleLabel;
    engine::Ref<engine::Label> contentLabel;
    engine::Ref<engine::Label> progressLabel;
    engine::Ref<engine::Node> cancelBtn;
    engine::Ref<engine::Node> confirmBtn;
    engine::Ref<engine::Node> progressObj;
    engine::Ref<engine::Image> progres;

    void configData(const protocol::UpgradeInfo& info);
    // 0 or less: cancel; 1 or more: update.
    void buttonClickAction(int index);
    void downloadInstallApk(const std::string& fileUrl, const std::string& newVersion);

    // "正在下载 99%" for 0.999: the whole part of the percentage.
    static std::string progressText(float progress);

    void start() override;
    static void reflect(engine::Reflect<AlertUpgradeHandler>& r);

  private:
    void onProgress(float progress, NetworkDownloader& downloader);
    void onCompletion(const std::string& filePath);
    void onFailure();

    engine::Ref<AlertHandler> handler;
    protocol::UpgradeInfo upgradeInfo;
    std::int64_t expectedBytes = 0;
};

}  // namespace game
