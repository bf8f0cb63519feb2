/*
 * Plays messages one at a time. showToast and addTips fill the queue and start the first message
 * when idle; perTipShowDone then takes the next one, or hands the node back to the pool when none
 * is left. isShowing stays true for that whole run, so messages arriving meanwhile only wait their
 * turn.
 */
#include "game/frame/TipWindowHandle.h"

#include "engine/anim/Animator.h"
#include "engine/asset/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/AppObjectPool.h"

namespace game {

void TipWindowHandle::reflect(engine::Reflect<TipWindowHandle>& r) {
    r.field("toastBg", &TipWindowHandle::toastBg)
        .field("toast", &TipWindowHandle::toast)
        .field("anim", &TipWindowHandle::anim)
        .method("perTipShowDone", &TipWindowHandle::perTipShowDone);
}

void TipWindowHandle::showToast(const std::string& tip) {
    // Only `current` is compared, so a text still waiting in the queue can be queued again.
    if (current && *current == tip) return;  // the same text is on screen now
    node().setActive(true);
    tipQueue.push_back(tip);
    if (!isShowing) {
        current = tipQueue.front();
        tipQueue.pop_front();
        showPlayTip(*current);
    }
}

void TipWindowHandle::addTips(const std::vector<std::string>& tips) {
    node().setActive(true);
    for (const auto& tip : tips) tipQueue.push_back(tip);
    if (!isShowing && !tipQueue.empty()) {
        std::string first = tipQueue.front();
        tipQueue.pop_front();
        showPlayTip(first);
    }
}

void TipWindowHandle::showPlayTip(const std::string& tip) {
    isShowing = true;
    engine::Label* label = toast.get();
    if (label) label->setText(tip);
    // Text 300 wide gives a box of 520 with centred text; text 500 wide gives 720, so the box
    // stops at 700 and the text is left-aligned.
    float width = (label ? label->preferredWidth() : 0.f) + 220.f;
    bool wide = width > 700.f;
    if (engine::Image* box = toastBg.get()) box->node().setSize({wide ? 700.f : width, 60.f});
    if (label) label->setAlignment(wide ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleCenter);
    if (engine::Animator* animator = anim.get()) {
        animator->play("TipWindow", 0.f);
    } else {
        // This may overwrite or clear `current`, which `tip` can refer to, so `tip` must not be
        // read after it.
        perTipShowDone();  // no animation to wait for
    }
}

void TipWindowHandle::perTipShowDone() {
    if (!tipQueue.empty()) {
        current = tipQueue.front();
        tipQueue.pop_front();
        showPlayTip(*current);
        return;
    }
    if (AppObjectPool* pool = AppObjectPool::Instance())
        pool->storeObject(&node(), GameAsset::TipWindow, false);
    current.reset();
    isShowing = false;
}

}  // namespace game
