#pragma once
// The request model of every game operation: a GameApi and a callback of (answer, error) where the
// answer is the envelope with its data read as T.
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/net/ApiErrorReaction.h"
#include "game/net/ApiUrls.h"
#include "game/net/BaseApiModel.h"
#include "game/net/GameApi.h"
#include "game/net/NetResponseData.h"

namespace game {

// An answer body that is not an envelope (an HTML page, an empty body, data of the wrong shape).
inline constexpr const char* kInvalidResponse = "invalid response";

template <class T>
class GameApiModel : public BaseApiModel {
  public:
    using Response = NetResponseData<T>;
    using Callback = std::function<void(std::optional<Response>, std::optional<NetError>)>;

    GameApi api;
    Callback callback;

    explicit GameApiModel(GameApi api) : GameApiModel(std::move(api), false, std::nullopt, {}) {}
    GameApiModel(GameApi api, bool useLocalData)
        : GameApiModel(std::move(api), useLocalData, std::nullopt, {}) {}
    GameApiModel(GameApi api, Callback actionResult)
        : GameApiModel(std::move(api), false, std::nullopt, std::move(actionResult)) {}
    GameApiModel(GameApi api, bool useLocalData, Callback actionResult)
        : GameApiModel(std::move(api), useLocalData, std::nullopt, std::move(actionResult)) {}
    GameApiModel(GameApi api, bool useLocalData, std::optional<std::string> uniqueID, Callback actionResult)
        : BaseApiModel(useLocalData, std::move(uniqueID)),
          api(std::move(api)),
          callback(std::move(actionResult)) {}

    // Failed transfers are never sent again, whatever a caller stores.
    int retryCount() const override { return 0; }
    std::string baseUrlString() const override { return ApiUrls::baseUrl(api.apiType); }
    std::string requestPath() const override { return std::string(protocol::apiPath(api.apiType)); }
    const protocol::Json* paramDict() const override { return &api.paramDict; }
    void setParamDict(protocol::Json) override {}
    std::string localJson() const override { return {}; }

    void onResponseData(std::optional<std::string> json, std::optional<NetError> error) override {
        std::optional<Response> response;
        if (json) {
            try {
                response = parseNetResponse<T>(*json);
                response->requestID = uniqueID.value_or(std::string());
                if (response->ok()) {
                    if (callback) callback(std::move(response), std::nullopt);
                    return;
                }
                error = NetError(response->ret, response->show_msg);
            } catch (const std::exception& fault) {
                engine::logWarn(std::string("answer of ") + requestPath() +
                                " is not an envelope: " + fault.what());
                response.reset();
                error = NetError::transportFailure(responseStatus, kInvalidResponse);
            }
        }
        if (callback) callback(std::move(response), error);
        handleError(error);
    }

    void handleError(const std::optional<NetError>& error) override { ApiErrorReaction::handle(error); }
};

}  // namespace game
