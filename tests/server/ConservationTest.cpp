/*
 * Sends long runs of random requests, and single debits, at the service and checks that no balance
 * changes without a matching ledger entry. RandomPlay picks each request from the player's current
 * state, and books() captures that player before and after it. Audit::check() goes over the whole
 * store every 200 steps, expectBooksHold() once per seed. The ledger test works one level lower,
 * calling PlayerTurn::change() directly.
 */
#include "server/support/RandomPlay.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

// Random play, honest and hostile, for several players at once; after every refusal nothing may have
// changed, and at every checkpoint each balance must equal the ledger and every crop be accounted for.
class Conservation : public ServiceFixture {
  protected:
    struct Player {
        std::string token;
        std::int64_t mid = 0;
    };

    // Joins the raw stored state and the ledger sum of each currency into one string. Comparing
    // the text catches a change in any stored field, even one this test does not know. The player
    // must exist, as the result of step() is not looked at.
    std::string books(std::int64_t who) {
        return inStore([who](Storage& storage) {
            auto stored = storage.connection().prepare("SELECT state FROM players WHERE mid = $1");
            stored->bind(1, who);
            stored->step();
            std::string out = stored->columnText(0);
            for (const char* currency : {"money", "red_packet", "yuanbao", "invite"})
                out += "|" + std::to_string(storage.ledgerSum(who, currency));
            return out;
        });
    }

    RandomPlay play;
};

TEST_P(Conservation, RandomAndHostilePlayKeepsTheBooks) {
    // Fixed seeds make a failure repeatable, and the trace names the seed it happened with.
    for (const unsigned seed : {7u, 1234u, 99991u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        play.rng.seed(seed);
        play.videoMoney = content().videoMoney();
        play.verify = [this](std::int64_t who, const std::string& trans, int event) {
            adNetworkVerifies(trans, event, who);
        };
        std::vector<Player> players;
        for (int i = 0; i < 4; ++i) {
            // The seed is part of the code, so each round starts with new players in the same
            // store.
            login("seed-" + std::to_string(seed) + "-" + std::to_string(i));
            players.push_back({token, mid});
            if (i % 2 == 1) {
                edit([](PlayerState& s) { s.facility[0] = {0, 0}; });  // a cashier for automatic sale
            }
        }
        for (int step = 0; step < 800; ++step) {
            const Player& p = players[static_cast<std::size_t>(play.pickInt(0, 3))];
            token = p.token;
            mid = p.mid;
            // Time jumps by 1 to 15 minutes when the first pick is 0 and otherwise moves by at
            // most 5 seconds, so crops get to ripen between bursts of quick requests.
            now += play.pickInt(0, 4) == 0 ? play.pickInt(60000, 900000) : play.pickInt(0, 5000);
            ApiType api{};
            const Json call = play.call(api, state());
            // Taken after play.call(), so whatever that does to the store counts as before the
            // request.
            const std::string before = books(p.mid);
            // The local variable call hides the fixture's method, hence this->.
            const auto response = this->call(api, call, p.token);
            if (response.ret != 1) {
                ASSERT_EQ(books(p.mid), before)
                    << "a refusal changed the books: " << call.dump() << " -> " << response.msg;
            } else if (response.data.contains("money") && response.data["money"].is_number()) {
                ASSERT_FLOAT_EQ(response.data["money"].get<float>(), fromCents(state().money)) << call.dump();
            }
            if (step % 200 == 0) {
                const auto faults = inStore([this](Storage& s) { return Audit::check(s, content()); });
                ASSERT_TRUE(faults.empty()) << faults.front() << " after " << call.dump();
            }
        }
        expectBooksHold();
        // The play did happen: crops were harvested, picked and paid for.
        const Cents paid = inStore([&players](Storage& storage) {
            Cents sum = 0;
            for (const auto& p : players) sum += storage.ledgerSum(p.mid, "money", "pay");
            return sum;
        });
        // Without this, a run in which every request was refused would pass all the checks above.
        EXPECT_GT(paid, 0);
    }
}

VEGSTALL_ON_EVERY_STORE(Conservation);

// The one way balances change refuses to take more than there is, and books nothing when it refuses.
class Ledger : public ServiceFixture {};

TEST_P(Ledger, ADebitBeyondTheBalanceIsRefusedAndBooksNothing) {
    if (stopped()) return;
    login();
    for (const auto currency : {Currency::money, Currency::yuanbao}) {
        const std::string name(currencyName(currency));
        inStore([&](Storage& storage) {
            PlayerTurn turn{storage, content(), service->options(), storage.loadPlayer(mid), now, 0};
            // Set directly, without a ledger entry, so the sums below are compared with booked and
            // not with 250.
            balanceOf(turn.state, currency) = 250;
            const Cents booked = storage.ledgerSum(mid, name);
            // One hundredth more than the balance, the smallest debit that must fail.
            EXPECT_THROW(turn.change(currency, -251, "test"), std::logic_error) << name;
            EXPECT_EQ(balanceOf(turn.state, currency), 250) << name;
            EXPECT_EQ(storage.ledgerSum(mid, name), booked) << name;
            turn.change(currency, -250, "test");  // all of it may go
            EXPECT_EQ(balanceOf(turn.state, currency), 0) << name;
            EXPECT_EQ(storage.ledgerSum(mid, name), booked - 250) << name;
        });
    }
}
VEGSTALL_ON_EVERY_STORE(Ledger);

}  // namespace
}  // namespace server::testing
