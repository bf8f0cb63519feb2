#pragma once
// A fake transport for tests and headless runs. Every request is recorded and stays pending until a
// handler or the test answers it; answers only reach the caller on the next poll(), so a reply lands a
// frame after the request, as it would over a real network.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/HttpTransport.h"

namespace engine {

struct ScriptedReply {
    int status = 200;
    std::string body;
    std::string error;  // a transport failure when non-empty: no status (0) and no body reach the caller
};

class ScriptedHttp : public HttpTransport {
  public:
    using Handler = std::function<std::optional<ScriptedReply>(const HttpRequestSpec&)>;

    ScriptedHttp();
    ~ScriptedHttp() override;

    std::shared_ptr<HttpRequest> send(HttpRequestSpec requestSpec) override;
    void poll() override;

    // Consulted on every poll for each request still pending; nullopt leaves it pending.
    void setHandler(Handler handler);

    // Every request ever sent, in order, aborted ones included.
    const std::vector<HttpRequestSpec>& sent() const { return sent_; }
    void clearSent() { sent_.clear(); }

    // Requests neither answered nor aborted, oldest first; a staged reply removes its request from here.
    std::vector<HttpRequestSpec> pending() const;
    // Stages the answer of pending()[index] for the next poll; false when there is no such request.
    bool reply(std::size_t index, ScriptedReply answer);

    // Streamed bodies arrive in blocks of this many bytes (default 64 KiB), at most `blocksPerPoll` blocks
    // on each poll (0, the default, delivers the whole body in one poll).
    void setChunkSize(std::size_t bytes);
    void setBlocksPerPoll(std::size_t blocks);

    class Request;

  private:
    struct Entry;
    bool deliver(Entry& entry);

    std::vector<HttpRequestSpec> sent_;
    std::vector<std::unique_ptr<Entry>> pending_;
    Handler handler_;
    std::size_t chunkSize_ = 64 * 1024;
    std::size_t blocksPerPoll_ = 0;
};

}  // namespace engine
