/*
 * Carries the game's HTTP traffic from queued models to their answer callbacks. Each update moves
 * models from sendList into running transfers on receiveList, then answers the finished ones; a
 * failed transfer returns to sendList until its retry count is used up. sendDirect and download
 * run as routines beside the queue, outside its limits and retries. Callbacks run inside guarded,
 * so an exception from one is logged and the others still get their turn. onDestroy aborts the
 * transfers in both lists and drops what is still queued.
 */
#include "game/net/NetworkManager.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/http/HttpTransport.h"
#include "game/data/InstallFileName.h"
#include "game/net/NetworkDownloader.h"
#include "protocol/wire/RequestBody.h"

namespace game {

bool NetworkManager::useDev = false;

namespace {

DeviceInfo& reportedDevice() {
    // One record for the whole process, so the static deviceInfo works without a manager instance.
    static DeviceInfo info;
    return info;
}

std::string& downloadFolderSetting() {
    static std::string folder = ".";
    return folder;
}

// Aborts a transfer when its waiting routine goes first, so no receive callback outlives its handler.
struct AbortOnExit {
    explicit AbortOnExit(std::shared_ptr<engine::HttpRequest> sent) : request(std::move(sent)) {}
    // A copy's destructor would abort a transfer that the original is still waiting for.
    AbortOnExit(const AbortOnExit&) = delete;
    AbortOnExit& operator=(const AbortOnExit&) = delete;
    std::shared_ptr<engine::HttpRequest> request;
    ~AbortOnExit() {
        if (request && !request->done()) request->abort();
    }
};

template <class F>
void guarded(const char* what, F&& run) {
    // Exceptions stop here: one escaping from an answer callback would skip the remaining finished
    // models or break off the routine that called it.
    try {
        run();
    } catch (const std::exception& error) {
        engine::logError(std::string(what) + " failed: " + error.what());
    } catch (...) {
        engine::logError(std::string(what) + " failed");
    }
}

}  // namespace

void NetworkManager::reflect(engine::Reflect<NetworkManager>&) {}

void NetworkManager::setDeviceInfo(DeviceInfo info) {
    reportedDevice() = std::move(info);
}

const DeviceInfo& NetworkManager::deviceInfo() {
    return reportedDevice();
}

void NetworkManager::setDownloadFolder(std::string folder) {
    // An empty setting falls back to the current working directory.
    downloadFolderSetting() = folder.empty() ? std::string(".") : std::move(folder);
}

void NetworkManager::addRequest(std::shared_ptr<BaseApiModel> requestModel) {
    if (!requestModel) return;
    // Models with local data skip the queue and its limits, and are answered by a routine without
    // any transfer.
    if (requestModel->useLocalData) {
        startRoutine(localAnswerRoutine(std::move(requestModel)));
        return;
    }
    sendList.push_back(std::move(requestModel));
}

engine::Routine NetworkManager::localAnswerRoutine(std::shared_ptr<BaseApiModel> model) {
    // The model is a by-value parameter, so the coroutine frame keeps it alive through the wait.
    co_await engine::seconds(3);
    guarded("local answer", [&] { model->onResponseData(model->localJson(), std::nullopt); });
}

void NetworkManager::update() {
    // Sending comes first, so a retry or a request queued by an answer callback in the second step
    // starts at the next update at the earliest.
    handleSendList();
    handleReceiveList();
}

void NetworkManager::onDestroy() {
    SceneSingleton::onDestroy();
    // Transfers are aborted before the lists let go of them. Models still waiting or in flight are
    // dropped without a call to onResponseData.
    for (auto& model : receiveList)
        if (model && model->request) model->request->abort();
    for (auto& request : directInFlight)
        if (request) request->abort();
    sendList.clear();
    receiveList.clear();
    directInFlight.clear();
}

std::shared_ptr<engine::HttpRequest> NetworkManager::start(BaseApiModel& model) {
    engine::HttpRequestSpec requestSpec;
    requestSpec.method = std::string(httpMethodName(model.httpMethod()));
    requestSpec.url = model.requestUrlString();
    // Encoded once: what is signed is what is sent.
    requestSpec.body = model.bodyText();
    // Must follow the body assignment, because the auth headers are computed from request.body.
    // Exceptions from encoding pass through to the callers, which turn them into a "not sent"
    // answer.
    handleWebRequest(model, requestSpec);
    return engine::Engine::current().http().send(std::move(requestSpec));
}

void NetworkManager::failUnsent(BaseApiModel& model, const std::string& why) {
    engine::logError(fmt::format("request {} not sent: {}", model.requestPath(), why));
    // Status 0 tells the callback that no HTTP answer arrived. The retry count plays no part here:
    // a request that could not be started fails at once.
    guarded("answer handling",
            [&] { model.onResponseData(std::nullopt, NetError::transportFailure(0, "not sent: " + why)); });
}

void NetworkManager::handleSendList() {
    if (sendList.empty()) return;
    // A burst is spread over frames, oldest first: a bounded number of starts, and no more once the
    // frame's budget is spent.
    using SteadyClock = std::chrono::steady_clock;
    const auto began = SteadyClock::now();
    const auto budget = std::chrono::microseconds(startBudgetMicros);
    std::size_t taken = 0;
    std::vector<std::pair<std::shared_ptr<BaseApiModel>, std::string>> failed;
    while (taken < sendList.size()) {
        if (static_cast<int>(taken) >= maxStartsPerFrame) break;
        if (static_cast<int>(receiveList.size()) >= maxInFlight) break;
        // The time budget counts only after minStartsPerFrame entries, so the queue keeps moving
        // even when a single start uses up the whole budget. With a minimum of 1 and a slow first
        // start, one request goes out and the rest wait for the next update.
        if (static_cast<int>(taken) >= minStartsPerFrame && SteadyClock::now() - began >= budget) break;
        std::shared_ptr<BaseApiModel> model = std::move(sendList[taken]);
        ++taken;
        if (!model) continue;
        try {
            // The transfer is attached before the model joins receiveList, since handleReceiveList
            // throws out entries without one. If start throws, the model has not been moved yet
            // and can still be handed to failed.
            model->request = start(*model);
            receiveList.push_back(std::move(model));
        } catch (const std::exception& error) {
            failed.emplace_back(std::move(model), error.what());
        }
    }
    // The walk left moved-out pointers in the first `taken` places; they go in one step, before a
    // callback can append to the list.
    sendList.erase(sendList.begin(), sendList.begin() + static_cast<std::ptrdiff_t>(taken));
    // Answered after the walk: a callback may queue new requests.
    for (auto& [model, why] : failed) failUnsent(*model, why);
}

void NetworkManager::handleReceiveList() {
    // Finished transfers are taken out first and answered afterwards, last-sent first, so callbacks that
    // queue new requests never disturb the walk.
    std::vector<std::shared_ptr<BaseApiModel>> finished;
    // Walking from the back means an erase shifts only entries already visited. With A, B and C in
    // flight and A and C done, finished becomes C, A and the list keeps B.
    for (std::size_t i = receiveList.size(); i-- > 0;) {
        std::shared_ptr<BaseApiModel>& model = receiveList[i];
        if (!model || !model->request) {
            receiveList.erase(receiveList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!model->request->done() && model->request->error().empty()) continue;
        finished.push_back(std::move(model));
        receiveList.erase(receiveList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (auto& model : finished) {
        // Status, error text and body are copied out before the transfer is aborted and released,
        // and the model is free to take a new transfer on a retry.
        const int status = model->request->status();
        const std::string errorText = model->request->failureText();
        const std::string body = model->request->body();
        model->request->abort();
        model->request.reset();
        model->responseStatus = status;
        engine::logDebug(fmt::format("request {} answered: {} {}", model->requestPath(), status, errorText));
        guarded("answer handling", [&] {
            if (errorText.empty()) {
                model->onResponseData(body, std::nullopt);
                return;
            }
            // The count is lowered before the test, so it gives the total number of transfers: 3
            // means two requeues and a failure on the third, 1 means no retry. A requeued model
            // joins the end of the queue and is encoded and signed afresh by start.
            model->setRetryCount(model->retryCount() - 1);
            if (model->retryCount() <= 0)
                model->onResponseData(std::nullopt, NetError::transportFailure(status, errorText));
            else
                sendList.push_back(model);
        });
    }
}

void NetworkManager::handleWebRequest(const BaseApiModel& model, engine::HttpRequestSpec& request) const {
    request.timeoutSeconds = static_cast<float>(model.timeOut());
    for (auto& [name, value] : model.headers()) request.headers.push_back({name, value});
    // Needs the final body in the request, as the signature covers it.
    for (auto& [name, value] : model.authHeaders(request.body)) request.headers.push_back({name, value});
    const DeviceInfo& info = deviceInfo();
    request.headers.push_back({"X-Platform", "app"});
    request.headers.push_back({"api-ver", "2.0"});
    request.headers.push_back({"plat", "Android"});
    request.headers.push_back({"uid", info.device_id});
    request.headers.push_back({"X-Token-Id", xtoken});
    request.headers.push_back({"x-common-params", defaultXCommonParamValue()});
    request.headers.push_back({"ver", info.version_name});
    request.headers.push_back({"td-black-box", info.blackbox});
    request.headers.push_back({"shumeng-did", info.digit_id});
}

std::string NetworkManager::defaultXCommonParamValue() {
    const DeviceInfo& info = deviceInfo();
    // Stays at 0*0 while no engine is running; otherwise the pixel sizes lose their fraction, as
    // in 1080*2400.
    std::string resolution = "0*0";
    if (engine::Engine* engine = engine::Engine::tryCurrent()) {
        const engine::Vec2 pixels = engine->screenPixels();
        resolution =
            std::to_string(static_cast<int>(pixels.x)) + "*" + std::to_string(static_cast<int>(pixels.y));
    }
    // Pointers avoid copying the strings; they refer to the static device record, which outlives
    // this call.
    const std::pair<const char*, const std::string*> pairs[] = {
        {"uid", &info.device_id},         {"version_name", &info.version_name},
        {"buildNum", &info.version_code}, {"os_version", &info.os_version},
        {"channel", &info.channel},       {"device", &info.device_name},
        {"brand", &info.brand},
    };
    std::string text;
    for (auto& [key, value] : pairs) text += std::string(key) + "=" + *value + "&";
    text += "resolution=" + resolution;
    text += "&net=" + info.net_type;
    text += "&plat=Android&pf=4";
    text += "&product=" + info.product;
    text += "&oa_id=" + info.oaid;
    text += "&imei=" + info.imei;
    return text;
}

void NetworkManager::sendDirect(std::shared_ptr<BaseApiModel> model, RawAnswer answer) {
    startRoutine(directRoutine(std::move(model), std::move(answer)));
}

engine::Routine NetworkManager::directRoutine(std::shared_ptr<BaseApiModel> model, RawAnswer answer) {
    std::shared_ptr<engine::HttpRequest> request;
    try {
        request = start(*model);
    } catch (const std::exception& error) {
        engine::logError(fmt::format("request {} not sent: {}", model->requestPath(), error.what()));
        // The caller is answered on this path too, with an empty body and status 0, so it is not
        // left waiting.
        guarded("answer handling", [&] { answer({}, 0, std::string("not sent: ") + error.what()); });
        co_return;
    }
    AbortOnExit guard(request);
    model->request = request;
    // Listed so that onDestroy can abort it; taken out again before the answer is given.
    directInFlight.push_back(request);
    engine::UntilAwaiter transferDone = engine::until([request] { return request->done(); });
    co_await transferDone;
    std::erase(directInFlight, request);
    const int status = request->status();
    const std::string errorText = request->failureText();
    const std::string text = request->body();
    model->request.reset();
    // The answer gets the raw text, status and error, and the model's own onResponseData is not
    // called.
    guarded("answer handling", [&] { answer(text, status, errorText); });
}

void NetworkManager::download(const std::string& fileUrl, const std::string& fileName, Progress onProgress,
                              std::function<void(const std::string&)> onCompletion,
                              std::function<void()> onFailure) {
    // The name is joined to the download folder, and joining an absolute path would replace the
    // folder altogether. A refusal calls onFailure before this function returns.
    if (!InstallFileName::isPlainFileName(fileName)) {
        engine::logWarn("[Download] refused: not a plain file name: " + fileName);
        if (onFailure) onFailure();
        return;
    }
    const std::string path = (std::filesystem::path(downloadFolderSetting()) / fileName).string();
    engine::logDebug("[Download] path " + path);
    startRoutine(
        downloadRoutine(fileUrl, path, std::move(onProgress), std::move(onCompletion), std::move(onFailure)));
}

engine::Routine NetworkManager::downloadRoutine(std::string fileUrl, std::string path, Progress onProgress,
                                                std::function<void(const std::string&)> onCompletion,
                                                std::function<void()> onFailure) {
    engine::HttpRequestSpec requestSpec;
    requestSpec.method = "GET";
    requestSpec.url = fileUrl;
    requestSpec.timeoutSeconds =
        0;  // a large installer takes as long as it takes; stalls end in the transport
    // Built before the request is sent, because its constructor writes the Range header and the
    // receive callbacks into requestSpec.
    auto downloader = std::make_shared<NetworkDownloader>(path, requestSpec);
    if (onProgress) downloader->DownloadedSizeUpdateEvent.push_back(onProgress);
    if (onCompletion) downloader->DownloadedCompletion.push_back(onCompletion);
    if (onFailure) downloader->DownloadedFailure.push_back(onFailure);
    engine::logDebug("[Download] SendWebRequest start");
    std::shared_ptr<engine::HttpRequest> request =
        engine::Engine::current().http().send(std::move(requestSpec));
    // Declared after the downloader and so destroyed before it: if the routine ends early, the
    // transfer is aborted while the object its callbacks point to still exists.
    AbortOnExit guard(request);
    downloader->webRequest = request;
    engine::UntilAwaiter transferDone = engine::until([request] { return request->done(); });
    co_await transferDone;
    const std::string errorText = request->failureText();
    const int status = request->status();
    engine::logDebug(
        fmt::format("[Download] SendWebRequest done {} {} {}", request->done(), errorText, status));
    int code = 0;
    guarded("download", [&] {
        if (errorText.empty()) {
            downloader->CompleteContent();
            return;
        }
        std::error_code ec;
        // 416 means the server cannot serve the range from the stored length on. The stream is
        // closed, then the stored file is removed, so the next attempt asks from byte 0; this
        // attempt still reports failure. After other errors the part stays: with 300 bytes on
        // disk, the next call asks for bytes=300-.
        if (status == 416 && std::filesystem::exists(path, ec)) {
            downloader->Clean();
            std::filesystem::remove(path, ec);
        }
        code = NetworkDownloader::kFailureCode;
    });
    // Guarded separately, so the file is released even if a completion handler threw. In that case
    // the code is still 0 and the failure handlers stay silent.
    guarded("download", [&] { downloader->ManualDispose(code); });
    downloader->webRequest.reset();
}

}  // namespace game
