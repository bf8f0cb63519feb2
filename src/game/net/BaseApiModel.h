#pragma once
// The abstract request model: what the request executor asks of every call (URL, headers, signature,
// parameters) and where it hands the answer.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http/HttpRequest.h"
#include "game/net/HttpMethod.h"
#include "game/net/NetError.h"
#include "protocol/Json.h"
#include "protocol/wire/RequestSigning.h"

namespace game {

class BaseApiModel {
  public:
    BaseApiModel() = default;
    BaseApiModel(bool useLocalData, std::optional<std::string> uniqueID)
        : uniqueID(std::move(uniqueID)), useLocalData(useLocalData) {}
    virtual ~BaseApiModel() = default;
    BaseApiModel(const BaseApiModel&) = delete;
    BaseApiModel& operator=(const BaseApiModel&) = delete;

    std::shared_ptr<engine::HttpRequest> request;  // the transfer in flight, if any
    std::optional<std::string> uniqueID;
    bool useLocalData = false;
    // HTTP status of the last answer, kept so that a body that is not an envelope can be reported with it.
    int responseStatus = 0;

    virtual std::string domain() const;
    virtual int timeOut() const { return 10; }
    virtual std::string baseUrlString() const { return {}; }
    virtual HttpMethod httpMethod() const { return HttpMethod::POST; }
    virtual std::string requestPath() const { return {}; }
    virtual std::string requestUrlString() const { return baseUrlString() + requestPath(); }
    virtual protocol::HeaderList headers() const;
    // The signature headers over exactly `body` (the bytes that go out), with the present date and a
    // fresh trace id.
    virtual protocol::HeaderList authHeaders(std::string_view body) const;
    virtual protocol::Json commonParams() const;
    // None when the model has no dictionary (then nothing but an empty body goes out).
    virtual const protocol::Json* paramDict() const = 0;
    virtual void setParamDict(protocol::Json dict) = 0;
    virtual int pageSize() const { return 20; }
    virtual int retryCount() const { return retryCount_; }
    virtual void setRetryCount(int count) { retryCount_ = count; }
    virtual std::string localJson() const { return {}; }
    virtual void onResponseData(std::optional<std::string> json, std::optional<NetError> error) = 0;
    virtual void handleError(const std::optional<NetError>& error) = 0;

    // The body as sent: the parameters' compact JSON, `{}` without parameters. Throws
    // protocol::BodyEncodingError when a parameter cannot be encoded (a string that is not UTF-8).
    std::string bodyText() const;

  private:
    int retryCount_ = 0;
};

}  // namespace game
