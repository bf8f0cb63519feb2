/*
 * Holds the one installed server, creating the network one on first use.
 */
#include "game/market/MarketServer.h"

#include "game/market/NetworkMarketServer.h"

namespace game {

namespace {

std::shared_ptr<MarketServer>& installed() {
    static std::shared_ptr<MarketServer> server;
    return server;
}

}  // namespace

MarketServer& MarketServer::current() {
    std::shared_ptr<MarketServer>& server = installed();
    if (!server) server = std::make_shared<NetworkMarketServer>();
    return *server;
}

// Installing null makes the next current() build a fresh network server.
void MarketServer::install(std::shared_ptr<MarketServer> server) {
    installed() = std::move(server);
}

}  // namespace game
