#pragma once
// Carries every call to the game server, the A/B-test host and the log host. Queued requests go out
// together on the next frame and are answered as their transfers finish; dataRequest sends one at once
// and hands the typed answer to its callback. Everything runs on the main thread: the transfers are
// the engine's, polled once per frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/HttpRequest.h"
#include "engine/routine/Routine.h"
#include "game/frame/SceneSingleton.h"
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

    std::vector<std::shared_ptr<BaseApiModel>> sendList;
    std::vector<std::shared_ptr<BaseApiModel>> receiveList;
    std::string xtoken;

    void addRequest(std::shared_ptr<BaseApiModel> requestModel);

    template <class T>
    void dataRequest(std::shared_ptr<GameApiModel<T>> model, typename GameApiModel<T>::Callback actionResult);

    using Progress = std::function<void(float progress, NetworkDownloader& downloader)>;
    // Resumable download into the data folder; `fileName` must be a plain file name.
    void download(const std::string& fileUrl, const std::string& fileName, Progress onProgress,
                  std::function<void(const std::string& path)> onCompletion, std::function<void()> onFailure);

    // The "x-common-params" header: the device summary.
    static std::string defaultXCommonParamValue();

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
    std::shared_ptr<engine::HttpRequest> start(BaseApiModel& model, const std::string& body);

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
            model.onResponseData(std::nullopt, NetError(code, errorText));
        return;
    }
    std::optional<NetResponseData<T>> response;
    if (errorText.empty()) {
        try {
            response = parseNetResponse<T>(json);
            if (response->ok()) {
                actionResult(std::move(response), std::nullopt);
                return;
            }
            // The player reads the server's text for players; its technical text goes to the log.
            code = response->ret;
            engine::logInfo(model.requestPath() + " refused: " + response->msg);
            errorText = response->show_msg;
        } catch (const std::exception& fault) {
            engine::logWarn(std::string("answer of ") + model.requestPath() +
                            " is not an envelope: " + fault.what());
            response.reset();
            errorText = kInvalidResponse;
        }
    }
    NetError error(code, errorText);
    actionResult(std::move(response), error);
    model.handleError(error);
}

}  // namespace game
