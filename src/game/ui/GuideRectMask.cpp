#include "game/ui/GuideRectMask.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/render/RawImage.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"

namespace game {
namespace {

// Where the text box stands during the first red packet (design units from the screen's middle): its
// bubble and the figure beside it start below the dialog's lower edge, and the figure's feet stay
// inside the design area.
constexpr float kRedpacketBoxY = -545;

}  // namespace

void GuideRectMask::reflect(engine::Reflect<GuideRectMask>& r) {
    r.field("saleRoleImage", &GuideRectMask::saleRoleImage)
        .field("descLabel", &GuideRectMask::descLabel)
        .field("containerTrans", &GuideRectMask::containerTrans)
        .field("continueBtn", &GuideRectMask::continueBtn)
        .field("minTrans", &GuideRectMask::minTrans)
        .method("continueNextAction", &GuideRectMask::continueNextAction)
        .method("overlayTapped", &GuideRectMask::overlayTapped);
}

void GuideRectMask::awake() {
    if (auto* own = node().getComponent<engine::Image>()) image = engine::Ref<engine::Image>(own);
}

bool GuideRectMask::targetScreenRect(engine::Rect& out) const {
    engine::Node* target = targetTrans.get();
    if (!target || !target->activeInHierarchy()) return false;
    std::array<engine::Vec2, 4> points{};
    if (engine::Canvas* canvas = engine::Canvas::of(*target); canvas && target->hasRect()) {
        engine::Canvas* root = canvas->rootCanvas();
        root->refreshLayout();
        const engine::Camera* camera = root->eventCamera();
        auto corners = engine::Canvas::worldCorners(*target);
        for (std::size_t i = 0; i < 4; ++i)
            points[i] = engine::Canvas::worldToScreenPoint(camera, corners[i]);
    } else {
        // A scene object without a rect: a small square around where it stands.
        engine::Vec2 c = engine::Canvas::screenPointOf(*target);
        points = {engine::Vec2{c.x - 20, c.y - 20}, engine::Vec2{c.x - 20, c.y + 20},
                  engine::Vec2{c.x + 20, c.y + 20}, engine::Vec2{c.x + 20, c.y - 20}};
    }
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const auto& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    out = {minX, minY, maxX - minX, maxY - minY};
    return true;
}

bool GuideRectMask::measureTarget() {
    engine::Image* own = image.get();
    engine::Canvas* canvas = own ? own->canvas() : engine::Canvas::of(node());
    engine::Rect screen{};
    if (!canvas || !targetScreenRect(screen)) return false;
    engine::Vec2 lowLeft = canvas->screenToCanvasPoint({screen.x, screen.y});
    engine::Vec2 upRight = canvas->screenToCanvasPoint({screen.x + screen.width, screen.y + screen.height});
    targetOffsetX = std::fabs(upRight.x - lowLeft.x) / 2;
    targetOffsetY = std::fabs(upRight.y - lowLeft.y) / 2;
    center = {(lowLeft.x + upRight.x) / 2, (lowLeft.y + upRight.y) / 2};
    return true;
}

void GuideRectMask::writeMaterial() {
    engine::Image* own = image.get();
    if (!own) return;
    own->setMaterialVector("_Center", {center.x, center.y, 0, 0});
    own->setMaterialFloat("_SliderX", currentOffsetX);
    own->setMaterialFloat("_SliderY", currentOffsetY);
}

void GuideRectMask::setDimmed(bool dimmed) {
    if (engine::Image* own = image.get()) own->setEnabled(dimmed);
}

void GuideRectMask::configTargetTrans(GuidePosType step, engine::Node* target) {
    hadTarget = target != nullptr;
    targetTrans = target ? target->ref() : minTrans;
    lost = false;
    configUIData(step);
    setDimmed(true);
    if (!measureTarget()) {
        // Neither the target nor the overlay's own small rect can be measured: nothing to show a
        // hole on, so nothing is blocked either.
        engine::logWarn("引导遮罩没有可以高亮的目标");
        lost = true;
        setDimmed(false);
        return;
    }
    engine::Image* own = image.get();
    engine::Canvas* canvas = own ? own->canvas() : engine::Canvas::of(node());
    if (canvas) {
        // The hole opens at least to the screen's corners and shrinks onto the target from there; a
        // step without a target closes down from the present size instead.
        engine::Rect area = canvas->node().localRect();
        const engine::Vec2 corners[4] = {{area.x, area.y},
                                         {area.x, area.y + area.height},
                                         {area.x + area.width, area.y + area.height},
                                         {area.x + area.width, area.y}};
        for (int i = 0; i < 4; ++i) {
            const float m = (corners[i] - center).length();
            float& offset = (i == 0 || i == 2) ? currentOffsetX : currentOffsetY;
            offset = hadTarget ? std::max(offset, m) : std::min(offset, m);
        }
    }
    placeTextBox();
    writeMaterial();
}

void GuideRectMask::placeTextBox() {
    engine::Node* box = containerTrans.get();
    if (!box || posType == GuidePosType::firstRedpacket) return;
    // Above a target in the lower part of the screen, below one in the upper part: never over it.
    engine::RectLayout layout = box->rectLayout();
    layout.anchoredPosition = {0, center.y < -60 ? 200.f : -330.f};
    box->setRectLayout(layout);
}

void GuideRectMask::configUIData(GuidePosType step) {
    posType = step;
    if (engine::Node* box = containerTrans.get()) box->setActive(true);
    engine::Label* label = descLabel.get();
    auto text = [label](const std::string& value) {
        if (label) label->setText(value);
    };
    auto showContinue = [this](bool shown) {
        if (engine::Node* button = continueBtn.get()) button->setActive(shown);
    };
    switch (step) {
        case GuidePosType::none:
            text("欢迎来到《" + engine::Engine::current().app().productName +
                 "》，这里可以种菜卖给顾客，来赚取微信零花钱哦");
            showContinue(true);
            break;
        case GuidePosType::plating:
            text("我们先买些种子种些蔬菜吧");
            showContinue(false);
            break;
        case GuidePosType::riped:
            text("蔬菜生长成熟了，让我们来采摘吧");
            showContinue(false);
            break;
        case GuidePosType::shelf:
            text("蔬菜采摘后会放进仓库哟，还会自动摆放到地摊上呢");
            showContinue(true);
            break;
        case GuidePosType::street:
            text("有顾客来啦，我们看看他想要什么吧");
            showContinue(true);
            break;
        case GuidePosType::unlockGuide:
            text("点击这里，我们先购买一个收银台吧");
            showContinue(false);
            break;
        case GuidePosType::unlockAlert:
            if (engine::Node* box = containerTrans.get()) box->setActive(false);
            break;
        case GuidePosType::pay:
            text("顾客购物后，会去收银台结账哦，点击气泡就可以收钱啦");
            showContinue(false);
            break;
        case GuidePosType::firstRedpacket:
            text("顾客结账后会获得红包哦，可以提现，自动打款到你的微信");
            showContinue(false);
            // Below the red-packet dialog: just under its middle the box would hide the amount the
            // player has just got, and the button the hole shows.
            if (engine::Node* box = containerTrans.get()) {
                engine::RectLayout layout = box->rectLayout();
                layout.anchoredPosition = {0, kRedpacketBoxY};
                box->setRectLayout(layout);
            }
            break;
        case GuidePosType::callCustomer:
            text("连续点击宣传按钮可以招揽更多顾客，这样就能更快的赚钱啦");
            showContinue(false);
            break;
        case GuidePosType::callMoreCustomer:
            text("加油！继续点击！");
            showContinue(true);
            break;
        case GuidePosType::over:
            text("太棒了！顾客已经来了。");
            showContinue(false);
            break;
    }
}

void GuideRectMask::continueNextAction() {
    Global* global = Global::instance();
    if (global) global->playAudio(GameAudioType::click);
    if (!stepDriver) return;
    const int next = static_cast<int>(posType) + 1;
    if (next >= guidePosTypeCount) return;
    const bool leavingLast = posType == GuidePosType::callMoreCustomer;
    stepDriver(static_cast<GuidePosType>(next));
    if (leavingLast) tapEnds = true;
}

void GuideRectMask::overlayTapped() {
    if (!tapEnds) return;
    if (Global::userModel) Global::userModel->first_login = false;
    engine::destroyImmediate(&node());
    if (Global* global = Global::instance()) global->configLoginBgTexture(nullptr, false);
}

bool GuideRectMask::holdsScreen(const engine::Scene& scene) {
    for (const GuideRectMask* mask : scene.findComponents<GuideRectMask>())
        if (mask->isActiveAndEnabled() && mask->targetTrans && !mask->lost) return true;
    return false;
}

bool GuideRectMask::isRaycastLocationValid(engine::Vec2 screenPoint, const engine::Camera* camera) const {
    // The overlay's own continue button takes its taps even where the text box lies over the hole.
    if (engine::Node* next = continueBtn.get();
        next && next->activeInHierarchy() &&
        engine::Canvas::rectContainsScreenPoint(*next, screenPoint, camera))
        return true;
    // A target destroyed since the last frame: let the tap through at once.
    if (hadTarget && !targetTrans && !lost) return false;
    // A lost target has switched the dimming image off; the text box above it still takes taps.
    if (lost || !targetTrans) return true;
    engine::Rect hole{};
    if (!targetScreenRect(hole)) return false;
    return !hole.contains(screenPoint);
}

void GuideRectMask::update() {
    if (!targetTrans) {
        if (hadTarget && !lost) {
            // The element the step pointed at is gone: stop dimming rather than block the screen.
            engine::logWarn("引导目标已销毁，遮罩放行点击");
            lost = true;
            setDimmed(false);
        }
        return;
    }
    if (lost) return;
    if (!measureTarget()) return;  // hidden for now: keep the last hole
    const float dt = engine::Engine::current().time().deltaTime;
    const float x = engine::smoothDamp(currentOffsetX, targetOffsetX, shrinkVelocityX, shrinkTime, dt);
    const float y = engine::smoothDamp(currentOffsetY, targetOffsetY, shrinkVelocityY, shrinkTime, dt);
    currentOffsetX = x;
    currentOffsetY = y;
    writeMaterial();
}

void GuideRectMask::onDestroy() {
    if (engine::Image* own = image.get()) {
        own->setMaterialFloat("_SliderX", 0);
        own->setMaterialFloat("_SliderY", 0);
    }
}

}  // namespace game
