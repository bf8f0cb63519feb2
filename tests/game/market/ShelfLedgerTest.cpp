// The shelf ledger on its own: requests sent and answered in every order that matters, against a stall
// of one shelf that takes each settled answer and empties a slot when its pick is sent, as the market
// does.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "game/market/GameInfosOps.h"
#include "game/market/ShelfLedger.h"

using game::ShelfLedger;

namespace {

// Plays the market's side of the exchange for one shelf. `send` takes a ticket from the ledger and
// files it under a name; `answer` settles that ticket and lets the stall take over whatever the
// ledger left in the answer. Naming the requests lets a script answer them in another order than
// they were sent.
class Stall {
  public:
    // Only `shelves_` is filled here. `infos_` starts without shelves, and the first written
    // answer adds the shelf to it.
    explicit Stall(std::vector<int> crops) { shelves_ = {shelf(std::move(crops))}; }

    // Requests by name, of a kind: "ask" (a refresh, a harvest), "pick" of a slot (a pick or a steal),
    // "sale".
    void send(const std::string& name, const std::string& kind, int slot = -1) {
        if (kind == "ask") {
            tickets_[name] = ledger_.ask();
        } else if (kind == "pick") {
            // Only the slot's record is emptied; the shelf's `crops` list keeps the old number. A
            // pick must name a real slot, since the default of -1 would become a huge index in
            // this cast.
            shelves_[0]->shelfCrops[static_cast<std::size_t>(slot)]->cropNum = -1;  // in the role's hands
            tickets_[name] = ledger_.empty(0, slot);
        } else {
            // Any kind other than "ask" and "pick" ends up here. A sale names no slot, because
            // what it sold is known only from its answer.
            tickets_[name] = ledger_.emptyAny();
        }
    }
    // The answer of `name`: the shelf as the server wrote it, or nothing for a failure. True when the
    // ledger asks for a fresh look.
    bool answer(const std::string& name, std::optional<std::vector<int>> written) {
        // Stays empty for a failure, so the ledger settles the ticket without any shelf to go by
        // and the stall below is left as it was.
        std::vector<protocol::ShelfStatuPtr> answered;
        if (written) answered = {shelf(*written)};
        // Copies the pointer, not the record. If `settle` puts another record into `answered`,
        // this copy still leads to the original, and a change made in place would show up in the
        // check below.
        const auto unchanged = answered;
        // Must run before the refresh: `shelves_` still holds what the stall showed before this
        // answer, which the ledger needs for comparison. A name that was never sent makes `at`
        // throw.
        const bool look = ledger_.settle(tickets_.at(name), answered, shelves_);
        if (written) {
            EXPECT_EQ(unchanged[0]->crops, *written) << name << ": the answer's own record is left alone";
            game::GameInfosOps::refreshAllShelf(infos_, &answered);
            // The copied list shares its records with `infos_`, so a later pick that empties a
            // slot through `shelves_` also changes what the next refresh starts from.
            shelves_ = infos_.shelf;
        }
        return look;
    }
    // Reads the slot records rather than `crops`, as a pick empties only the record.
    std::vector<int> shown() const {
        std::vector<int> crops;
        for (const auto& s : shelves_[0]->shelfCrops) crops.push_back(s->cropNum);
        return crops;
    }
    const ShelfLedger& ledger() const { return ledger_; }

  private:
    // The slot records are built here because the starting shelf goes through no refresh, yet the
    // first pick already writes to one of them.
    protocol::ShelfStatuPtr shelf(std::vector<int> crops) {
        auto s = std::make_shared<protocol::ShelfStatu>();
        s->index = 0;
        s->use = 0;
        s->crops = std::move(crops);
        game::GameInfosOps::configShelfCrops(*s, 0);
        return s;
    }

    ShelfLedger ledger_;
    std::map<std::string, ShelfLedger::Ticket> tickets_;
    std::vector<protocol::ShelfStatuPtr> shelves_;
    protocol::GameInfos infos_;
};

struct Step {
    enum { Send, Answer } what;
    std::string name;
    std::string kind;                         // Send: ask, pick, sale
    int slot = -1;                            // Send pick: the slot
    std::optional<std::vector<int>> written;  // Answer: the shelf as written, none for a failure
    std::vector<int> shown;                   // Answer: the stall afterwards
    bool look = false;                        // Answer: a fresh look is asked for
};

// Both builders fill `Step` by position, so a field added or moved there has to be matched here.
Step send(std::string name, std::string kind, int slot = -1) {
    return {Step::Send, std::move(name), std::move(kind), slot, std::nullopt, {}, false};
}
Step answer(std::string name, std::optional<std::vector<int>> written, std::vector<int> shown, bool look) {
    return {Step::Answer, std::move(name), "", -1, std::move(written), std::move(shown), look};
}

// A slot is in doubt when the answering request was under way together with a pick of that slot or
// a sale. It then shows a crop only if answer and stall agree: with 2 in the answer and 4 on the
// stall, it becomes -1. While the emptying request is still unanswered no look is needed, since
// its own answer will speak for the slot. Doubt left after that calls for a look, held back until
// no emptying request is on its way.
TEST(ShelfLedger, AnswersTakeOnlyWhatTheyCanSpeakFor) {
    struct Case {
        const char* what;
        std::vector<int> start;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a refresh written before a pick and answered after it does not put the crop back",
         {1, 2, 3},
         {send("refresh", "ask"), send("pick", "pick", 1), answer("pick", {{1, -1, 3}}, {1, -1, 3}, false),
          answer("refresh", {{1, 2, 3}}, {1, -1, 3}, true)}},
        {"where it differs from the crop the pick's answer restocked, the slot waits empty for the look",
         {1, 2, 3},
         {send("refresh", "ask"), send("pick", "pick", 1), answer("pick", {{1, 4, 3}}, {1, 4, 3}, false),
          answer("refresh", {{1, 2, 3}}, {1, -1, 3}, true)}},
        {"an older answer arriving while the pick is still on its way keeps the slot empty",
         {1, 2, 3},
         {send("refresh", "ask"), send("pick", "pick", 1), answer("refresh", {{1, 2, 3}}, {1, -1, 3}, false),
          answer("pick", {{1, 4, 3}}, {1, 4, 3}, false)}},
        {"an answer written after the pick agrees and asks for nothing",
         {1, 2, 3},
         {send("refresh", "ask"), send("pick", "pick", 1), answer("pick", {{1, 4, 3}}, {1, 4, 3}, false),
          answer("refresh", {{1, 4, 3}}, {1, 4, 3}, false)}},
        {"other slots and requests sent after the pick was answered speak as they are",
         {1, 2, -1},
         {send("pick", "pick", 1), answer("pick", {{1, -1, -1}}, {1, -1, -1}, false), send("harvest", "ask"),
          answer("harvest", {{1, 5, 6}}, {1, 5, 6}, false)}},
        {"an answer written before a harvest restocked the shelves does not empty them again",
         {-1, -1, -1},
         {send("refresh", "ask"), send("harvest", "ask"), answer("harvest", {{4, 4, 4}}, {4, 4, 4}, false),
          answer("refresh", {{-1, -1, -1}}, {4, 4, 4}, false)}},
        {"a failed pick leaves its slot empty and asks for a look",
         {1, 2, 3},
         {send("pick", "pick", 1), answer("pick", std::nullopt, {1, -1, 3}, true)}},
        {"the look waits while another pick is on its way",
         {1, 2, 3},
         {send("a", "pick", 0), send("b", "pick", 1), answer("a", std::nullopt, {-1, -1, 3}, false),
          answer("b", {{-1, -1, 3}}, {-1, -1, 3}, true)}},
        {"a steal is a pick: an older answer does not undo it",
         {1, 2, 3},
         {send("refresh", "ask"), send("steal", "pick", 2), answer("refresh", {{1, 2, 3}}, {1, 2, -1}, false),
          answer("steal", {{1, 2, -1}}, {1, 2, -1}, false)}},
        {"two picks of different slots each speak for their own",
         {1, 2, 3},
         {send("a", "pick", 0), send("b", "pick", 2), answer("b", {{1, 2, 6}}, {-1, 2, 6}, false),
          answer("a", {{5, 2, 6}}, {5, 2, 6}, false)}},
        {"while the automatic sale is on its way a slot shows a crop only where answer and stall agree",
         {1, 2, 3},
         {send("sale", "sale"), send("refresh", "ask"), answer("refresh", {{-1, 7, 3}}, {-1, -1, 3}, false),
          answer("sale", {{-1, 7, 3}}, {-1, 7, 3}, false)}},
        {"a harvest written after the pick restocked the slot the pick's answer showed empty: a look",
         {1, 2, 3},
         {send("pick", "pick", 0), send("harvest", "ask"), answer("pick", {{-1, 2, 3}}, {-1, 2, 3}, false),
          answer("harvest", {{5, 2, 3}}, {-1, 2, 3}, true)}},
        {"the sale's own answer speaks for every slot",
         {1, 2, 3},
         {send("sale", "sale"), answer("sale", {{-1, -1, 3}}, {-1, -1, 3}, false), send("refresh", "ask"),
          answer("refresh", {{8, -1, 3}}, {8, -1, 3}, false)}},
        {"a failed sale changes nothing but asks for a look at what it may have sold",
         {1, 2, 3},
         {send("sale", "sale"), answer("sale", std::nullopt, {1, 2, 3}, true)}},
    };
    // Names such as "refresh" and "pick" recur from case to case, so each case gets a new stall
    // with its own ledger and tickets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stall stall(c.start);
        for (const Step& step : c.steps) {
            // Sending checks nothing by itself; its effect on the shelf is seen in the `shown` of
            // the next answer.
            if (step.what == Step::Send) {
                stall.send(step.name, step.kind, step.slot);
                continue;
            }
            EXPECT_EQ(stall.answer(step.name, step.written), step.look) << "look after " << step.name;
            EXPECT_EQ(stall.shown(), step.shown) << "after " << step.name;
        }
        // Holds only if a script answers each pick and sale it sends. A forgotten "ask" would go
        // unnoticed, as asks do not count against `quiet`.
        EXPECT_TRUE(stall.ledger().quiet()) << "every ticket settled";
    }
}

TEST(ShelfLedger, OnlyUnansweredEmptyingRequestsKeepItBusyAndALookIsAskedForOnce) {
    Stall stall({1, 2, 3});
    stall.send("refresh", "ask");
    EXPECT_TRUE(stall.ledger().quiet()) << "a refresh empties nothing";
    stall.send("pick", "pick", 0);
    stall.send("sale", "sale");
    EXPECT_FALSE(stall.ledger().quiet());
    // Slot 0 differs, 1 in the answer against -1 on the stall, but with pick and sale both
    // unanswered the look has to wait.
    EXPECT_FALSE(stall.answer("refresh", {{1, 2, 3}}));
    EXPECT_FALSE(stall.answer("sale", {{-1, 2, 3}}));
    EXPECT_FALSE(stall.ledger().quiet()) << "the pick is still on its way";
    // With this the last emptying request is settled, so the look is due now, although the answer
    // itself brought no shelf.
    EXPECT_TRUE(stall.answer("pick", std::nullopt)) << "the failed pick's slot is looked at";
    EXPECT_TRUE(stall.ledger().quiet());
    stall.send("look", "ask");
    // Sent after everything that empties slots was settled, so this answer is taken as written and
    // its 6 fills slot 0.
    EXPECT_FALSE(stall.answer("look", {{6, 2, 3}}));
    EXPECT_EQ(stall.shown(), (std::vector<int>{6, 2, 3}));
    stall.send("refresh again", "ask");
    EXPECT_FALSE(stall.answer("refresh again", {{6, 2, 3}})) << "asked for once";
}

}  // namespace
