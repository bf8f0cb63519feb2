#include "game/net/ImageLoadManager.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/http/HttpTransport.h"
#include "engine/image/DecodeImage.h"
#include "engine/image/Png.h"

namespace game {

namespace {
// Ties the transfer to the routine's life: if the routine is destroyed while it waits, its locals
// go too and the transfer is aborted. A finished request is left alone.
struct AbortOnExit {
    explicit AbortOnExit(std::shared_ptr<engine::HttpRequest> sent) : request(std::move(sent)) {}
    AbortOnExit(const AbortOnExit&) = delete;
    AbortOnExit& operator=(const AbortOnExit&) = delete;
    std::shared_ptr<engine::HttpRequest> request;
    ~AbortOnExit() {
        if (request && !request->done()) request->abort();
    }
};

std::shared_ptr<engine::HttpRequest> get(const std::string& url) {
    engine::HttpRequestSpec requestSpec;
    requestSpec.method = "GET";
    requestSpec.url = url;
    return engine::Engine::current().http().send(std::move(requestSpec));
}
}  // namespace

void ImageLoadManager::reflect(engine::Reflect<ImageLoadManager>&) {}

// A function-local static, so it exists before its first use from any file. It starts empty, which
// selects the engine's decoder.
ImageLoadManager::PictureDecoder& ImageLoadManager::pictureDecoder() {
    static PictureDecoder decoder;
    return decoder;
}

std::string ImageLoadManager::imageDirPath() {
    engine::Engine* engine = engine::Engine::tryCurrent();
    const std::string base = engine ? engine->app().dataDir : std::string(".");
    return base + "/ImageCache";
}

// High half of the byte first: 0x4f becomes "4f".
std::string ImageLoadManager::GetMD5WithString(std::string_view input) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : engine::md5(input)) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

std::string ImageLoadManager::fileUrl(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return "file://" + (ec ? path : absolute.string());
}

void ImageLoadManager::LoadTexture(const std::string& url, TextureCallback callback) {
    if (url.empty()) return;
    // The list's size shows whether a load is running: 1 means this call starts it, 2 or more
    // means it joins.
    auto& callbacks = waiting[url];
    callbacks.push_back(std::move(callback));
    if (callbacks.size() > 1) return;  // the fetch already running answers this one too
    const std::string cachePath = imageDirPath() + "/" + GetMD5WithString(url);
    std::error_code ec;
    if (std::filesystem::is_regular_file(cachePath, ec))
        startRoutine(loadRoutine(url, fileUrl(cachePath), std::nullopt));
    else
        startRoutine(loadRoutine(url, url, cachePath));
}

// The strings are taken by value because the routine outlives the call that started it.
engine::Routine ImageLoadManager::loadRoutine(std::string url, std::string source,
                                              std::optional<std::string> savePath) {
    std::shared_ptr<engine::HttpRequest> request = get(source);
    AbortOnExit guard(request);
    engine::UntilAwaiter transferDone = engine::until([request] { return request->done(); });
    co_await transferDone;
    // The list is removed before any callback runs or failure returns, so a later request for this
    // URL starts a new load, even one made from inside a callback.
    std::vector<TextureCallback> callbacks = std::move(waiting[url]);
    waiting.erase(url);
    std::string errorText = request->failureText();
    std::optional<engine::Bitmap> picture;
    if (errorText.empty()) {
        const std::string& body = request->body();
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
        picture = pictureDecoder() ? pictureDecoder()(bytes) : engine::decodeImage(bytes);
        if (!picture) errorText = "not a picture that can be read";
    }
    if (!picture) {
        engine::logWarn("Failed to load image: " + url + ", " + errorText);
        co_return;
    }
    std::error_code ec;
    std::filesystem::create_directories(imageDirPath(), ec);
    // savePath is empty for a cached picture, so the copy is not rewritten.
    if (savePath) engine::writeFile(*savePath, engine::encodePng(*picture));
    for (auto& callback : callbacks) {
        // Calling an empty std::function would throw.
        if (!callback) continue;
        // One failing callback must not keep the picture from the others.
        try {
            callback(*picture);
        } catch (const std::exception& error) {
            engine::logError("picture callback of " + url + " failed: " + error.what());
        }
    }
}

void ImageLoadManager::LoadLocalFileData(const std::string& filePath, FileCallback callback) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) {
        if (callback) callback(std::nullopt);
        return;
    }
    startRoutine(fileRoutine(filePath, std::move(callback)));
}

// Delivers raw bytes without decoding.
engine::Routine ImageLoadManager::fileRoutine(std::string filePath, FileCallback callback) {
    std::shared_ptr<engine::HttpRequest> request = get(fileUrl(filePath));
    AbortOnExit guard(request);
    engine::UntilAwaiter transferDone = engine::until([request] { return request->done(); });
    co_await transferDone;
    const std::string errorText = request->failureText();
    if (!errorText.empty()) {
        engine::logWarn("Failed to load file: " + filePath + ", " + errorText);
        co_return;
    }
    const std::string& body = request->body();
    if (callback) callback(std::vector<std::uint8_t>(body.begin(), body.end()));
}

}  // namespace game
