/*
 * Drives a pooled figure through one visit at a time. startEnter binds a Role and places the
 * figure; fixedUpdate walks it towards nextRolePos, arrive acts on the kind of waypoint reached,
 * and moveNextPos brings up the next, until the end waypoint returns the figure to the pool. Picks
 * and payments finish later, through routines, animation callbacks and server replies, which then
 * lead on to moveNextPos. The Role is shared with the queues in Global and with pending replies,
 * so it can outlive its binding to the figure; the payment reply therefore checks that the figure
 * still holds the same one.
 */
#include "game/market/RoleHandller.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Random.h"
#include "game/data/GameUtil.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketServer.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "game/market/Role.h"
#include "game/market/RoleBubbleHandler.h"

namespace game {

bool RoleHandller::guideSpeedFlag = false;

namespace {
// A figure whose animator has this state walks with isWalking2 once it has picked; others keep
// isWalking.
constexpr const char* kLoadedWalkState = "Role3AnimWalk2";

// A positive time gets four seconds more, so 3 becomes 7. Zero or less passes unchanged and starts
// no hide timer, which leaves the line up until something else hides it.
float entryLineTime(int showTime) {
    return showTime > 0 ? static_cast<float>(showTime) + 4.f : static_cast<float>(showTime);
}

// Compares by roleId through Role's operator==, not by pointer. A role that isn't queued is no
// error; the queue then stays as it is.
void removeFromMovingQueue(const std::shared_ptr<Role>& role) {
    Global* global = Global::instance();
    if (!global || !role) return;
    auto& queue = global->movingQueue;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const std::shared_ptr<Role>& r) { return r && *r == *role; }),
                queue.end());
}
}  // namespace

engine::Animator* RoleHandller::animator() const {
    return getComponent<engine::Animator>();
}

engine::Random& RoleHandller::rd() const {
    return engine::Engine::current().random();
}

bool RoleHandller::isThief() const {
    return role && role->roleType == RoleType::thief;
}

bool RoleHandller::isCustomer() const {
    return role && role->roleType == RoleType::customer;
}

// Does nothing on a figure without an animator or without this parameter, so callers needn't check
// first.
void RoleHandller::setFlag(const char* name, bool value) {
    if (engine::Animator* anim = animator(); anim && anim->hasParameter(name)) anim->setBool(name, value);
}

// Binds the figure to a new visit. The Role brings its first waypoint in nextRolePos, so walking
// begins with the next fixedUpdate. With a null role the figure stays unbound, and fixedUpdate and
// lateUpdate pass over it.
void RoleHandller::startEnter(std::shared_ptr<Role> newRole, engine::Vec3 startPos, PropHandler* handler) {
    role = std::move(newRole);
    propHandler = handler;
    if (!role) return;
    // The customer queued behind this one walks to this node, so the role must carry it before it
    // joins the cashier queue.
    if (follow) role->roleTailTrans = follow;
    firstPick = false;
    picked = false;
    speed = Global::gameConfig.walk_speed;
    market_ui::setActive(emptyBag, false);
    market_ui::setActive(fullBag, false);
    node().setWorldPosition(startPos);
    node().setLocalEulerAngles({0, 0, 0});

    Global* global = Global::instance();
    // The bubble is spawned on the first visit and kept for later ones, where the hit count of the
    // last visit has to be cleared.
    if (!roleBubbleHandler) {
        const bool thief = isThief();
        engine::Engine& engine = engine::Engine::current();
        engine::Node* parent = global ? global->mainContainerTrans.get() : nullptr;
        if (engine::Node* bubble = engine.assets().spawn(
                thief ? "Prefabs/ThielfBubble" : "Prefabs/RoleBubble", engine.scene(), parent)) {
            bubble->setName(thief ? "ThielfBubble" : "RoleBubble");
            roleBubbleHandler = bubble->getComponent<RoleBubbleHandler>();
        }
    } else {
        roleBubbleHandler->resetData();
    }
    if (RoleBubbleHandler* bubble = roleBubbleHandler.get()) {
        market_ui::setActive(&bubble->node(), true);
        // Both bubbles go down first because showTipBubble leaves everything as it is when the
        // entry line is empty.
        bubble->hideIconBubble();
        bubble->hideTipBubble();
    }

    float lineTime = 0;
    switch (role->roleType) {
        case RoleType::passer:
            lineTime = entryLineTime(Global::gameConfig.stranger_dialogue.show_time);
            break;
        case RoleType::customer:
            lineTime = entryLineTime(Global::gameConfig.customer_dialogue.show_time);
            // The flag works once: the first customer to enter takes the speed of 4 and clears it,
            // and later ones walk at the configured speed.
            if (guideSpeedFlag) {
                speed = 4;
                guideSpeedFlag = false;
            }
            break;
        case RoleType::thief:
            lineTime = 0;
            break;
    }
    if (RoleBubbleHandler* bubble = roleBubbleHandler.get())
        bubble->showTipBubble(role->firstDialogTip, lineTime);
    // Thieves and roles with isCall set stay out of this queue. arrive reads its size to decide
    // whether a leaving passer has to call a new customer.
    if (role->roleType != RoleType::thief && !role->isCall && global) global->movingQueue.push_back(role);
    syncRoleBubble();
}

// A queued customer heads for the tail of the one ahead, read anew at each step, so it moves up
// when that one does. Once followTrans is reset, the target is the waypoint itself. Needs a role.
engine::Vec3 RoleHandller::targetPoint() const {
    if (engine::Node* ahead = role->followTrans.get()) return ahead->worldPosition();
    return role->nextRolePos.value;
}

void RoleHandller::fixedUpdate() {
    if (!role) return;
    walkStep(engine::Engine::current().time().fixedDeltaTime);
}

// The walking flag is also the memory of whether the figure was moving. A distance above zero
// raises it; reaching zero with the flag up lowers it and calls arrive, so each stop fires arrive
// once. At zero with the flag down the figure just stands.
void RoleHandller::walkStep(float step) {
    // A zero point means there is no target; returnToPool writes it. A real waypoint therefore
    // can't lie exactly at the origin.
    if (market_ui::isZero(role->nextRolePos.value)) return;
    const engine::Vec3 target = targetPoint();
    float d = market_ui::planarDistance(node().worldPosition(), target);
    if (d < market_ui::kArrivalDistance) d = 0;
    // Said within one unit of the pick spot, shortly before the stop, and once per visit because
    // startEnter alone clears firstPick.
    if (d < 1 && !firstPick && role->nextRolePos.isPickSpot()) {
        firstPick = true;
        showCustomerDialog(DialogTipType::FirstPick);
    }
    engine::Animator* anim = animator();
    const char* flag = picked && anim && anim->hasState(kLoadedWalkState) ? "isWalking2" : "isWalking";
    // A figure whose animator lacks the flag falls back on the handler's own bool; without it such
    // a figure would never be seen to arrive.
    const bool walking = anim && anim->hasParameter(flag) ? anim->getBool(flag) : walkingWithoutAnimator;
    if (d > 0) {
        if (!walking) {
            setFlag(flag, true);
            walkingWithoutAnimator = true;
        }
    } else if (walking) {
        setFlag(flag, false);
        walkingWithoutAnimator = false;
        // The flag is lowered before this call because arrive may already start the next leg or
        // give the figure back. The return after it matters too: target still holds the old
        // waypoint.
        arrive();
        return;
    } else {
        return;
    }
    market_ui::stepTowards(node(), target, speed * step);
}

void RoleHandller::arrive() {
    // Paths below reset this handler's role, so the local copy keeps the record alive until the
    // call ends.
    std::shared_ptr<Role> keep = role;
    Global* global = Global::instance();
    switch (role->nextRolePos.type) {
        case RolePosType::PickTop:
        case RolePosType::PickBottom:
            checkRolePickPos(role->nextRolePos);
            return;
        case RolePosType::Cashier:
            // A queued customer arrives here again each time it moves up, so the status check
            // keeps the leaving line to the first arrival.
            if (role->statu != RoleStatu::waitingPay) {
                role->statu = RoleStatu::waitingPay;
                showCustomerDialog(DialogTipType::LeavePick);
            }
            // Just the head of the queue, which follows nobody, gets the cash button; those behind
            // it turn to face the counter side at angle 0.
            if (!role->followTrans)
                showIconBubble(-1, 0);
            else
                setRotationAngles(0);
            // callNext is set by callNextCustomer, so repeated arrivals in the queue bring in one
            // new customer, not one per step forward.
            if (!role->isCall && !role->callNext) callNextCustomer(false);
            return;
        case RolePosType::end: {
            role->statu = RoleStatu::end;
            if (RoleBubbleHandler* bubble = roleBubbleHandler.get()) bubble->hideTipBubble();
            if (role->roleType == RoleType::passer && !role->isCall) {
                // With no other walker left in the queue, the leaving passer calls a customer in
                // its place. callNextCustomer(true) also takes it off the queue and returns it to
                // the pool, hence the early return.
                if (!global || global->movingQueue.size() <= 1) {
                    callNextCustomer(true);
                    return;
                }
                removeFromMovingQueue(role);
            }
            returnToPool();
            return;
        }
        default:
            return;
    }
}

// Takes the front of the list directly, since it compares the new point with the old for facing
// and may pass over the cashier. With an empty list the current target stays.
void RoleHandller::moveNextPos() {
    if (!role || role->walkPosList.empty()) return;
    std::shared_ptr<Role> keep = role;
    RolePosition p = role->walkPosList.front();
    role->walkPosList.pop_front();
    // Facing follows x: going from 2 to 5 gives angle 0, going from 2 to -1 gives 180.
    bool faceRight = p.value.x > role->nextRolePos.value.x;
    if (p.type == RolePosType::Cashier) {
        if (role->crops.empty() && !role->walkPosList.empty()) {
            // Nothing picked: skip the cashier and walk by as a passer.
            p = role->walkPosList.front();
            role->walkPosList.pop_front();
            role->roleType = RoleType::passer;
        } else {
            showCustomerDialog(DialogTipType::FirstPick);
            if (Global* global = Global::instance()) {
                // The last in line must be read before this role is pushed, or the role would
                // follow its own tail. With an empty queue followTrans stays unset and the
                // customer walks up to the cashier point.
                if (!global->cashierQueue.empty()) {
                    const std::shared_ptr<Role>& last = global->cashierQueue.back();
                    if (last && last->roleTailTrans) {
                        role->followTrans = last->roleTailTrans;
                        faceRight = last->roleTailTrans->worldPosition().x > role->nextRolePos.value.x;
                    }
                }
                global->cashierQueue.push_back(role);
            }
        }
    }
    setRotationAngles(faceRight ? 0.f : 180.f);
    role->nextRolePos = p;
    // If the figure already stands on the next slot, walkStep sees no distance and no walking
    // flag, so arrive would never fire; the pick has to start here.
    if (p.isPickSpot() && market_ui::standsOn(node(), p.value)) checkRolePickPos(p);
}

// Calls moveNextPos for an empty slot, which may call back here when the next slot is at the same
// place. This ends because each round takes a waypoint off the list.
void RoleHandller::checkRolePickPos(const RolePosition& p) {
    if (!role) return;
    if (!p.shelfCrop || p.shelfCrop->cropNum < 0) {
        // The server emptied the slot while the role walked to it.
        moveNextPos();
        return;
    }
    // Entered on arrival as a provisional pick: playPickAnimation later overwrites it with what
    // lies in the slot by then, or removes it if the slot is empty.
    role->crops.push_back(p.shelfCrop->cropNum);
    // A thief grabs at once; a customer first shows the crop over its head for a second.
    if (isThief()) {
        playPickAnimation(p);
        return;
    }
    showIconBubble(p.shelfCrop->cropNum, 0);
    startRoutine(delayPlayPickAnimation(p));
}

// Takes the position by value: the routine outlives the call, and the caller's reference may point
// to the role's nextRolePos, which changes as the visit goes on.
engine::Routine RoleHandller::delayPlayPickAnimation(RolePosition p) {
    co_await engine::seconds(1.f);
    playPickAnimation(p);
}

void RoleHandller::playPickAnimation(const RolePosition& p) {
    if (!role) return;
    if (RoleBubbleHandler* bubble = roleBubbleHandler.get()) bubble->hideIconBubble();
    if (!p.shelfCrop || p.shelfCrop->cropNum < 0) {
        // The slot was emptied during the second the customer looked at it: it takes nothing and goes
        // on as one whose slot was empty, to its next slot or, with nothing picked, past the cashier.
        if (!role->crops.empty()) role->crops.pop_back();
        if (p.shelfCrop) p.shelfCrop->dispatched = false;
        moveNextPos();
        return;
    }
    // A top slot is picked with the back clip at angle 0, a bottom slot with the front clip at
    // 180.
    const bool back = p.type == RolePosType::PickTop;
    setRotationAngles(back ? 0.f : 180.f);
    market_ui::setActive(fullBag, false);
    picked = true;
    if (p.shelfCrop) p.shelfCrop->dispatched = false;
    if (PropHandler* handler = propHandler.get(); handler && p.shelfCrop) {
        // The crop shown on arrival may have been sold and restocked by another in the second since:
        // the role takes what lies there now.
        if (!role->crops.empty() && p.shelfCrop->cropNum >= 0) role->crops.back() = p.shelfCrop->cropNum;
        std::function<void(bool)> taken;
        if (isThief()) {
            // Only a theft the server saw can be given back when the thief is caught.
            std::shared_ptr<Role> thief = role;
            const int crop = p.shelfCrop->cropNum;
            // Holds the Role and not the figure, so a reply that comes after the figure has left
            // still reaches the right loot.
            taken = [thief, crop](bool stolen) {
                if (stolen) thief->loot.push_back(crop);
            };
        }
        handler->pickCropsFromShelf(
            p.shelfCrop, isThief() ? protocol::ShelfEventType::steal : protocol::ShelfEventType::pick,
            std::move(taken));
    }
    const char* flag = back ? "isBackPick" : "isFrontPick";
    const char* state = back ? "BackPick" : "FrontPick";
    engine::Animator* anim = animator();
    // With the clip playing, the visit waits here until backPickAnimFinished or
    // frontPickAnimFinished is called.
    if (anim && anim->hasParameter(flag) && anim->hasState(state)) {
        anim->setBool(flag, true);
    } else {
        // A figure without its pick clip still finishes the pick.
        afterPickAnimation(back);
    }
}

void RoleHandller::backPickAnimFinished() {
    afterPickAnimation(true);
}

void RoleHandller::frontPickAnimFinished() {
    afterPickAnimation(false);
}

void RoleHandller::afterPickAnimation(bool backPick) {
    // The pick flags work as one-shot triggers: lowering them here keeps a standing figure from
    // replaying the pick when it later stops at the cashier.
    setFlag(backPick ? "isBackPick" : "isFrontPick", false);
    // Checked after the flag is lowered, so a clip that ends when the visit is already over still
    // resets the animator.
    if (!role || role->walkPosList.empty()) return;
    if (backPick) setRotationAngles(0);
    market_ui::setActive(fullBag, true);
    moveNextPos();
}

void RoleHandller::hitAnimFinished() {
    setFlag("isHited", false);
}

// Sends the picked crops to the server and lets the customer go when the reply brings data.
// Without data the status falls back to waitingPay, and the cash icon, which is hidden on success
// alone, can be tapped again.
void RoleHandller::rolePay() {
    if (!role) return;
    const protocol::UserModelPtr& user = Global::userModel;
    // On a first login the canPay hook can hold the payment back; the status then stays as it was.
    if (user && user->first_login && !MarketHooks::instance().canPay()) return;
    role->statu = RoleStatu::paying;
    engine::Ref<RoleHandller> self(this);
    std::shared_ptr<Role> paying = role;
    MarketServer::current().rolePay(role->crops, [self, paying](protocol::GamePartInfoPtr data, int) {
        RoleHandller* handler = self.get();
        // By the time of the reply the figure may be serving another visit, so moving it on would
        // disturb a different role.
        if (!handler || handler->role != paying) {
            // The figure went back to the pool meanwhile; the queue must still lose the payer.
            if (data) paying->statu = RoleStatu::paied;
            return;
        }
        if (!data) {
            paying->statu = RoleStatu::waitingPay;
            return;
        }
        const protocol::UserModelPtr& player = Global::userModel;
        if (player && player->first_login && MarketHooks::instance().checkFirstRedpacket)
            MarketHooks::instance().checkFirstRedpacket();
        paying->statu = RoleStatu::paied;
        if (PropHandler* prop = handler->propHandler.get()) prop->refreshRewardPanelInfo(*data);
        engine::Vec3 from =
            handler->roleBubbleHandler ? handler->roleBubbleHandler->iconBubblePosition() : engine::Vec3{};
        if (Global* global = Global::instance()) global->refreshGameMainUserInfo(from, true, *data);
        if (RoleBubbleHandler* bubble = handler->roleBubbleHandler.get()) bubble->hideIconBubble();
        handler->moveNextPos();
        if (Global* global = Global::instance()) {
            auto& queue = global->cashierQueue;
            // The payer is normally the head; if not, it is searched for. Both compare pointers,
            // unlike movingQueue, which goes by roleId.
            if (!queue.empty() && queue.front() == paying) {
                queue.pop_front();
            } else {
                queue.erase(std::remove(queue.begin(), queue.end(), paying), queue.end());
            }
            // The new head stops following: targetPoint now gives the cashier point, and arriving
            // there without followTrans brings up its cash button.
            if (!queue.empty() && queue.front()) queue.front()->followTrans.reset();
        }
    });
}

void RoleHandller::thiefClicked() {
    setFlag("isHited", true);
    RoleBubbleHandler* bubble = roleBubbleHandler.get();
    if (!bubble || !role) return;
    MarketHooks::instance().click("thief");
    engine::Ref<RoleHandller> self(this);
    std::shared_ptr<Role> thief = role;
    // The callback runs inside this call, not later. The role check keeps it from touching a
    // figure that has changed visits.
    bubble->hitedAction(rd(), [self, thief](bool died) {
        RoleHandller* handler = self.get();
        if (!died || !handler || handler->role != thief) return;
        handler->setRotationAngles(0);
        // A speed of 2 becomes 7; startEnter sets it anew for the next visit.
        handler->speed *= 3.5f;
        if (!thief->walkPosList.empty()) {
            // The last waypoint becomes the target and the rest are dropped, so the thief runs
            // straight out without stopping at further slots.
            thief->nextRolePos = thief->walkPosList.back();
            thief->walkPosList.clear();
        }
        handler->setFlag("isDied", true);
    });
    // Each tap wins back one stolen crop, in the order they were taken; once the loot is back, further
    // taps only hit (asking for more would be refused: the server knows what was stolen).
    if (!role->loot.empty()) {
        const int crop = role->loot.front();
        // Taken off the list before the request goes out, so a quick second tap asks for the next
        // crop and not for the same one twice.
        role->loot.erase(role->loot.begin());
        engine::Ref<PropHandler> prop = propHandler;
        PropHandler* market = prop.get();
        // The crop given back goes to the warehouse, and from there to an empty slot.
        const std::optional<ShelfLedger::Ticket> ticket =
            market ? std::optional(market->shelfLedger.ask()) : std::nullopt;
        MarketServer::current().warehouseAdd(
            crop, 1, [prop, ticket](std::shared_ptr<protocol::AutoSellModel> data) {
                PropHandler* handler = prop.get();
                if (!handler || !ticket) return;
                // A reply without data still hands in its ticket, with an empty list; the shelves
                // are redrawn just when some came back.
                handler->applyShelves(*ticket, data ? data->shelf : std::vector<protocol::ShelfStatuPtr>{});
                if (data && !data->shelf.empty()) handler->refreshShelves();
            });
    }
}

// Asks the market for one new customer and marks this role as having done so. returnToPool drops
// role, so the record and the market handler are held in locals first.
void RoleHandller::callNextCustomer(bool atEnd) {
    std::shared_ptr<Role> keep = role;
    removeFromMovingQueue(keep);
    engine::Ref<PropHandler> prop = propHandler;
    if (atEnd) returnToPool();
    if (keep) keep->callNext = true;
    if (PropHandler* handler = prop.get()) handler->callCustomer(RoleType::customer, false);
}

engine::Routine RoleHandller::callCustomer(float delayTime) {
    co_await engine::seconds(delayTime);
    if (PropHandler* handler = propHandler.get()) handler->callCustomer(RoleType::customer, false);
}

// An empty firstDialogTip silences a customer for the whole visit. One that turned passer for lack
// of crops falls silent too, because isCustomer reads the present roleType.
void RoleHandller::showCustomerDialog(DialogTipType type) {
    if (!isCustomer() || role->firstDialogTip.empty()) return;
    const protocol::Dialog& dialog = Global::gameConfig.customer_dialogue;
    const std::vector<std::string>* lines = &dialog.case1;
    switch (type) {
        case DialogTipType::Start:
            lines = &dialog.case1;
            break;
        case DialogTipType::FirstPick:
            lines = &dialog.case2;
            break;
        case DialogTipType::LeavePick:
            lines = &dialog.case3;
            break;
        case DialogTipType::Cashier:
            lines = &dialog.case4;
            break;
    }
    if (RoleBubbleHandler* bubble = roleBubbleHandler.get())
        bubble->showTipBubble(GameUtil::randomTip(rd(), lines), static_cast<float>(dialog.show_time));
}

// A crop number from 0 up shows that crop as a mere picture; a negative one, such as the -1 from
// arrive, shows the cash button.
void RoleHandller::showIconBubble(int cropType, float showTime) {
    RoleBubbleHandler* bubble = roleBubbleHandler.get();
    if (!bubble) return;
    if (cropType >= 0) {
        bubble->setIcon(IconType::crop, cropType, showTime, {});
        return;
    }
    engine::Ref<RoleHandller> self(this);
    bubble->setIcon(IconType::cash, 0, showTime, [self] {
        RoleHandller* handler = self.get();
        if (!handler) return;
        PropHandler* prop = handler->propHandler.get();
        // While automatic service has time left, a tap on the cash icon does nothing.
        if (prop && prop->autoServiceTime > 0) return;
        MarketHooks::instance().click("collect_money");
        handler->rolePay();
    });
}

// Works with two facings, 0 and 180. It adds the angle just when y is at 0 (360 folds to 0), so
// asking for 180 twice leaves 180 and doesn't turn the figure back.
void RoleHandller::setRotationAngles(float angle) {
    engine::Vec3 euler = node().localEulerAngles();
    float vertical = std::fmod(std::fabs(euler.y), 360.f);
    if (angle > 0 && vertical <= 0) {
        node().setLocalEulerAngles({euler.x, euler.y + angle, euler.z});
    } else if (angle == 0 && vertical > 0) {
        node().setLocalEulerAngles({euler.x, 0, euler.z});
    }
}

// iconType stays cash after the icon is hidden, so the node's active state has to be checked as
// well.
engine::Node* RoleHandller::cashIconTrans() const {
    RoleBubbleHandler* bubble = roleBubbleHandler.get();
    if (!bubble || bubble->iconType != IconType::cash) return nullptr;
    engine::Node* icon = bubble->iconBubble.get();
    return icon && icon->activeInHierarchy() ? icon : nullptr;
}

void RoleHandller::syncRoleBubble() {
    RoleBubbleHandler* bubble = roleBubbleHandler.get();
    if (!bubble) return;
    // The figure and the bubble's canvas are seen by the same camera, so the world point carries over.
    engine::Node* mount = mountTrans ? mountTrans.get() : &node();
    bubble->node().setWorldPosition(mount->worldPosition());
    // Must come after the move, since it works out the sideways shift from the bubble's new
    // position.
    bubble->keepTipInside();
}

void RoleHandller::returnToPool() {
    std::shared_ptr<Role> leaving = role;
    if (leaving) leaving->nextRolePos.value = {};
    if (RoleBubbleHandler* bubble = roleBubbleHandler.get()) {
        bubble->hideIconBubble();
        bubble->hideTipBubble();
        // Ends hide timers still waiting, so none from this visit runs on into the next.
        bubble->stopAllRoutines();
    }
    // Clearing role is what makes the update methods pass over a pooled figure and a late payment
    // reply notice that the visit has ended.
    role.reset();
    walkingWithoutAnimator = false;
    const int figure = leaving ? leaving->roleNum : 1;
    if (AppObjectPool* pool = AppObjectPool::Instance())
        pool->storeObject(&node(), static_cast<GameAsset>(std::clamp(figure, 1, 11)), false);
}

void RoleHandller::onPointerClick(engine::PointerEventData&) {
    // Taps on other figures do nothing; a customer pays through the click on its cash icon.
    if (isThief()) thiefClicked();
}

void RoleHandller::lateUpdate() {
    if (role) syncRoleBubble();
}

void RoleHandller::reflect(engine::Reflect<RoleHandller>& r) {
    r.field("emptyBag", &RoleHandller::emptyBag)
        .field("fullBag", &RoleHandller::fullBag)
        .field("follow", &RoleHandller::follow)
        .field("mountTrans", &RoleHandller::mountTrans)
        .method("backPickAnimFinished", &RoleHandller::backPickAnimFinished)
        .method("frontPickAnimFinished", &RoleHandller::frontPickAnimFinished)
        .method("hitAnimFinished", &RoleHandller::hitAnimFinished)
        .method("thiefClicked", &RoleHandller::thiefClicked);
}

}  // namespace game
