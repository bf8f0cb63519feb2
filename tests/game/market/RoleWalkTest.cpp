/*
 * Plays whole visits of customers, passers and thieves in a simulated market, from the entry to
 * the return to the pool. A test sets config and shelves, opens the market, calls a role, and runs
 * frames until the role sends a request that the test answers by hand. The order of these answers
 * matters: shelf contents go through prop().shelfLedger, which has to tell old news from new.
 * Roles share the global movingQueue and cashierQueue, which decide who is called next and who may
 * pay.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/GameInfosOps.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/market/Role.h"
#include "game/market/RoleBubbleHandler.h"
#include "support/MarketFixture.h"

using game::Global;
using game::RoleStatu;
using game::RoleType;
using markettest::MarketFixture;

namespace {

// Gives null unless exactly one role is walking, so a test stops at its null check and never
// follows an arbitrary figure.
game::RoleHandller* onlyRole(MarketFixture& m) {
    auto roles = m.walkingRoles();
    return roles.size() == 1 ? roles.front() : nullptr;
}

// Only the money is filled in; the shelf list stays empty. The amount is the balance after the
// payment, as user().money shows once the answer is in.
protocol::GamePartInfoPtr paid(float money) {
    auto info = std::make_shared<protocol::GamePartInfo>();
    info->money = money;
    return info;
}

TEST(RoleWalk, ACustomerPicksItsSlotsQueuesAndPaysOnATap) {
    MarketFixture m;
    m.setShelf(0, {1, 2, -1, -1, -1, -1, -1, -1});
    m.config().customer = {1, 1, 2, 1};  // exactly one crop
    m.config().stranger.few_interval = 99;
    m.open();
    m.prop().callCustomer(RoleType::customer, false);
    game::RoleHandller* role = onlyRole(m);
    ASSERT_NE(role, nullptr);
    // The visit is held separately from its handler because the handler is pooled and later drops
    // or replaces its role. The visit's final state can still be read then.
    std::shared_ptr<game::Role> visit = role->role;
    EXPECT_EQ(visit->nextRolePos.type, game::RolePosType::PickBottom);
    ASSERT_TRUE(visit->nextRolePos.shelfCrop);
    EXPECT_TRUE(visit->nextRolePos.shelfCrop->dispatched);
    EXPECT_EQ(visit->nextRolePos.shelfCrop->posInShelf, 1) << "the front shelf is taken from its far end";
    ASSERT_EQ(Global::instance()->movingQueue.size(), 1u);

    // The loop is bounded, so a customer that gets stuck fails the next check and does not hang
    // the test.
    for (int i = 0; i < 500 && m.server().count("shelfPick") == 0; ++i) m.frames(1);
    ASSERT_EQ(m.server().count("shelfPick"), 1u);
    EXPECT_EQ(m.server().calls("shelfPick")[0]->params["position"], 1);
    EXPECT_EQ(m.server().calls("shelfPick")[0]->params["event"], 0);
    EXPECT_FALSE(visit->nextRolePos.shelfCrop->dispatched) << "the mark goes when the pick starts";
    // The crop counts as carried before the server has answered; the answer then empties the slot
    // on the shelf.
    EXPECT_EQ(visit->crops, std::vector<int>{2});
    m.server().answer("shelfPick", m.shelfAnswerWithout(0, 1));
    EXPECT_LT(m.infos().shelf[0]->crops[1], 0);

    for (int i = 0; i < 500 && visit->statu != RoleStatu::waitingPay; ++i) m.frames(1);
    ASSERT_EQ(visit->statu, RoleStatu::waitingPay);
    ASSERT_EQ(Global::instance()->cashierQueue.size(), 1u);
    engine::Node* cash = role->cashIconTrans();
    ASSERT_NE(cash, nullptr) << "the head of the queue shows its cash bubble";
    EXPECT_TRUE(visit->callNext) << "reaching the cashier brings the next self-arriving customer";
    EXPECT_EQ(m.walkingRoles().size(), 2u);
    // The first customer left movingQueue on reaching the cashier, so the single entry is the new
    // arrival.
    EXPECT_EQ(Global::instance()->movingQueue.size(), 1u) << "the next one walks in its place";

    // Payment has two steps: the tap sends the carried crops and sets paying. Only the answer
    // credits the money, frees the place in the queue and sends the customer to the exit.
    m.app().tap(cash->path());
    ASSERT_EQ(m.server().count("rolePay"), 1u);
    EXPECT_EQ(m.server().calls("rolePay")[0]->params["crops"], protocol::Json::array({2}));
    EXPECT_EQ(visit->statu, RoleStatu::paying);
    m.server().answer("rolePay", paid(180));
    EXPECT_EQ(visit->statu, RoleStatu::paied);
    EXPECT_FLOAT_EQ(m.user().money, 180);
    ASSERT_FALSE(m.host().calls.empty());
    EXPECT_TRUE(m.host().calls.back().showAnim);
    EXPECT_TRUE(Global::instance()->cashierQueue.empty());
    EXPECT_EQ(visit->nextRolePos.type, game::RolePosType::end);

    for (int i = 0; i < 800 && role->role == visit; ++i) m.frames(1);
    EXPECT_NE(role->role, visit) << "the customer walked out and went back to the pool";
    EXPECT_EQ(visit->statu, RoleStatu::end);
}

// Runs frames until the condition holds (at most `seconds` of game time); true when it did.
template <class F>
bool runUntil(MarketFixture& m, F condition, double seconds = 20) {
    // A frame is 0.02 s, hence 50 per second. The condition is tested before each frame, so one
    // that already holds costs no time, and once more at the end for the last frame.
    for (int i = 0; i < static_cast<int>(seconds * 50) && !condition(); ++i) m.frames(1);
    return condition();
}

// A market whose self-arriving stream and counters stay out of the way of the case under test.
void quiet(MarketFixture& m) {
    // Set before the market opens, with intervals longer than these tests wait, so that no
    // unplanned role upsets their counts.
    m.config().stranger.few_interval = 99;
    m.config().stranger.full_interval = 99;
    m.config().thief.interval = 99;
}

TEST(RoleWalk, EntryLinesLastTheirTimeAndTheTutorialsFirstCustomerHurries) {
    MarketFixture m;
    quiet(m);
    m.config().walk_speed = 0.5f;  // slow enough that nothing else replaces the line meanwhile
    m.open();
    // The flag is static and outlives a single role. It has to stay set while the passer enters
    // and be cleared by the first customer.
    game::RoleHandller::guideSpeedFlag = true;
    m.prop().callCustomer(RoleType::passer, true);  // a passer: the flag waits for a customer
    // Filled only after the passer has entered: with bare shelves the two customers would turn
    // into passers, and nobody would use up the flag.
    m.setShelf(0, {1, 1, 1, 1, 1, 1, 1, 1});
    game::GameInfosOps::refreshAllShelf(m.infos(), nullptr);
    m.prop().callCustomer(RoleType::customer, true);
    m.prop().callCustomer(RoleType::customer, true);
    auto roles = m.walkingRoles();
    ASSERT_EQ(roles.size(), 3u);
    EXPECT_FLOAT_EQ(roles[0]->speed, 0.5f);
    EXPECT_FLOAT_EQ(roles[1]->speed, 4) << "the first tutorial customer";
    EXPECT_FLOAT_EQ(roles[2]->speed, 0.5f) << "the flag is used once";
    EXPECT_FALSE(game::RoleHandller::guideSpeedFlag);
    // A passer's entry line stays show_time + 4 seconds.
    auto bubble = roles[0]->roleBubbleHandler.get();
    ASSERT_TRUE(bubble->tipBubble->activeSelf());
    EXPECT_EQ(bubble->tipLabel->text(), "空的");
    // The line has to end between 5.9 s and 6.1 s, which fits a show_time of 2 plus the 4 extra
    // seconds.
    m.advance(5.9);
    EXPECT_TRUE(bubble->tipBubble->activeSelf());
    m.advance(0.2);
    EXPECT_FALSE(bubble->tipBubble->activeSelf());
}

TEST(RoleWalk, ASlotEmptiedByTheServerIsSkippedAndAnEmptyHandedCustomerWalksByAsAPasser) {
    MarketFixture m;
    quiet(m);
    m.setShelf(0, {1, 2, -1, -1, -1, -1, -1, -1});
    m.config().customer = {1, 1, 2, 1};
    m.open();
    m.prop().callCustomer(RoleType::customer, true);  // called: no next customer, easier to follow
    game::RoleHandller* role = onlyRole(m);
    ASSERT_NE(role, nullptr);
    std::shared_ptr<game::Role> visit = role->role;
    // This points to the shelf's own slot object, so an answer applied later shows through it,
    // both here and to the walking customer.
    protocol::ShelfCropPtr promised = visit->nextRolePos.shelfCrop;
    // The automatic sale's answer empties the slot while the customer walks to it.
    auto answer = m.shelfAnswerWithout(0, promised->posInShelf);
    m.prop().applyShelves(m.prop().shelfLedger.emptyAny(), answer->shelf);
    EXPECT_LT(promised->cropNum, 0);

    // The customer has to look at the slot again on arrival. A pick sent from the old plan would
    // ask the server for a crop that is gone.
    ASSERT_TRUE(runUntil(m, [&] { return visit->nextRolePos.type == game::RolePosType::end; }));
    EXPECT_EQ(m.server().count("shelfPick"), 0u);
    EXPECT_TRUE(visit->crops.empty());
    EXPECT_EQ(visit->roleType, RoleType::passer) << "nothing picked: the cashier is skipped";
    EXPECT_TRUE(Global::instance()->cashierQueue.empty());
    EXPECT_TRUE(runUntil(m, [&] { return role->role != visit; }));
}

// The crop enters visit->crops when the delay starts, but the request goes out when it ends. If
// the slot empties in between, the crop has to be taken out again, or the customer would walk to
// the cashier with something never picked.
TEST(RoleWalk, ASlotEmptiedDuringThePickDelayIsNotTakenNorPaidFor) {
    MarketFixture m;
    quiet(m);
    m.setShelf(0, {1, 2, -1, -1, -1, -1, -1, -1});
    m.config().customer = {1, 1, 2, 1};
    m.open();
    m.prop().callCustomer(RoleType::customer, true);
    game::RoleHandller* role = onlyRole(m);
    ASSERT_NE(role, nullptr);
    std::shared_ptr<game::Role> visit = role->role;
    protocol::ShelfCropPtr promised = visit->nextRolePos.shelfCrop;
    // The customer stands at the slot and looks at the crop (the one-second pick delay)...
    ASSERT_TRUE(runUntil(m, [&] { return !visit->crops.empty(); }));
    // ...when the automatic sale's answer empties it.
    m.prop().applyShelves(m.prop().shelfLedger.emptyAny(),
                          m.shelfAnswerWithout(0, promised->posInShelf)->shelf);
    ASSERT_TRUE(runUntil(m, [&] { return visit->nextRolePos.type == game::RolePosType::end; }));
    EXPECT_EQ(m.server().count("shelfPick"), 0u);
    EXPECT_TRUE(visit->crops.empty()) << "no crop kept that was never picked";
    EXPECT_EQ(visit->roleType, RoleType::passer) << "nothing picked: the cashier is skipped";
    EXPECT_TRUE(Global::instance()->cashierQueue.empty());
    // Long enough for a customer with a crop to reach the cashier, so the zero that follows means
    // no payment was attempted.
    m.advance(20);
    EXPECT_EQ(m.server().count("rolePay"), 0u);
}

// The market's requests travel on several connections: a refresh the server answered before a
// customer's pick ran can arrive after the pick's own answer. It must not put the picked crop back on
// the stall, nor send the next customer for it (the server would refuse that pick).
TEST(RoleWalk, AnAnswerWrittenBeforeAPickAndArrivingAfterItPutsNoCropBack) {
    MarketFixture m;
    quiet(m);
    m.setShelf(0, {1, 2, -1, -1, -1, -1, -1, -1});
    m.config().customer = {1, 1, 2, 1};  // one crop each
    m.open();
    // Reads the icon in the scene, because the data could be right while the stall still draws the
    // crop.
    auto slotShown = [&](int slot) {
        engine::Node* icon =
            m.prop().shelfTagTrans[0]->findChild("Shelf/CropContainer/Crop" + std::to_string(slot));
        return icon && icon->activeSelf();
    };
    // This request is the older one. It stays unanswered until the pick's answer has been applied,
    // which turns the order of arrival around.
    m.prop().lookAtShelves();
    // The server runs the refresh at once: slot 1 still holds crop 2 in its answer.
    protocol::GamePartInfoPtr writtenBefore = m.shelfAnswerWithout(0, 7);

    m.prop().callCustomer(RoleType::customer, true);
    game::RoleHandller* first = onlyRole(m);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(runUntil(m, [&] { return m.server().count("shelfPick") == 1; }));
    ASSERT_EQ(m.server().calls("shelfPick")[0]->params["position"], 1);
    // The pick runs next and leaves slot 1 empty (nothing to restock it with); its answer comes first.
    protocol::GamePartInfoPtr afterPick = m.shelfAnswerWithout(0, 1);
    m.server().answer("shelfPick", afterPick);
    EXPECT_FALSE(slotShown(1));
    // The late answer holds crop 2 in slot 1, against the newer empty slot. The newer state wins,
    // and because the two disagree, one further request is sent.
    m.server().answer("shelfRefresh", writtenBefore);
    EXPECT_LT(m.infos().shelf[0]->crops[1], 0) << "the picked crop is not put back";
    EXPECT_LT(m.infos().shelf[0]->shelfCrops[1]->cropNum, 0);
    EXPECT_FALSE(slotShown(1));
    EXPECT_TRUE(slotShown(0));

    // The stall asks once more how the shelves are, and the answer agrees.
    ASSERT_EQ(m.server().count("shelfRefresh"), 2u);
    m.server().answer("shelfRefresh", afterPick);
    EXPECT_EQ(m.infos().shelf[0]->crops, afterPick->shelf[0]->crops);
    EXPECT_TRUE(m.prop().shelfLedger.quiet());

    // The next customer is sent for the crop that is there.
    std::shared_ptr<game::Role> firstVisit = first->role;
    m.prop().callCustomer(RoleType::customer, true);
    std::shared_ptr<game::Role> next;
    // The first customer is still walking, so the new one is found by excluding that visit.
    for (auto* r : m.walkingRoles())
        if (r->role != firstVisit) next = r->role;
    ASSERT_TRUE(next);
    ASSERT_TRUE(next->nextRolePos.shelfCrop);
    EXPECT_EQ(next->nextRolePos.shelfCrop->posInShelf, 0);
    ASSERT_TRUE(runUntil(m, [&] { return m.server().count("shelfPick") == 2; }));
    EXPECT_EQ(m.server().calls("shelfPick")[1]->params["position"], 0);
    EXPECT_EQ(m.server().calls("shelfPick")[1]->params["crop_type"], 1);
    // Still the first look and its one repeat; a ledger that asked after each answer would keep
    // the requests going.
    EXPECT_EQ(m.server().count("shelfRefresh"), 2u) << "no further look while answers agree";
}

// While a pick is unanswered, no other answer may fill its slot, because that crop is already
// carried. Only the pick's own answer may, and it can bring an empty slot or a new crop of the
// same kind.
TEST(RoleWalk, AnAnswerOlderThanAPickDoesNotOfferTheTakenCropAgain) {
    // Requests go out side by side, so the answer to one sent before a pick may arrive after it and
    // still show the picked crop on its slot.
    for (const bool restocked : {false, true}) {
        SCOPED_TRACE(restocked ? "the pick's answer restocks the slot" : "the pick's answer empties it");
        MarketFixture m;
        quiet(m);
        m.setShelf(0, {-1, 2, -1, -1, -1, -1, -1, -1});
        m.config().customer = {1, 1, 2, 1};
        m.open();
        // Slot 7 is empty anyway, so this is simply the present shelf with crop 2 in slot 1.
        const auto before = m.shelfAnswerWithout(0, 7);  // the server's contents before the pick
        // The ticket has to be taken before the customer is called: it is what marks the answer as
        // asked for before the pick.
        const game::ShelfLedger::Ticket sentBefore = m.prop().shelfLedger.ask();
        m.prop().callCustomer(RoleType::customer, true);
        ASSERT_TRUE(runUntil(m, [&] { return m.server().count("shelfPick") == 1; }));
        m.prop().applyShelves(sentBefore, before->shelf);
        EXPECT_LT(m.infos().shelf[0]->shelfCrops[1]->cropNum, 0) << "the crop is in the first one's hands";

        // A second customer finds nothing to pick: it is not sent to the slot the server has emptied.
        m.prop().callCustomer(RoleType::customer, true);
        // Time enough to walk to the slot and pick, so an unchanged count shows that the second
        // customer had no target.
        m.advance(15);
        EXPECT_EQ(m.server().count("shelfPick"), 1u);

        // The pick's own answer tells what lies there now, and that is offered again.
        m.server().answer("shelfPick", restocked ? before : m.shelfAnswerWithout(0, 1));  // crop 2 again
        // The old contents serve as the restocked case too, since they show crop 2 in slot 1. A
        // third customer then makes a second pick there, or finds nothing.
        EXPECT_EQ(m.infos().shelf[0]->shelfCrops[1]->cropNum, restocked ? 2 : -1);
        m.prop().callCustomer(RoleType::customer, true);
        m.advance(15);
        EXPECT_EQ(m.server().count("shelfPick"), restocked ? 2u : 1u);
    }
}

// Slot 6 is picked before slot 1, so the crops are carried as 4, 3. The next target has the same
// position as the current one, and the customer must go on without a walk of zero length.
TEST(RoleWalk, TwoSlotsSharingAStandingSpotArePickedWithoutWalkingBetween) {
    MarketFixture m;
    quiet(m);
    // Slots 1 and 6 face each other across shelf 0: one standing spot.
    m.setShelf(0, {-1, 3, -1, -1, -1, -1, 4, -1});
    m.config().customer = {2, 2, 3, 2};
    m.open();
    m.prop().callCustomer(RoleType::customer, true);
    game::RoleHandller* role = onlyRole(m);
    ASSERT_NE(role, nullptr);
    std::shared_ptr<game::Role> visit = role->role;
    // The first pick is already in nextRolePos, so the list holds only what comes after it.
    ASSERT_EQ(visit->walkPosList.size(), 3u);  // second pick, cashier, exit
    EXPECT_EQ(visit->nextRolePos.value, visit->walkPosList.front().value);

    ASSERT_TRUE(runUntil(m, [&] { return m.server().count("shelfPick") == 1; }));
    // Taken at the first request and compared exactly: even a small step between the two picks
    // would show.
    const engine::Vec3 spot = role->node().localPosition();
    ASSERT_TRUE(runUntil(m, [&] { return visit->crops.size() == 2; }));
    EXPECT_EQ(role->node().localPosition(), spot);
    EXPECT_FALSE(role->animator()->getBool("isWalking2")) << "the second slot is handled where it stands";
    EXPECT_EQ(visit->crops, (std::vector<int>{4, 3}));
    // The second crop is in hand before its request goes out, because this pick has its own delay.
    ASSERT_TRUE(runUntil(m, [&] { return m.server().count("shelfPick") == 2; }));
    EXPECT_EQ(visit->nextRolePos.type, game::RolePosType::PickBottom);
}

TEST(RoleWalk, OnlyTheHeadOfTheQueueShowsItsCashBubble) {
    MarketFixture m;
    quiet(m);
    m.setShelf(0, {1, 1, 1, 1, 1, 1, 1, 1});
    m.config().customer = {1, 1, 2, 1};
    m.open();
    m.prop().callCustomer(RoleType::customer, true);
    // The second customer is called only once the first is waiting to pay, which settles who is
    // the head.
    ASSERT_TRUE(runUntil(m, [&] {
        return Global::instance()->cashierQueue.size() == 1 &&
               Global::instance()->cashierQueue.front()->statu == RoleStatu::waitingPay;
    }));
    m.prop().callCustomer(RoleType::customer, true);
    ASSERT_TRUE(runUntil(m, [&] {
        return Global::instance()->cashierQueue.size() == 2 &&
               Global::instance()->cashierQueue.back()->statu == RoleStatu::waitingPay;
    }));
    // Copies, not references into the queue: the payment removes the head, and both visits are
    // still needed afterwards.
    auto head = Global::instance()->cashierQueue.front();
    auto second = Global::instance()->cashierQueue.back();
    auto handlerOf = [](const std::shared_ptr<game::Role>& r) {
        return r->roleTrans->getComponent<game::RoleHandller>();
    };
    EXPECT_NE(handlerOf(head)->cashIconTrans(), nullptr);
    EXPECT_EQ(handlerOf(second)->cashIconTrans(), nullptr) << "the one behind waits without a bubble";
    // followTrans is set while someone stands in front. The payment's answer clears it, and the
    // bubble appears only after the walk up to the cashier.
    EXPECT_TRUE(second->followTrans);

    m.app().tap(handlerOf(head)->cashIconTrans()->path());
    m.server().answer("rolePay", paid(150));
    EXPECT_FALSE(second->followTrans) << "the new head walks up";
    EXPECT_EQ(handlerOf(second)->cashIconTrans(), nullptr) << "not before it stands at the cashier";
    EXPECT_TRUE(runUntil(m, [&] { return handlerOf(second)->cashIconTrans() != nullptr; }));
    EXPECT_TRUE(
        game::market_ui::standsOn(handlerOf(second)->node(), m.prop().streetPosList[2]->worldPosition()));
}

// The gates are tried one at a time with the others open: first the tutorial's hook, then
// automatic service, then the payment already under way.
TEST(RoleWalk, PaymentGatesAutomaticServiceTheTutorialAndFailures) {
    MarketFixture m({.tutorial = true});
    quiet(m);
    m.setShelf(0, {1, 1, 1, 1, 1, 1, 1, 1});
    bool tutorialAllows = false;
    // The hook reads the local variable by reference, so changing it later opens the gate without
    // setting the hook again.
    game::MarketHooks::instance().checkCanPay = [&] { return tutorialAllows; };
    m.open();
    m.prop().callCustomer(RoleType::customer, true);
    // A reference, so that the lambda and the later checks see the queue as it is at that moment.
    auto& queue = Global::instance()->cashierQueue;
    ASSERT_TRUE(runUntil(m, [&] { return !queue.empty() && queue.front()->statu == RoleStatu::waitingPay; }));
    auto handler = queue.front()->roleTrans->getComponent<game::RoleHandller>();
    EXPECT_EQ(queue.front()->crops.size(), 1u) << "the tutorial's customer takes exactly one crop";

    m.app().tap(handler->cashIconTrans()->path());
    EXPECT_EQ(m.server().count("rolePay"), 0u) << "before the tutorial's pay step a tap does nothing";
    tutorialAllows = true;

    m.prop().autoServiceTime = 30;
    m.app().tap(handler->cashIconTrans()->path());
    EXPECT_EQ(m.server().count("rolePay"), 0u) << "automatic service ignores taps";
    m.prop().autoServiceTime = 0;

    // The first tap moves the customer to paying, and in that state the second tap sends nothing.
    m.app().tap(handler->cashIconTrans()->path());
    m.app().tap(handler->cashIconTrans()->path());
    EXPECT_EQ(m.server().count("rolePay"), 1u) << "one payment in flight";
    // A failure puts the customer back to waitingPay at the head of the queue with its bubble
    // shown; otherwise it would block everyone behind it.
    m.server().fail("rolePay", 500);
    EXPECT_EQ(queue.front()->statu, RoleStatu::waitingPay) << "a failed payment can be tapped again";
    EXPECT_NE(handler->cashIconTrans(), nullptr);
    m.app().tap(handler->cashIconTrans()->path());
    EXPECT_EQ(m.server().count("rolePay"), 2u);
}

// Three taps use up the thief's bar, a third each, and the third one makes it run. The crop can be
// won back only after the server has confirmed the theft, so the test answers the steal between
// the first and second taps.
TEST(RoleWalk, AThiefIsChasedOffByThreeTaps) {
    MarketFixture m;
    quiet(m);
    // Full shelves and a fixed count of two make the length of the path known: one slot is the
    // current target, the other is still in the list.
    m.setShelf(0, {1, 2, 3, 4, 5, 6, 7, 8});
    m.config().thief.pick_crop_min = 2;
    m.config().thief.pick_crop_max = 2;
    m.open();
    m.prop().callCustomer(RoleType::thief, false);
    game::RoleHandller* thief = onlyRole(m);
    ASSERT_NE(thief, nullptr);
    std::shared_ptr<game::Role> visit = thief->role;
    EXPECT_EQ(visit->roleNum, 11);
    EXPECT_TRUE(Global::instance()->movingQueue.empty())
        << "thieves are not part of the self-arriving stream";
    ASSERT_EQ(visit->walkPosList.size(), 2u) << "second slot and the exit, no cashier";
    EXPECT_EQ(visit->walkPosList.back().type, game::RolePosType::end);

    ASSERT_TRUE(runUntil(m, [&] { return m.server().count("shelfPick") == 1; }));
    EXPECT_EQ(m.server().calls("shelfPick")[0]->params["event"], 1) << "a steal";
    // Kept from before the first tap, because the later speeds are multiples of it.
    const float walkSpeed = thief->speed;
    auto bubble = thief->roleBubbleHandler.get();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->node().name(), "ThielfBubble");

    ASSERT_TRUE(m.app().tap(thief->node().path())) << "the figure itself takes the tap";
    EXPECT_EQ(bubble->tipLabel->text(), "哎呀");
    EXPECT_EQ(m.server().count("warehouseAdd"), 0u) << "nothing to win back before the server saw the theft";
    const int stolenSlot = m.server().calls("shelfPick")[0]->params["position"];
    ASSERT_TRUE(m.server().answer("shelfPick", m.shelfAnswerWithout(0, stolenSlot)));
    thief->thiefClicked();
    EXPECT_EQ(bubble->tipLabel->text(), "别打了");
    // The second tap leaves 1/3 of the bar and the third leaves nothing.
    EXPECT_NEAR(bubble->tipIcon->fillAmount(), 1.f / 3.f, 1e-5);
    EXPECT_NE(visit->nextRolePos.type, game::RolePosType::end);
    thief->thiefClicked();
    EXPECT_EQ(bubble->tipLabel->text(), "我跑");
    EXPECT_FLOAT_EQ(bubble->tipIcon->fillAmount(), 0);
    EXPECT_EQ(visit->nextRolePos.type, game::RolePosType::end) << "it drops its path and runs";
    EXPECT_TRUE(visit->walkPosList.empty());
    // The third and fourth taps multiply the speed by 3.5 each, 12.25 times in all. The fifth must
    // not, or more tapping would speed the thief up without end.
    EXPECT_FLOAT_EQ(thief->speed, walkSpeed * 3.5f);
    EXPECT_TRUE(thief->animator()->getBool("isDied"));
    thief->thiefClicked();  // a fourth tap counts once more
    EXPECT_FLOAT_EQ(thief->speed, walkSpeed * 3.5f * 3.5f);
    thief->thiefClicked();
    EXPECT_FLOAT_EQ(thief->speed, walkSpeed * 3.5f * 3.5f) << "later taps only hit";
    // Five taps, one request: a crop is asked back once, however often the thief is hit.
    ASSERT_EQ(m.server().count("warehouseAdd"), 1u) << "one crop stolen, one crop asked back";
    EXPECT_EQ(m.server().calls("warehouseAdd")[0]->params["crop"], visit->crops.front());
    EXPECT_TRUE(runUntil(m, [&] { return thief->role != visit; }));
}

// A passer never reaches the cashier, so its leaving has to bring the next customer, but only if
// it is the last of the self-arriving stream. Calling one for each that leaves would keep two
// streams going.
TEST(RoleWalk, APasserLeavingWhileAnotherSelfArrivingRoleWalksCallsNoOne) {
    MarketFixture m;
    quiet(m);
    m.open();
    // Empty shelves: both arrivals are passers of the self-arriving stream.
    m.prop().callCustomer(RoleType::customer, false);
    ASSERT_EQ(m.walkingRoles().size(), 1u);
    auto first = m.walkingRoles().front()->role;
    // The exit is moved close so that the first role is done while the second still has far to
    // walk.
    first->nextRolePos.value = m.walkingRoles().front()->node().worldPosition() + engine::Vec3{0.5f, 0, 0};
    m.prop().callCustomer(RoleType::customer, false);
    ASSERT_EQ(Global::instance()->movingQueue.size(), 2u);
    EXPECT_EQ(first->roleType, RoleType::passer);
    ASSERT_TRUE(runUntil(
        m, [&] { return first->statu == RoleStatu::end; }, 5));
    // The end state comes first; one more frame lets the leaving be completed and a next customer,
    // if due, appear.
    m.frames(1);
    EXPECT_EQ(m.walkingRoles().size(), 1u) << "no new customer while the other one still walks";
    EXPECT_EQ(Global::instance()->movingQueue.size(), 1u);
    auto second = Global::instance()->movingQueue.front();
    ASSERT_TRUE(runUntil(
        m, [&] { return second->statu == RoleStatu::end; }, 30));
    m.frames(1);
    EXPECT_EQ(m.walkingRoles().size(), 1u) << "the last passer of the stream brings the next customer";
    EXPECT_EQ(Global::instance()->movingQueue.size(), 1u);
    // The queue held one entry before as well, so only a different role shows that someone new
    // came.
    EXPECT_NE(Global::instance()->movingQueue.front(), second);
}

}  // namespace
