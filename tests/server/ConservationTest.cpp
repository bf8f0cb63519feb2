#include <random>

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

    int pickInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return pickInt(0, 99) < percent; }

    // Mostly sensible values, now and then something no client would send.
    Json hostile(Json value) {
        if (!chance(6)) return value;
        switch (pickInt(0, 5)) {
            case 0:
                return pickInt(-1000000, 1000000);
            case 1:
                return "1";
            case 2:
                return true;
            case 3:
                return Json::array({1, 2});
            case 4:
                return 1e9f;
            default:
                return Json();
        }
    }

    Json randomCall(ApiType& api, const PlayerState& s) {
        // Mostly the fields and shelves in use, so that play gets somewhere; now and then any.
        const auto inUse = [&](int count, auto&& used) {
            std::vector<int> open;
            for (int i = 0; i < count; ++i)
                if (used(i)) open.push_back(i);
            if (open.empty() || chance(15)) return pickInt(0, count - 1);
            return open[static_cast<std::size_t>(pickInt(0, static_cast<int>(open.size()) - 1))];
        };
        const int field =
            inUse(6, [&](int i) { return s.field[static_cast<std::size_t>(i)].build.use >= 0; });
        const int shelf =
            inUse(5, [&](int i) { return s.shelf[static_cast<std::size_t>(i)].build.use >= 0; });
        const int slot = pickInt(0, 7);
        const int shelfCrop = s.shelf[static_cast<std::size_t>(shelf)].crops[static_cast<std::size_t>(slot)];
        const int crop = chance(80) ? pickInt(0, std::max(0, s.crop.unlockMax)) : pickInt(0, 25);
        switch (pickInt(0, 17)) {
            case 0:
            case 1:
                api = ApiType::fieldUpdate;
                return params(
                    {{"field_index", hostile(field)}, {"crop_index", hostile(crop)}, {"status", 1}});
            case 2:
            case 3: {
                api = ApiType::fieldUpdate;
                const auto& f = s.field[static_cast<std::size_t>(field)];
                const int next = f.status == 1 ? (chance(50) ? 2 : 0) : (f.status == 2 && chance(20) ? 3 : 0);
                return params({{"field_index", field},
                               {"crop_index", hostile(f.cropIndex)},
                               {"status", hostile(chance(80) ? next : pickInt(0, 3))}});
            }
            case 4:
            case 5:
            case 6:
                api = ApiType::shelfUpdate;
                return params({{"event", hostile(chance(85) ? 0 : pickInt(1, 2))},
                               {"shelf_id", shelf},
                               {"crop_type", hostile(shelfCrop >= 0 ? shelfCrop : crop)},
                               {"uid", "d"},
                               {"position", hostile(slot)}});
            case 7:
            case 8: {
                api = ApiType::collectMoney;
                Json crops = Json::array();
                const int n = pickInt(0, 6);
                for (int i = 0; i < n; ++i) {
                    if (!s.picked.empty() && chance(70)) {
                        auto it = s.picked.begin();
                        std::advance(it, pickInt(0, static_cast<int>(s.picked.size()) - 1));
                        crops.push_back(it->first);
                    } else {
                        crops.push_back(pickInt(0, 21));
                    }
                }
                return params({{"crops", hostile(crops)}});
            }
            case 9:
                api = ApiType::warehouseAdd;
                return params({{"crop", hostile(s.stolen.empty() ? crop : s.stolen.begin()->first)},
                               {"weight", hostile(1)}});
            case 10:
                api = ApiType::unlockFacility;
                return params({{"type", hostile(pickInt(0, 18))}, {"index", hostile(pickInt(0, 4))}});
            case 11:
                api = ApiType::userUpdate;
                return params(
                    {{"event", hostile(chance(50) ? 3 : 20)}, {"money", hostile(pickInt(0, 5000))}});
            case 12:
                api = ApiType::videoFinished;
                return params({{"gromore_ad_id", "g"},
                               {"ad_id", chance(50) ? std::string(kTestAd) : "7"},
                               {"ecpm", hostile(static_cast<float>(pickInt(0, 900)))},
                               {"money", hostile(pickInt(0, 2000))},
                               {"event", hostile(pickInt(0, 9))},
                               {"trans_id", chance(30) ? "" : "t" + std::to_string(pickInt(0, 400))}});
            case 13:
                api = ApiType::countAdd;
                return params({{"event", hostile(pickInt(0, 2))}, {"inc", hostile(pickInt(1, 5))}});
            case 14:
                api = ApiType::taskUpdate;
                return params(
                    {{"type", pickInt(0, 1)},
                     {"task_id",
                      Json::array({chance(50) ? "d_login" : (chance(50) ? "d_pay_20" : "a_stf_50")})},
                     {"status", 2},
                     {"receive_type", pickInt(0, 1)}});
            case 15:
                api = ApiType::drawCashAdd;
                return params({{"amount", hostile(static_cast<float>(pickInt(0, 60)) / 10.0f)},
                               {"type", hostile(pickInt(0, 2))}});
            case 16:
                api = ApiType::autoSell;
                return params({{"uid", "d"}});
            default:
                api = ApiType::oneKeyPlant;
                return params(
                    {{"field_indexes", hostile(Json::array({0, 1, 2, 3, 4, 5}))}, {"crop_index", crop}});
        }
    }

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

    std::mt19937 rng;
};

TEST_P(Conservation, RandomAndHostilePlayKeepsTheBooks) {
    for (const unsigned seed : {7u, 1234u, 99991u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rng.seed(seed);
        std::vector<Player> players;
        for (int i = 0; i < 4; ++i) {
            login("seed-" + std::to_string(seed) + "-" + std::to_string(i));
            players.push_back({token, mid});
            if (i % 2 == 1) {
                edit([](PlayerState& s) { s.facility[0] = {0, 0}; });  // a cashier for automatic sale
            }
        }
        for (int step = 0; step < 800; ++step) {
            const Player& p = players[static_cast<std::size_t>(pickInt(0, 3))];
            token = p.token;
            mid = p.mid;
            now += pickInt(0, 4) == 0 ? pickInt(60000, 900000) : pickInt(0, 5000);
            ApiType api{};
            const Json call = randomCall(api, state());
            const std::string before = books(p.mid);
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
        EXPECT_GT(paid, 0);
    }
}

VEGSTALL_ON_EVERY_STORE(Conservation);

}  // namespace
}  // namespace server::testing
