/*
 * Plays the part of a network in memory: sent requests queue up until a reply is staged by hand or
 * supplied by a handler, and are answered only during poll(). The queue entry holds the spec and
 * the progress of delivery, while the caller shares the request object that shows the outcome.
 * Streamed bodies can be spread over several polls. Errors and exceptions from the receive
 * callbacks end up as the request's error text.
 */
#include "engine/http/ScriptedHttp.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace engine {

class ScriptedHttp::Request : public HttpRequest {
  public:
    bool done() const override { return done_; }
    int status() const override { return status_; }
    const std::string& error() const override { return error_; }
    const std::string& body() const override { return body_; }
    // Keeps the status if one had already arrived. The flag tells poll() to drop the entry and
    // deliver() to stop when a callback aborts its own request; after completion the call does
    // nothing.
    void abort() override {
        if (done_) return;
        aborted_ = true;
        finish(status_, "aborted");
    }

    void finish(int status, std::string error) {
        done_ = true;
        status_ = status;
        error_ = std::move(error);
    }

    bool done_ = false;
    bool aborted_ = false;
    int status_ = 0;
    std::string error_;
    std::string body_;
};

struct ScriptedHttp::Entry {
    HttpRequestSpec requestSpec;
    std::shared_ptr<Request> request;
    std::optional<ScriptedReply> answer;  // staged or being streamed
    bool started = false;                 // the status and length were announced
    std::size_t offset = 0;               // bytes of a streamed body already handed over
};

ScriptedHttp::ScriptedHttp() = default;
ScriptedHttp::~ScriptedHttp() = default;

std::shared_ptr<HttpRequest> ScriptedHttp::send(HttpRequestSpec requestSpec) {
    // Copied before the move below, so the record of sent requests outlives the queue entry.
    sent_.push_back(requestSpec);
    auto entry = std::make_unique<Entry>();
    entry->requestSpec = std::move(requestSpec);
    entry->request = std::make_shared<Request>();
    std::shared_ptr<HttpRequest> handle = entry->request;
    pending_.push_back(std::move(entry));
    return handle;
}

void ScriptedHttp::setHandler(Handler handler) {
    handler_ = std::move(handler);
}
void ScriptedHttp::setChunkSize(std::size_t bytes) {
    // At least 1, because a block of zero bytes would never advance the offset and deliver() would
    // loop forever.
    chunkSize_ = std::max<std::size_t>(1, bytes);
}
void ScriptedHttp::setBlocksPerPoll(std::size_t blocks) {
    blocksPerPoll_ = blocks;
}

std::vector<HttpRequestSpec> ScriptedHttp::pending() const {
    std::vector<HttpRequestSpec> waiting;
    for (const auto& entry : pending_)
        if (!entry->answer && !entry->request->aborted_) waiting.push_back(entry->requestSpec);
    return waiting;
}

// The index counts only waiting requests, in the order pending() lists them, and the rest move up
// after each reply: calling reply(0, ...) twice answers the first two. Nothing is delivered until
// poll().
bool ScriptedHttp::reply(std::size_t index, ScriptedReply answer) {
    for (auto& entry : pending_) {
        if (entry->answer || entry->request->aborted_) continue;
        if (index-- == 0) {
            entry->answer = std::move(answer);
            return true;
        }
    }
    return false;
}

void ScriptedHttp::poll() {
    // Requests sent by callbacks during this poll wait for the next one, as they would on the wire.
    auto current = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied before callbacks can add to
    // it.
    pending_.clear();
    std::vector<std::unique_ptr<Entry>> waiting;
    for (auto& entry : current) {
        if (entry->request->aborted_) continue;
        // If this yields no answer, the request stays queued and the handler is asked again at the
        // next poll.
        if (!entry->answer && handler_) entry->answer = handler_(entry->requestSpec);
        if (entry->answer && deliver(*entry)) continue;
        waiting.push_back(std::move(entry));
    }
    // Unfinished requests go back ahead of the new ones, which keeps the queue in sending order.
    for (auto& late : pending_) waiting.push_back(std::move(late));
    pending_ = std::move(waiting);
}

// Hands over (part of) the staged answer; true once the request is done.
bool ScriptedHttp::deliver(Entry& entry) {
    Request& request = *entry.request;
    const ScriptedReply& answer = *entry.answer;
    // A transport error ends the request with status 0 before either callback runs.
    if (!answer.error.empty()) {
        request.finish(0, answer.error);
        return true;
    }
    const HttpRequestSpec& requestSpec = entry.requestSpec;
    try {
        if (!entry.started) {
            // Set before the callback so that a body spread over several polls announces its
            // status only once.
            entry.started = true;
            request.status_ = answer.status;
            if (requestSpec.onResponseStart)
                requestSpec.onResponseStart(answer.status, static_cast<std::int64_t>(answer.body.size()));
            if (request.aborted_) return true;
        }
        if (!requestSpec.onReceive) {
            request.body_ = answer.body;
            request.finish(answer.status, {});
            return true;
        }
        for (std::size_t blocks = 0; entry.offset < answer.body.size(); ++blocks) {
            // A limit of 0 means no limit. With 10 bytes, blocks of 4 and a limit of 2, the first
            // poll hands over 8 bytes and the second the last 2. A body that ends exactly on the
            // limit finishes in the same poll.
            if (blocksPerPoll_ != 0 && blocks == blocksPerPoll_) return false;
            const std::size_t length = std::min(chunkSize_, answer.body.size() - entry.offset);
            const bool keepGoing =
                requestSpec.onReceive(std::string_view(answer.body).substr(entry.offset, length));
            entry.offset += length;
            // Checked before the return value, so that a callback which aborts and also returns
            // false keeps the plain "aborted" text.
            if (request.aborted_) return true;
            if (!keepGoing) {
                request.finish(answer.status, "aborted by the receive handler");
                return true;
            }
        }
    } catch (const std::exception& error) {
        logf(LogLevel::Error, "HTTP receive handler for {} threw: {}", requestSpec.url, error.what());
        request.finish(answer.status, std::string("receive handler failed: ") + error.what());
        return true;
    } catch (...) {
        logf(LogLevel::Error, "HTTP receive handler for {} threw", requestSpec.url);
        request.finish(answer.status, "receive handler failed");
        return true;
    }
    // Reached when the whole body has been streamed, or at once for an empty one, for which
    // onReceive is not called.
    request.finish(answer.status, {});
    return true;
}

}  // namespace engine
