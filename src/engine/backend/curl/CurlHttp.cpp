#include "engine/backend/curl/CurlHttp.h"

#include <curl/curl.h>

#include <exception>
#include <utility>
#include <vector>

#include "engine/backend/curl/CurlLibrary.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Streaming receivers write straight to disk through a buffer of this size.
constexpr long kStreamBufferBytes = 1024 * 1024;

// Header text comes partly from outside (device names, tokens): a line break in it would start a header
// of the sender's choosing, so breaks and other control characters become spaces.
std::string headerText(std::string_view text) {
    std::string clean(text);
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return clean;
}

}  // namespace

class CurlHttp::Transfer : public HttpRequest {
  public:
    Transfer(CurlHttp& owner, HttpRequestSpec requestSpec) : owner_(&owner), spec_(std::move(requestSpec)) {
        errorBuffer_[0] = 0;
    }
    ~Transfer() override {
        if (headers_) lib_->slist_free_all(headers_);
    }

    bool done() const override { return done_; }
    int status() const override { return status_; }
    const std::string& error() const override { return error_; }
    const std::string& body() const override { return body_; }
    void abort() override {
        if (done_) return;
        aborted_ = true;
        // Inside poll() the handle is in curl's hands: the callbacks refuse and poll() finishes it.
        if (owner_ && !owner_->polling_) owner_->finish(*this, "aborted");
    }

    bool setUp(const CurlLibrary& lib, const CurlOptions& options) {
        lib_ = &lib;
        easy_ = lib.easy_init();
        if (!easy_) {
            setUpError_ = "libcurl could not start the transfer";
            return false;
        }
        CURL* e = easy_;
        lib.easy_setopt(e, CURLOPT_PRIVATE, this);
        lib.easy_setopt(e, CURLOPT_URL, spec_.url.c_str());
        lib.easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer_);
        lib.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // The library is whichever the system has: a transfer whose safety settings it does not take
        // (a libcurl older than its headers) is not made at all.
        if (lib.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file") != CURLE_OK ||
            lib.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) != CURLE_OK ||
            lib.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) != CURLE_OK ||
            lib.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) != CURLE_OK) {
            setUpError_ = "libcurl does not take the transfer's protocol and TLS checks";
            return false;
        }
        if (!options.caFile.empty()) lib.easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
        lib.easy_setopt(e, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
        if (spec_.timeoutSeconds > 0) {
            lib.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(spec_.timeoutSeconds * 1000.f));
        } else {
            lib.easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options.stallBytesPerSecond);
            lib.easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
        }
        if (spec_.method == "GET") {
            lib.easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            if (spec_.method != "POST") lib.easy_setopt(e, CURLOPT_CUSTOMREQUEST, spec_.method.c_str());
            lib.easy_setopt(e, CURLOPT_POST, 1L);
            lib.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec_.body.size()));
            lib.easy_setopt(e, CURLOPT_POSTFIELDS, spec_.body.data());  // spec_ outlives the handle
        }
        // No "Expect: 100-continue" round trip for small bodies.
        headers_ = lib.slist_append(headers_, "Expect:");
        for (const HttpHeader& header : spec_.headers) {
            // "Name;" is curl's way to send a header with an empty value (an empty Content-MD5).
            const std::string name = headerText(header.name);
            const std::string line =
                header.value.empty() ? name + ";" : name + ": " + headerText(header.value);
            headers_ = lib.slist_append(headers_, line.c_str());
        }
        lib.easy_setopt(e, CURLOPT_HTTPHEADER, headers_);
        lib.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
        lib.easy_setopt(e, CURLOPT_WRITEDATA, this);
        lib.easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        lib.easy_setopt(e, CURLOPT_HEADERDATA, this);
        if (spec_.onReceive) lib.easy_setopt(e, CURLOPT_BUFFERSIZE, kStreamBufferBytes);
        return true;
    }

    CURL* easy() const { return easy_; }

  private:
    friend class CurlHttp;

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const std::size_t length = size * count;
        if (t.aborted_ || t.failed_) return 0;
        const bool endOfHeaders = length == 2 && data[0] == '\r' && data[1] == '\n';
        if (!endOfHeaders) return length;
        long code = 0;
        t.lib_->easy_getinfo(t.easy_, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 100 && code < 200) return length;  // an interim answer; the real one follows
        return t.announce(static_cast<int>(code)) ? length : 0;
    }

    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const std::size_t length = size * count;
        if (t.aborted_ || t.failed_) return 0;
        if (!t.started_) {
            long code = 0;
            t.lib_->easy_getinfo(t.easy_, CURLINFO_RESPONSE_CODE, &code);
            if (!t.announce(static_cast<int>(code))) return 0;
        }
        if (!t.spec_.onReceive) {
            t.body_.append(data, length);
            return length;
        }
        // One receive block a poll: on loopback or a fast network curl would otherwise hand a whole
        // large download to the receiver inside a single frame. A paused transfer keeps this data and
        // gives it again when the next poll resumes it.
        if (t.receivedThisPoll_ > 0 &&
            t.receivedThisPoll_ + length > static_cast<std::size_t>(kStreamBufferBytes)) {
            t.paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        t.receivedThisPoll_ += length;
        try {
            if (t.spec_.onReceive(std::string_view(data, length))) return length;
            t.refusal_ = "aborted by the receive handler";
        } catch (const std::exception& error) {
            t.refusal_ = std::string("receive handler failed: ") + error.what();
        } catch (...) {
            t.refusal_ = "receive handler failed";
        }
        t.failed_ = true;
        return 0;
    }

    // The status and headers are in: tell the request once.
    bool announce(int code) {
        started_ = true;
        status_ = code;
        if (!spec_.onResponseStart) return true;
        curl_off_t announced = -1;
        lib_->easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        try {
            spec_.onResponseStart(code,
                                  announced >= 0 ? std::optional<std::int64_t>(announced) : std::nullopt);
            return !aborted_;
        } catch (const std::exception& error) {
            refusal_ = std::string("receive handler failed: ") + error.what();
        } catch (...) {
            refusal_ = "receive handler failed";
        }
        failed_ = true;
        return false;
    }

    CurlHttp* owner_;
    HttpRequestSpec spec_;
    const CurlLibrary* lib_ = nullptr;  // set once the transfer starts
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE];
    bool done_ = false;
    bool aborted_ = false;
    bool started_ = false;
    bool failed_ = false;  // a callback refused or threw
    bool paused_ = false;  // a streamed body had its block for the poll
    std::size_t receivedThisPoll_ = 0;
    std::string refusal_;
    std::string setUpError_;
    int status_ = 0;
    std::string error_;
    std::string body_;
};

CurlHttp::CurlHttp(CurlOptions options) : options_(std::move(options)) {}

void CurlHttp::openLibrary(const CurlOptions& options) {
    CurlLibrary::preload(options.libraryNames);
}

CurlHttp::~CurlHttp() {
    auto transfers = std::move(transfers_);
    transfers_.clear();
    for (auto& [easy, transfer] : transfers) {
        lib_->multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
        lib_->easy_cleanup(static_cast<CURL*>(easy));
        transfer->easy_ = nullptr;
    }
    for (auto& [easy, transfer] : transfers) closed(*transfer);
    for (auto& transfer : std::exchange(waiting_, {})) closed(*transfer);
    if (multi_) lib_->multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttp::closed(Transfer& transfer) {
    transfer.owner_ = nullptr;
    transfer.done_ = true;
    if (transfer.error_.empty()) transfer.error_ = "transport closed";
}

bool CurlHttp::haveLibrary() {
    if (lib_ || libraryFailed_) return lib_ != nullptr;
    lib_ = CurlLibrary::get(options_.libraryNames);
    if (lib_) multi_ = lib_->multi_init();
    if (!lib_ || !multi_) {
        libraryError_ = lib_ ? "libcurl: no multi handle" : CurlLibrary::loadError(options_.libraryNames);
        logError(libraryError_ + "; every request will fail");
        lib_ = nullptr;
        libraryFailed_ = true;
        return false;
    }
    lib_->multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS,
                       options_.maxHostConnections);
    return true;
}

std::shared_ptr<HttpRequest> CurlHttp::send(HttpRequestSpec requestSpec) {
    auto transfer = std::make_shared<Transfer>(*this, std::move(requestSpec));
    if (!lib_ && !libraryFailed_ && options_.openAtFirstRequest) CurlLibrary::preload(options_.libraryNames);
    // While the library is still loading the request waits for a poll that finds it loaded; a request
    // would not have begun to move before the next poll anyway.
    if (!lib_ && !libraryFailed_ && !CurlLibrary::ready(options_.libraryNames)) {
        waiting_.push_back(transfer);
        return transfer;
    }
    start(transfer);
    return transfer;
}

void CurlHttp::start(const std::shared_ptr<Transfer>& transfer) {
    const bool library = haveLibrary();
    if (!library || !transfer->setUp(*lib_, options_)) {
        if (transfer->easy_) {
            lib_->easy_cleanup(transfer->easy_);
            transfer->easy_ = nullptr;
        }
        transfer->owner_ = nullptr;
        transfer->done_ = true;
        transfer->error_ = library ? transfer->setUpError_ : libraryError_;
        return;
    }
    const CURLMcode added = lib_->multi_add_handle(static_cast<CURLM*>(multi_), transfer->easy());
    if (added != CURLM_OK) {
        lib_->easy_cleanup(transfer->easy());
        transfer->easy_ = nullptr;
        transfer->owner_ = nullptr;
        transfer->done_ = true;
        transfer->error_ = lib_->multi_strerror(added);
        return;
    }
    transfers_[transfer->easy()] = transfer;
}

void CurlHttp::poll() {
    // The frame goes on while the library loads: the waiting requests start on the first poll after.
    if (!waiting_.empty() && (lib_ || libraryFailed_ || CurlLibrary::ready(options_.libraryNames)))
        for (auto& transfer : std::exchange(waiting_, {})) start(transfer);
    if (!multi_ || transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    polling_ = true;
    std::vector<CURL*> resumed;
    for (auto& [easy, transfer] : transfers_) {
        transfer->receivedThisPoll_ = 0;
        if (transfer->paused_) resumed.push_back(static_cast<CURL*>(easy));
        transfer->paused_ = false;
    }
    // Resuming hands over the kept data at once; its callbacks may start requests of their own.
    for (CURL* easy : resumed) lib_->easy_pause(easy, CURLPAUSE_CONT);
    int running = 0;
    lib_->multi_perform(multi, &running);
    std::vector<std::pair<Transfer*, std::string>> finished;
    int queued = 0;
    while (CURLMsg* message = lib_->multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto found = transfers_.find(message->easy_handle);
        if (found == transfers_.end()) continue;
        Transfer& t = *found->second;
        std::string error;
        const CURLcode result = message->data.result;
        if (t.aborted_) {
            error = "aborted";
        } else if (t.failed_) {
            error = t.refusal_;
        } else if (result != CURLE_OK) {
            error =
                t.errorBuffer_[0] ? std::string(t.errorBuffer_) : std::string(lib_->easy_strerror(result));
        }
        finished.emplace_back(&t, std::move(error));
    }
    polling_ = false;
    for (auto& [transfer, error] : finished) finish(*transfer, std::move(error));
    // Requests aborted by a callback during this poll that curl had not finished yet.
    std::vector<Transfer*> aborted;
    for (auto& [easy, transfer] : transfers_)
        if (transfer->aborted_) aborted.push_back(transfer.get());
    for (Transfer* transfer : aborted) finish(*transfer, "aborted");
}

void CurlHttp::finish(Transfer& transfer, std::string error) {
    if (transfer.status_ == 0 && transfer.easy_) {
        long code = 0;
        lib_->easy_getinfo(transfer.easy_, CURLINFO_RESPONSE_CODE, &code);
        transfer.status_ = static_cast<int>(code);
    }
    transfer.error_ = std::move(error);
    transfer.done_ = true;
    detach(transfer);
}

void CurlHttp::detach(Transfer& transfer) {
    CURL* easy = transfer.easy_;
    transfer.owner_ = nullptr;
    if (!easy) {
        // Never started: it leaves the queue of requests waiting for the library.
        std::erase_if(waiting_, [&](const auto& waiting) { return waiting.get() == &transfer; });
        return;
    }
    lib_->multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    lib_->easy_cleanup(easy);
    transfer.easy_ = nullptr;
    transfers_.erase(easy);  // may release the last owner of `transfer`: nothing touches it after this
}

}  // namespace engine
