/*
 * Runs the real server inside the test process and talks to it over HTTPS with signed requests.
 * LiveServer builds from the bottom up: data folder, store, rules, front end, and last the thread
 * that serves. SignedClient encodes, signs and posts a call, then turns the answer into a Reply.
 * RulesHold keeps a transaction open on a thread of its own so that a test can watch requests pile
 * up. A TempDir used as data folder has to outlive its server.
 */
#include "server/support/LiveServer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "protocol/wire/RequestSigning.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vegstall-server-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs the string's own buffer,
    // and the path is taken only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // The overload with an error code does not throw on a failed removal, which would end the
    // process from a destructor.
    std::filesystem::remove_all(path_, error);
}

LiveServer::LiveServer(const std::filesystem::path& dataDir,
                       const std::function<void(FrontEndOptions&)>& tune, const std::string& database)
    : folder_(dataDir) {
    folder_.prepare();
    store_ = openStore(database, folder_.databaseFile().string());
    store_->migrate();
    ServiceOptions options;
    options.devToken = folder_.settings().devToken;
    options.adNetworkKey = folder_.settings().adNetworkKey;
    options.versionInfo = folder_.announcedVersion();
    service_ = std::make_unique<GameService>(*store_, defaultContent(), options);
    FrontEndOptions front;
    front.certFile = folder_.certFile();
    front.keyFile = folder_.keyFile();
    front.signKey = folder_.settings().signKey;
    front.installerDir = folder_.installerDir();
    front.workers = 2;
    front.ioThreads = 1;
    // Runs after the defaults so that a test can override them, and before the front end is built
    // from them.
    if (tune) tune(front);
    front_ = std::make_unique<HttpFrontEnd>(*service_, front);
    // Port 0 lets the system choose a free one. The public address can only be formed once it is
    // known, and serving starts after both.
    port_ = front_->bind("127.0.0.1", 0);
    service_->setPublicBase("https://127.0.0.1:" + std::to_string(port_));
    thread_ = std::thread([this] { front_->run(); });
}

LiveServer::~LiveServer() {
    stop();
}

void LiveServer::stop() {
    front_->stop();
    // The check lets a test call stop() itself before the destructor does. Destroying a thread
    // that was never joined would terminate the process.
    if (thread_.joinable()) thread_.join();
}

LiveServer::RulesHold::RulesHold(Store& store) {
    thread_ = std::thread([this, &store] {
        store.transact([this](Storage&) {
            std::unique_lock lock(mutex_);
            holding_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        });
    });
    std::unique_lock lock(mutex_);
    // Returns only when the transaction is really open, so a request sent after the constructor
    // meets the hold.
    changed_.wait(lock, [this] { return holding_; });
}

LiveServer::RulesHold::~RulesHold() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
    // The thread uses this object's mutex and flags, so it has to end before they go.
    thread_.join();
}

SignedClient::SignedClient(int port, const std::filesystem::path& caFile, std::string key)
    : http_("127.0.0.1", port), key_(std::move(key)) {
    http_.set_ca_cert_path(caFile.c_str());
    http_.enable_server_certificate_verification(true);
    http_.set_connection_timeout(5, 0);
    http_.set_tcp_nodelay(true);
    http_.set_read_timeout(10, 0);
}

SignedClient::Reply SignedClient::send(SignedCall call) {
    const std::string encoded = protocol::encodeBody(call.params);
    const std::string sent = call.body.value_or(encoded);
    // Normally the encoded params are both sent and signed. A body replaces them in both places,
    // and signedBody makes the signature cover something other than what is sent.
    const std::string covered = call.signedBody.value_or(call.body ? sent : encoded);
    if (call.trace.empty()) call.trace = protocol::randomTraceId();
    lastTrace = call.trace;
    httplib::Headers headers;
    headers.emplace("Content-Type", std::string(protocol::kPlainContentType));
    headers.emplace("Accept", "application/json");
    for (const auto& [name, value] :
         protocol::signatureHeaders(call.key.empty() ? key_ : call.key, covered, call.date, call.trace)) {
        headers.emplace(name, value);
    }
    headers.emplace("X-Platform", "app");
    headers.emplace("X-Token-Id", call.token);
    auto result =
        http_.Post(call.path.c_str(), headers, sent, std::string(protocol::kPlainContentType).c_str());
    Reply reply;
    // No HTTP answer at all leaves status at 0, which sets it apart from an error status sent by
    // the server.
    if (!result) return reply;
    reply.status = result->status;
    reply.body = result->body;
    try {
        reply.envelope = protocol::parseEnvelope(result->body);
    } catch (const std::invalid_argument&) {
        // An answer that is no envelope gets ret -1, with its status and raw body kept for the
        // test.
        reply.envelope.ret = -1;
    }
    return reply;
}

SignedClient::Reply SignedClient::call(protocol::ApiType api, protocol::Json params) {
    SignedCall c;
    const auto* entry = protocol::findApi(api);
    // Operations of the log host are reached on the same server under a path prefix. The api has
    // to be one the catalogue lists.
    c.path =
        std::string(entry->host == protocol::HostKind::log ? "/logs/auth" : "") + std::string(entry->path);
    c.params = std::move(params);
    c.token = token;
    return send(std::move(c));
}

}  // namespace server::testing
