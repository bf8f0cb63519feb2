/*
 * Makes up one request at a time for a player. call() reads the state, draws an operation, stores
 * it in api and returns matching parameters; sending them and passing in the new state is the
 * caller's part. Many values go through hostile(), which now and then swaps them for something of
 * the wrong type or size. All draws come from the one generator, so a run repeats only with the
 * same seed, the same states and the same order of draws.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <random>

#include "protocol/Json.h"
#include "protocol/wire/ApiType.h"
#include "server/game/PlayerState.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {

// Random play, honest and hostile: operations a player's state makes sensible, now and then with a value
// no client would send. Seeded, so a failing run can be repeated.
struct RandomPlay {
    // Adding, removing or moving a draw anywhere below changes all later play for a given seed.
    std::mt19937 rng;
    // The ad network's report of a verified play (player, transaction, event); most video calls get one.
    std::function<void(std::int64_t mid, const std::string& transId, int event)> verify;
    int videoMoney = 0;  // what a fixed-amount video pays

    // Both ends are included and lo must not exceed hi, so callers picking from a container make
    // sure first that it is not empty.
    int pickInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // The draw is 0 to 99, so chance(6) is true for 0 to 5, six times in a hundred.
    bool chance(int percent) { return pickInt(0, 99) < percent; }

    // Mostly sensible values, now and then something no client would send.
    Json hostile(Json value) {
        // Passes 94 of 100 values unchanged. The six kinds of replacement share the rest, about
        // one in a hundred for each: any number, a string, a boolean, a list, a huge float or
        // null.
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

    Json call(ApiType& api, const PlayerState& s) {
        // Mostly the fields and shelves in use, so that play gets somewhere; now and then any.
        const auto inUse = [&](int count, auto&& used) {
            std::vector<int> open;
            for (int i = 0; i < count; ++i)
                if (used(i)) open.push_back(i);
            // Falls back to any index when nothing is in use, since the pick below needs a
            // non-empty list. With two of six fields open, a closed one comes up in about 15% x
            // 4/6, or 10 of 100 picks.
            if (open.empty() || chance(15)) return pickInt(0, count - 1);
            return open[static_cast<std::size_t>(pickInt(0, static_cast<int>(open.size()) - 1))];
        };
        const int field =
            inUse(6, [&](int i) { return s.field[static_cast<std::size_t>(i)].build.use >= 0; });
        const int shelf =
            inUse(5, [&](int i) { return s.shelf[static_cast<std::size_t>(i)].build.use >= 0; });
        const int slot = pickInt(0, 7);
        const int shelfCrop = s.shelf[static_cast<std::size_t>(shelf)].crops[static_cast<std::size_t>(slot)];
        // Mostly a kind already unlocked, otherwise any from 0 to 25. The max keeps the range
        // valid should unlockMax be negative.
        const int crop = chance(80) ? pickInt(0, std::max(0, s.crop.unlockMax)) : pickInt(0, 25);
        // Eighteen equal chances, and operations with several cases come up more often: planting
        // and field changes take four, shelves three.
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
                // Follows the field's status: from 1 it goes to 2 or back to 0 evenly, from 2 it
                // goes to 3 one time in five and otherwise to 0, and any other status gives 0. One
                // call in five then ignores this and draws 0 to 3.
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
                    // Seven in ten entries name a crop the customers have picked, if there are
                    // any. Draws are independent, so a list can be empty or name a crop more often
                    // than it was picked.
                    if (!s.picked.empty() && chance(70)) {
                        auto it = s.picked.begin();
                        std::advance(it, pickInt(0, static_cast<int>(s.picked.size()) - 1));
                        crops.push_back(it->first);
                    } else {
                        crops.push_back(pickInt(0, 21));
                    }
                }
                // Replaces the list as a whole, if at all, and never a single entry.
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
            case 12: {
                api = ApiType::videoFinished;
                const int event = pickInt(0, 9);
                // Only 401 different ids, so a long run sends the same one again and tries to be
                // paid twice for it.
                const std::string trans = chance(30) ? "" : "t" + std::to_string(pickInt(0, 400));
                // The report goes out before the request is returned, so it arrives first. It
                // covers 70% of the 70% that carry an id, about half of all video calls, and the
                // request may still name another event.
                if (verify && !trans.empty() && chance(70)) verify(s.mid, trans, event);
                return params({{"gromore_ad_id", "g"},
                               {"ad_id", "7"},
                               {"ecpm", hostile(static_cast<float>(pickInt(0, 900)))},
                               {"money", chance(50) ? Json(videoMoney) : hostile(pickInt(0, 2000))},
                               {"event", chance(80) ? Json(event) : hostile(pickInt(0, 9))},
                               {"trans_id", trans}});
            }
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
                // Tenths from 0.0 to 6.0, so zero is asked for as well.
                return params({{"amount", hostile(static_cast<float>(pickInt(0, 60)) / 10.0f)},
                               {"type", hostile(pickInt(0, 2))}});
            case 16:
                api = ApiType::autoSell;
                return params({{"uid", "d"}});
            default:
                api = ApiType::oneKeyPlant;
                // Names all six fields whether open or not, so the service has to sort out those
                // it can plant.
                return params(
                    {{"field_indexes", hostile(Json::array({0, 1, 2, 3, 4, 5}))}, {"crop_index", crop}});
        }
    }
};

}  // namespace server::testing
