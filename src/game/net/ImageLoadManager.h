#pragma once
// Remote pictures (avatars, the notification picture) with a copy in the data folder named after the
// URL, so each URL is fetched from the network once per installation. Loads of one URL started while
// the first is still running wait for that fetch instead of starting their own.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/Bitmap.h"
#include "engine/routine/Routine.h"
#include "game/frame/SceneSingleton.h"

namespace engine {
template <class T>
class Reflect;
}

namespace game {

class ImageLoadManager : public SceneSingleton<ImageLoadManager> {
  public:
    using TextureCallback = std::function<void(const engine::Bitmap&)>;
    using FileCallback = std::function<void(std::optional<std::vector<std::uint8_t>>)>;
    using PictureDecoder = std::function<std::optional<engine::Bitmap>(std::span<const std::uint8_t>)>;

    // Reads PNG unless a backend with a fuller image library (the desktop's) installs one for more
    // formats; whatever it reads is cached as PNG.
    static PictureDecoder& pictureDecoder();

    // The data folder followed by "/ImageCache".
    static std::string imageDirPath();
    // MD5 of the text's bytes as 32 lowercase hex digits: the cache file name of a URL.
    static std::string GetMD5WithString(std::string_view input);
    // "file://" URL of an absolute or relative path.
    static std::string fileUrl(const std::string& path);

    // The callback gets the picture; a failed load is logged and never calls back.
    void LoadTexture(const std::string& url, TextureCallback callback);
    // The file's bytes; none at once when the file does not exist.
    void LoadLocalFileData(const std::string& filePath, FileCallback callback);

    // Loads still waiting are dropped; the base's quitting mark is left alone so a later session of the
    // process can have the cache again.
    void onDestroy() override { waiting.clear(); }
    static void reflect(engine::Reflect<ImageLoadManager>& r);

  private:
    engine::Routine loadRoutine(std::string url, std::string source, std::optional<std::string> savePath);
    engine::Routine fileRoutine(std::string filePath, FileCallback callback);

    std::map<std::string, std::vector<TextureCallback>> waiting;
};

}  // namespace game
