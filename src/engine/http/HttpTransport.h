#pragma once
// Where HTTP requests go: libcurl in the desktop client, ScriptedHttp in tests and headless runs.
#include <memory>

#include "engine/http/HttpRequest.h"

namespace engine {

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    virtual std::shared_ptr<HttpRequest> send(HttpRequestSpec requestSpec) = 0;
    // Called once per frame by the engine loop, on the main thread; every callback of a request runs in here.
    virtual void poll() = 0;
};

}  // namespace engine
