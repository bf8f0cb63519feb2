#include "server/net/HttpFrontEnd.h"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <stdexcept>

#include "protocol/wire/RequestSigning.h"
#include "server/game/PublicPages.h"

namespace server {

using protocol::ApiType;
using protocol::ErrorCode;
using protocol::HostKind;
using protocol::Json;
using protocol::NetResponseData;

namespace {

constexpr std::string_view kLogPrefix = "/logs/auth";
constexpr std::string_view kAbPrefix = "/ab-test";

std::string refusal(ErrorCode code, std::string_view msg, std::string_view showMsg) {
    return protocol::writeEnvelope(NetResponseData::failure(code, std::string(msg), std::string(showMsg)));
}

// The catalogue entry a path names: log operations only under the log prefix, A/B operations with or
// without the test prefix, game operations as they stand.
const protocol::ApiEntry* route(std::string_view path) {
    if (path.starts_with(kLogPrefix)) {
        const auto* entry = protocol::findApiByPath(path.substr(kLogPrefix.size()));
        return entry && entry->host == HostKind::log ? entry : nullptr;
    }
    if (path.starts_with(kAbPrefix)) {
        const auto* entry = protocol::findApiByPath(path.substr(kAbPrefix.size()));
        return entry && entry->host == HostKind::abTest ? entry : nullptr;
    }
    const auto* entry = protocol::findApiByPath(path);
    return entry && entry->host != HostKind::log ? entry : nullptr;
}

// No operation takes values nested deeper than a list in an object; a body nested thousands deep would
// only serve to exhaust the stack of whatever walks it recursively later.
constexpr int kMaxNesting = 8;

bool nestedTooDeep(const Json& root) {
    std::vector<std::pair<const Json*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        if (depth > kMaxNesting) return true;
        for (const auto& child : *value) pending.emplace_back(&child, depth + 1);
    }
    return false;
}

}  // namespace

HttpFrontEnd::HttpFrontEnd(GameService& service, FrontEndOptions options)
    : service_(service), options_(std::move(options)) {
    http_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
    if (!http_->is_valid()) throw std::runtime_error("cannot load the server certificate or key");
    // Bodies up to this size are read so that an oversized one gets an envelope; beyond it the
    // connection is answered 413 without reading further.
    http_->set_payload_max_length(1024 * 1024);
    // Answers are small; without this each one waits for the peer's delayed acknowledgement (~40 ms).
    http_->set_tcp_nodelay(true);
    // A client keeps one connection for its whole session; a new TLS handshake every few requests
    // would cost more than the requests.
    http_->set_keep_alive_max_count(1000);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    const int threads = options_.threads;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };

    http_->Get("/health",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    if (!options_.installerDir.empty()) http_->set_mount_point("/download", options_.installerDir.string());
    const auto publicPage = [](const httplib::Request& req, httplib::Response& res) {
        const auto page = PublicPages::get(req.path);
        if (!page) {
            res.status = 404;
            return;
        }
        res.set_content(page->body, page->contentType);
    };
    http_->Get(std::string(PublicPages::kAgreementPath), publicPage);
    http_->Get(std::string(PublicPages::kPolicyPath), publicPage);
    http_->Get(R"(/avatar/[0-9]+\.png)", publicPage);
    // Where a share card's QR code leads: the code to type into the game. Only codes of the form the
    // server hands out are shown, so nothing a visitor sends is echoed into the page.
    http_->Get("/invite", [](const httplib::Request& req, httplib::Response& res) {
        const std::string code = req.get_param_value("code");
        const bool wellFormed =
            !code.empty() && code.size() <= 16 &&
            code.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
        if (!wellFormed) {
            res.status = 400;
            res.set_content("邀请码无效", "text/plain;charset=utf-8");
            return;
        }
        res.set_content(
            "<!DOCTYPE html><html lang=\"zh\"><meta charset=\"utf-8\"><title>菜市场</title>"
            "<body><h1>菜市场</h1><p>下载游戏后，在设置里填写邀请码：<b>" +
                code + "</b></p></body></html>",
            "text/html;charset=utf-8");
    });

    http_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const auto answer =
            handlePost(req.path, req.body, [&req](std::string_view name) -> std::optional<std::string> {
                const std::string key(name);
                if (!req.has_header(key.c_str())) return std::nullopt;
                return req.get_header_value(key.c_str());
            });
        res.status = answer.status;
        res.set_content(answer.body, "application/json;charset=utf-8");
    });
    http_->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
        spdlog::error("unexpected failure answering {}", req.path);
        res.status = 500;
        res.set_content(refusal(ErrorCode::Srv, "server failure", "服务器繁忙，请稍后再试"),
                        "application/json;charset=utf-8");
    });
}

HttpFrontEnd::~HttpFrontEnd() {
    stop();
}

int HttpFrontEnd::bind(const std::string& host, int port) {
    const int bound = port == 0 ? http_->bind_to_any_port(host.c_str())
                                : (http_->bind_to_port(host.c_str(), port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    return bound;
}

void HttpFrontEnd::run() {
    http_->listen_after_bind();
}

void HttpFrontEnd::stop() {
    if (http_) http_->stop();
}

HttpFrontEnd::Answer HttpFrontEnd::handlePost(
    const std::string& path, const std::string& body,
    const std::function<std::optional<std::string>(std::string_view)>& header) {
    const auto* entry = route(path);
    if (!entry) return {404, refusal(ErrorCode::NotExist, "no such operation", "请求的服务不存在")};
    if (body.size() > options_.maxBodyBytes)
        return {200, refusal(ErrorCode::Para, "body too large", "参数错误")};

    const auto fault = protocol::verifySignature(options_.signKey, header, body, protocol::Clock::now(),
                                                 options_.dateWindow);
    if (fault != protocol::SignatureFault::none) {
        spdlog::warn("refused {}: {}", entry->name, protocol::signatureFaultText(fault));
        return {200, refusal(ErrorCode::SignCheck, protocol::signatureFaultText(fault),
                             "请求校验失败，请检查手机时间后重试")};
    }

    Json params = Json::parse(body, nullptr, false);
    if (params.is_discarded() || !params.is_object())
        return {200, refusal(ErrorCode::Para, "body is not a JSON object", "参数错误")};
    if (nestedTooDeep(params)) return {200, refusal(ErrorCode::Para, "body nested too deep", "参数错误")};

    ServiceRequest request;
    request.api = entry->type;
    request.params = std::move(params);
    request.token = header("X-Token-Id").value_or("");
    request.trace = header("x-b3-traceid").value_or("");
    request.date = header("Date").value_or("");
    const auto response = service_.handle(request);
    if (!response.ok()) spdlog::info("{} answered {} ({})", entry->name, response.ret, response.msg);
    return {200, protocol::writeEnvelope(response)};
}

}  // namespace server
