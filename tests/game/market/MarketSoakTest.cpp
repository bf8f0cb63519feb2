// Half an hour of market play at the fixed step against a scripted server that keeps the books the
// way the real one does: picks empty slots and restocks them from the warehouse, refuses a pick of a crop
// the slot does not hold, pays only for crops actually picked, takes back only what a thief stole, and
// fills the warehouse from harvests. With latency, the server runs each request at once but its answer
// reaches the market later, and answers may overtake each other.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "engine/scene/Scene.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/market/Role.h"
#include "game/market/RoleBubbleHandler.h"
#include "game/market/RoleSalerHandler.h"
#include "support/MarketFixture.h"

using game::Global;
using game::RoleStatu;
using game::RoleType;
using markettest::MarketFixture;
using markettest::ServerCall;

namespace {

constexpr float kPrice = 10;

class RulesServer {
  public:
    RulesServer(MarketFixture& m, double latencySeconds) : m_(m), latencyMs_(latencySeconds * 1000) {
        money = m.user().money;
        for (const auto& s : m.infos().shelf) shelves.push_back(s->crops);
        for (int c = 0; c < 4; ++c) warehouse[c] = 6;
    }

    void answer(ServerCall& call) {
        const protocol::Json& p = call.params;
        if (call.op == "shelfPick") {
            const int shelf = p["shelf_id"], slot = p["position"], crop = p["crop_type"];
            std::vector<int>& crops = shelves.at(static_cast<std::size_t>(shelf));
            if (crops.at(static_cast<std::size_t>(slot)) == crop) {
                crops[static_cast<std::size_t>(slot)] = -1;
                if (p["event"] == 1)
                    ++stolen[crop];
                else
                    ++unpaid;
                restock();
                reply(call);
            } else {
                // The real server refuses a pick of a crop the slot does not hold, with a toast.
                ++refused;
                deliver([part = call.part] {
                    if (part) part(nullptr, 44);
                });
            }
        } else if (call.op == "rolePay") {
            // Never trust the client's list beyond what was picked.
            const int n = std::min(static_cast<int>(p["crops"].size()), unpaid);
            unpaid -= n;
            money += kPrice * static_cast<float>(n);
            redPacket += 0.01f * static_cast<float>(n);
            ++payments;
            reply(call);
        } else if (call.op == "warehouseAdd") {
            const int crop = p["crop"];
            if (stolen[crop] > 0) {
                --stolen[crop];
                ++warehouse[crop];
                restock();
                auto model = std::make_shared<protocol::AutoSellModel>();
                model->shelf = state()->shelf;
                deliver([done = call.autoSell, model] {
                    if (done) done(model);
                });
            } else {
                ++refused;  // asking back a crop that was not stolen
                deliver([done = call.autoSell] {
                    if (done) done(nullptr);
                });
            }
        } else if (call.op == "updateFieldStatu") {
            if (p["status"] == 3) ++sparrows;
            if (p["status"] == 0) {
                warehouse[static_cast<int>(p["crop_index"])] += 3;
                restock();
            }
            reply(call);
        } else if (call.op == "plantField" || call.op == "oneKeyPlant") {
            reply(call);
        } else if (call.op == "shelfRefresh") {
            reply(call);
        } else if (call.op == "fetchDrawSlogan") {
            deliver([done = call.slogan] {
                if (done) done(std::nullopt);
            });
        }
    }

    // Calls sent without a callback (the server is only told) get no answer.
    void reply(ServerCall& call) {
        deliver([part = call.part, answer = state()] {
            if (part) part(answer, 1);
        });
    }

    // Hands over the answers whose time has come, in the order they arrive.
    void deliverDue() {
        const double now = static_cast<double>(m_.app().clock().nowMillis());
        while (!inFlight_.empty() && inFlight_.begin()->first <= now) {
            auto answer = std::move(inFlight_.begin()->second);
            inFlight_.erase(inFlight_.begin());
            answer();
        }
    }
    bool answersInFlight() const { return !inFlight_.empty(); }

    std::vector<std::vector<int>> shelves;

    protocol::GamePartInfoPtr state() {
        auto info = std::make_shared<protocol::GamePartInfo>();
        info->money = money;
        info->red_packet = redPacket;
        info->time = m_.app().clock().nowMillis();
        for (std::size_t i = 0; i < shelves.size(); ++i) {
            auto s = std::make_shared<protocol::ShelfStatu>();
            s->index = static_cast<int>(i);
            s->use = m_.infos().shelf[i]->use;
            s->crops = shelves[i];
            info->shelf.push_back(s);
        }
        return info;
    }

    float money = 0, redPacket = 0;
    int unpaid = 0, payments = 0, sparrows = 0;
    int refused = 0;  // requests the real server would refuse with an error toast
    std::map<int, int> stolen;

  private:
    // Each answer takes between half and one and a half times the latency to arrive.
    void deliver(std::function<void()> answer) {
        if (latencyMs_ <= 0) {
            answer();
            return;
        }
        std::uniform_real_distribution<double> spread(0.5, 1.5);
        const double due = static_cast<double>(m_.app().clock().nowMillis()) + latencyMs_ * spread(random_);
        inFlight_.emplace(due, std::move(answer));
    }

    void restock() {
        for (std::size_t i = 0; i < shelves.size(); ++i) {
            if (m_.infos().shelf[i]->use < 0) continue;
            for (int& slot : shelves[i]) {
                if (slot >= 0) continue;
                for (auto& [crop, weight] : warehouse)
                    if (weight > 0) {
                        --weight;
                        slot = crop;
                        break;
                    }
            }
        }
    }

    MarketFixture& m_;
    std::map<int, int> warehouse;
    double latencyMs_;
    std::mt19937 random_{7};
    std::multimap<double, std::function<void()>> inFlight_;
};

void playMarket(bool drawCash, double minutes, double latencySeconds = 0) {
    MarketFixture m({.drawCash = drawCash, .frameSeconds = 0.1f});
    m.config().customer = {3, 1, 3, 1};
    m.config().thief.interval = 3;
    m.config().stranger.full_interval = 4;
    m.config().stranger.few_interval = 3;
    m.setShelf(0, std::vector<int>(8, 0));
    m.setShelf(1, std::vector<int>(8, 1));
    m.setShelf(2, std::vector<int>(8, 2));
    RulesServer rules(m, latencySeconds);
    m.server().rules = [&](ServerCall& call) { rules.answer(call); };
    m.open(true);

    std::map<std::string, std::pair<engine::Vec3, double>> lastMove;  // role id → (position, since)
    std::set<std::string> thievesSeen, customersSeen;
    double t = 0;
    const double kEnd = minutes * 60;
    bool autoStarted = false;
    auto check = [&] {
        for (auto* r : m.walkingRoles()) {
            const auto& visit = r->role;
            if (visit->roleType == RoleType::thief) thievesSeen.insert(visit->roleId);
            if (visit->roleType == RoleType::customer) customersSeen.insert(visit->roleId);
            engine::Vec3 here = r->node().localPosition();
            auto found = lastMove.find(visit->roleId);
            if (found == lastMove.end() || !(found->second.first == here)) {
                lastMove[visit->roleId] = {here, t};
                continue;
            }
            const bool queued = visit->statu == RoleStatu::waitingPay || visit->statu == RoleStatu::paying;
            ASSERT_TRUE(queued || t - found->second.second < 8)
                << "role " << visit->roleId << " stands still since " << found->second.second << " (now " << t
                << ", type " << static_cast<int>(visit->roleType) << ", status "
                << static_cast<int>(visit->statu) << ", target type "
                << static_cast<int>(visit->nextRolePos.type) << ")";
        }
    };
    auto oneSecond = [&] {
        for (int i = 0; i < 10; ++i) {
            m.frames(1);
            rules.deliverDue();
        }
    };
    while (t < kEnd) {
        oneSecond();
        t += 1;
        const int second = static_cast<int>(t);
        // The player: pays the head of the queue, chases thieves, calls now and then, farms.
        auto& queue = Global::instance()->cashierQueue;
        if (!queue.empty() && queue.front()->statu == RoleStatu::waitingPay && second % 2 == 0)
            if (auto* handler = queue.front()->roleTrans->getComponent<game::RoleHandller>())
                if (handler->cashIconTrans()) handler->roleBubbleHandler->iconClicked();
        for (auto* r : m.walkingRoles())
            if (r->role->roleType == RoleType::thief && second % 3 == 0) r->thiefClicked();
        if (second % 40 == 0) m.prop().callCustomer(RoleType::customer, true);
        if (second % 30 == 0) {
            for (const auto& f : m.infos().field) {
                if (f->use < 0) continue;
                if (f->status == protocol::PlantStatu::Harvest)
                    m.prop().planting(m.config().getFacility(f->index + 7, 0), m.config().crop[1], false);
                else if (f->status == protocol::PlantStatu::Riped)
                    m.prop().fieldClickAction(f);
                else if (f->status == protocol::PlantStatu::RipedBird)
                    m.prop().updateFieldStatu(f, protocol::PlantStatu::Harvest, {});  // the drive-birds video
            }
        }
        if (!autoStarted && second == static_cast<int>(kEnd / 3)) {
            m.prop().autoService(true, 0);
            autoStarted = true;
        }
        check();
        if (::testing::Test::HasFatalFailure()) return;
    }

    // Let the last answers arrive and the queue be served.
    for (int i = 0; i < 60 && (!Global::instance()->cashierQueue.empty() || rules.answersInFlight()); ++i) {
        auto& queue = Global::instance()->cashierQueue;
        if (!queue.empty() && queue.front()->statu == RoleStatu::waitingPay)
            if (auto* handler = queue.front()->roleTrans->getComponent<game::RoleHandller>())
                if (handler->cashIconTrans()) handler->roleBubbleHandler->iconClicked();
        oneSecond();
    }
    m.frames(2);

    EXPECT_GT(customersSeen.size(), static_cast<std::size_t>(minutes * 1.6));
    EXPECT_GT(thievesSeen.size(), static_cast<std::size_t>(minutes / 6));
    EXPECT_GT(rules.payments, static_cast<int>(minutes * 1.6));
    EXPECT_EQ(rules.refused, 0) << "the client asked for a crop the server does not have there";
    EXPECT_TRUE(m.prop().shelfLedger.quiet()) << "every pick and steal was answered and settled";
    for (std::size_t i = 0; i < rules.shelves.size(); ++i)
        EXPECT_EQ(m.infos().shelf[i]->crops, rules.shelves[i]) << "shelf " << i << " as the server has it";
    if (drawCash) {
        EXPECT_GT(rules.sparrows, 0) << "ripenings during play brought sparrows";
        EXPECT_FALSE(m.prop().blessPosDict.empty());
    }
    EXPECT_FALSE(m.prop().autoServiceTime > 0) << "five minutes of service ran out";

    // Every promise on the shelves belongs to a role still walking towards that slot.
    std::set<std::pair<int, int>> heading;
    for (auto* r : m.walkingRoles()) {
        auto note = [&](const game::RolePosition& p) {
            if (p.shelfCrop) heading.insert({p.shelfCrop->shelfNum, p.shelfCrop->posInShelf});
        };
        note(r->role->nextRolePos);
        for (const auto& p : r->role->walkPosList) note(p);
    }
    for (const auto& shelf : m.infos().shelf)
        for (const auto& slot : shelf->shelfCrops)
            if (slot->dispatched) {
                EXPECT_TRUE(heading.count({slot->shelfNum, slot->posInShelf}))
                    << "slot " << slot->shelfNum << "/" << slot->posInShelf << " promised to no one";
            }

    // Pools stay bounded: figures are reused, not made per visit.
    std::size_t figures = m.app().scene().findComponents<game::RoleHandller>(true).size();
    EXPECT_LT(figures, 60u) << "figures made for " << customersSeen.size() << " customers";
    EXPECT_LE(m.app().scene().findComponents<game::RoleSalerHandler>(true).size(), 1u);
    EXPECT_LT(m.app().scene().findComponents<game::RoleBubbleHandler>(true).size(), 60u);

    EXPECT_FLOAT_EQ(m.user().money, rules.money) << "the client shows the server's balance";
    EXPECT_FLOAT_EQ(m.user().red_packet, rules.redPacket);
    EXPECT_EQ(rules.unpaid, 0) << "every picked crop was paid for";
}

TEST(MarketSoak, HalfAnHourOfCustomersCallsThievesAndAutomaticService) {
    playMarket(false, 30);
}

TEST(MarketSoak, TenMinutesOfACashOutPlayerWithSparrowsAndBlessBags) {
    playMarket(true, 10);
}

// Answers a second or so late: an answer the server wrote before one of the market's picks must not
// put the picked crop back on the shelf, where the next customer would be sent for it.
TEST(MarketSoak, TenMinutesWithLateAnswersThatOvertakeEachOther) {
    playMarket(false, 10, 1.2);
}

}  // namespace
