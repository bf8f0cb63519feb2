#pragma once
// Carries every call to the game server, the A/B-test host and the log host. Everything runs on the
// main thread: the transfers are the engine's, polled once per frame.
//
// How to send a request (the whole interface most callers need):
//
//   NetworkManager::Instance()->addRequest(GameRequests::taskList(0, [](auto response, auto error) {
//       if (error) return;            // the player has been told already (toast, or logout on 401)
//       use(response->data);
//   }));
//
// - addRequest(model) queues it. Queued requests go out in the order they were added, from the next
//   frame on; a burst is spread over frames (at most maxStartsPerFrame each, and no more once
//   startBudgetMicros of a frame is spent, but always at least minStartsPerFrame; and no more than
//   maxInFlight queued requests in flight, since the transport runs only a few connections per host
//   and a longer backlog inside it costs every frame), so a thousand requests queued in one tick never
//   stall a frame.
// - dataRequest(model, callback) sends one at once (the login sequence).
// - Every request is answered exactly once: its callback gets the envelope, or an error. A request
//   whose parameters cannot be encoded (a string that is not UTF-8) fails alone, with an error to its
//   own callback; the others still go.
// - The body is encoded once; Content-MD5 and the signature cover exactly the bytes sent.
// - Device information comes from setDeviceInfo, which the platform layer calls when it learns more.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/HttpRequest.h"
#include "engine/routine/Routine.h"
#include "game/frame/SceneSingleton.h"
#include "game/net/DeviceInfo.h"
#include "game/net/GameApiModel.h"

namespace engine {
template <class T>
class Reflect;
}

namespace game {

class NetworkDownloader;

class NetworkManager : public SceneSingleton<NetworkManager> {
  public:
    // Talk to the test variants of the hosts.
    static bool useDev;

    // The device as last reported; read at the moment each request is sent.
    static void setDeviceInfo(DeviceInfo info);
    static const DeviceInfo& deviceInfo();
    // Where downloads are written (the app's data folder); "." until set.
    static void setDownloadFolder(std::string folder);

    std::vector<std::shared_ptr<BaseApiModel>> sendList;
    std::vector<std::shared_ptr<BaseApiModel>> receiveList;
    std::string xtoken;

    // How a burst of queued requests is spread over frames (see above).
    int minStartsPerFrame = 4;
    int maxStartsPerFrame = 48;
    std::int64_t startBudgetMicros = 300;
    int maxInFlight = 8;

    void addRequest(std::shared_ptr<BaseApiModel> requestModel);

    template <class T>
    void dataRequest(std::shared_ptr<GameApiModel<T>> model, typename GameApiModel<T>::Callback actionResult);

    using Progress = std::function<void(float progress, NetworkDownloader& downloader)>;
    // Resumable download into the download folder; `fileName` must be a plain file name.
    void download(const std::string& fileUrl, const std::string& fileName, Progress onProgress,
                  std::function<void(const std::string& path)> onCompletion, std::function<void()> onFailure);

    // The "x-common-params" header: the device summary.
    static std::string defaultXCommonParamValue();

    // The per-frame work: start queued requests, then answer finished ones.
    void handleSendList();
    void handleReceiveList();
    // The request's time-out and headers, in the order the server expects.
    void handleWebRequest(const BaseApiModel& model, engine::HttpRequestSpec& request) const;

    void update() override;
    void onDestroy() override;
    static void reflect(engine::Reflect<NetworkManager>& r);

  private:
    using RawAnswer = std::function<void(const std::string& body, int status, const std::string& errorText)>;
    void sendDirect(std::shared_ptr<BaseApiModel> model, RawAnswer answer);
    engine::Routine directRoutine(std::shared_ptr<BaseApiModel> model, RawAnswer answer);
    engine::Routine localAnswerRoutine(std::shared_ptr<BaseApiModel> model);
    engine::Routine downloadRoutine(std::string fileUrl, std::string path, Progress onProgress,
                                    std::function<void(const std::string&)> onCompletion,
                                    std::function<void()> onFailure);
    // Encodes the body once, signs exactly those bytes and hands the request to the transport. Throws
    // protocol::BodyEncodingError when the parameters cannot be encoded.
    std::shared_ptr<engine::HttpRequest> start(BaseApiModel& model);
    // Answers a request that could not be sent, logging the operation (never the value).
    static void failUnsent(BaseApiModel& model, const std::string& why);

    template <class T>
    static void handleWebResponse(GameApiModel<T>& model, const std::string& json, int code,
                                  std::string errorText,
                                  const typename GameApiModel<T>::Callback& actionResult);

    // Requests whose answer would reach a model after the manager went: aborted without callbacks.
    std::vector<std::shared_ptr<engine::HttpRequest>> directInFlight;
};

template <class T>
void NetworkManager::dataRequest(std::shared_ptr<GameApiModel<T>> model,
                                 typename GameApiModel<T>::Callback actionResult) {
    if (!model) return;
    if (model->useLocalData) {
        std::optional<NetResponseData<T>> response;
        try {
            response = parseNetResponse<T>(model->localJson());
        } catch (const std::exception& fault) {
            engine::logWarn(std::string("local answer is not an envelope: ") + fault.what());
        }
        if (actionResult) actionResult(std::move(response), std::nullopt);
        return;
    }
    sendDirect(model,
               [model, actionResult](const std::string& body, int status, const std::string& errorText) {
                   handleWebResponse<T>(*model, body, status, errorText, actionResult);
               });
}

template <class T>
void NetworkManager::handleWebResponse(GameApiModel<T>& model, const std::string& json, int code,
                                       std::string errorText,
                                       const typename GameApiModel<T>::Callback& actionResult) {
    model.responseStatus = code;
    if (!actionResult) {
        if (errorText.empty())
            model.onResponseData(json, std::nullopt);
        else
            model.onResponseData(std::nullopt, NetError::transportFailure(code, errorText));
        return;
    }
    std::optional<NetResponseData<T>> response;
    std::optional<NetError> error;
    if (errorText.empty()) {
        try {
            response = parseNetResponse<T>(json);
            if (response->ok()) {
                actionResult(std::move(response), std::nullopt);
                return;
            }
            // The player reads the server's text for players; its technical text goes to the log.
            engine::logInfo(model.requestPath() + " refused: " + response->msg);
            error = NetError(response->ret, response->show_msg);
        } catch (const std::exception& fault) {
            engine::logWarn(std::string("answer of ") + model.requestPath() +
                            " is not an envelope: " + fault.what());
            response.reset();
            error = NetError::transportFailure(code, kInvalidResponse);
        }
    } else {
        error = NetError::transportFailure(code, errorText);
    }
    actionResult(std::move(response), error);
    model.handleError(error);
}

}  // namespace game
