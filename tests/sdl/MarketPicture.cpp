/*
 * Lays out a fixed market in a scene and then moves its customers. Positions, pictures and
 * mirroring follow from the loop indices, and the services use a fixed clock start and a fixed
 * random seed, so two builds start from the same picture. The service bundle goes into an engine,
 * the build fills that engine's scene and returns plain pointers to what it made, and the walking
 * step uses those pointers on later frames. They are of use only while the scene keeps those
 * nodes. The walk repeats the build's figure numbering, so the two must change together.
 */
#include "MarketPicture.h"

#include <memory>

#include "engine/asset/Assets.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/ManualClock.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Settings.h"
#include "engine/http/ScriptedHttp.h"
#include "engine/native/NativeInbox.h"
#include "engine/native/RecordingNativeActivity.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace sdltest {

namespace {

using engine::Vec2;

// Slot and field numbers index this list: the fields use the first six names, a shelf uses all
// eight.
const char* const kCrops[] = {"tomato", "banana",  "blueberry", "corn",
                              "carrot", "cabbage", "eggplant",  "pumpkin"};

// The sorting order sets the layers: background 0, fields 1, field crops 2, shelves 3, shelf crops
// 4, figures 5.
engine::Node* worldPicture(engine::Engine& engine, const std::string& sprite, Vec2 world, int order) {
    engine::Node* node = engine.scene().createNode(sprite);
    node->setLocalPosition({world.x, world.y, 0});
    auto* image = node->addComponent<engine::Image>();
    image->setSprite(engine.assets().sprite(sprite));
    // A picture that cannot be found becomes a tomato, so the number of drawn pictures stays the
    // same.
    if (!image->sprite()) image->setSprite(engine.assets().sprite("Images/vegetables/tomato_2"));
    image->setSortingOrder(order);
    return node;
}

}  // namespace

engine::EngineServices marketServices(const std::string& dataDir) {
    engine::EngineServices services;
    services.clock = std::make_unique<engine::ManualClock>(1766455200000, 8 * 3600);
    services.random = std::make_unique<engine::SeededRandom>(1);
    services.http = std::make_unique<engine::ScriptedHttp>();
    services.nativeInbox = std::make_unique<engine::NativeInbox>();
    // Needs the inbox made one line earlier, since it is dereferenced here.
    services.native = std::make_unique<engine::RecordingNativeActivity>(*services.nativeInbox);
    services.store = engine::KeyValueStore::open(dataDir + "/prefs.sqlite");
    services.settings = std::make_unique<engine::Settings>(engine::Settings::fromJson("{}", "market"));
    services.audio = std::make_unique<engine::SilentAudioBackend>(VEGSTALL_ASSET_DIR, [] { return 0.0; });
    return services;
}

Market buildMarketPicture(engine::Engine& engine) {
    Market market;
    engine::Scene& scene = engine.scene();
    engine::Node* cameraNode = scene.createNode("MainCamera");
    cameraNode->setLocalPosition({0, 0, -10});
    auto* camera = cameraNode->addComponent<engine::Camera>();
    camera->setTag(engine::Camera::kMainTag);
    camera->setOrthographicSize(6.67f);

    market.background =
        worldPicture(engine, "Images/scene/market_bg", {0, 0}, 0)->getComponent<engine::Image>();
    for (int i = 0; i < 6; ++i) {
        Vec2 at{-3.1f + static_cast<float>(i) * 1.24f, 2.0f};
        worldPicture(engine, "Images/facilities/field_2", at, 1);
        market.fieldCrops.push_back(
            worldPicture(engine, "Images/vegetables/" + std::string(kCrops[i]) + "_1", {at.x, at.y + 0.2f}, 2)
                ->getComponent<engine::Image>());
    }
    for (int s = 0; s < 5; ++s) {
        // Three shelves to a row, so shelf 4 is the middle of the second row, at (0, -2.0).
        Vec2 at{-2.5f + static_cast<float>(s % 3) * 2.5f, -0.6f - static_cast<float>(s / 3) * 1.4f};
        worldPicture(engine, "Images/facilities/shelve_" + std::to_string(s % 4 + 1), at, 3);
        // Slots 0 to 3 form the lower row and 4 to 7 the upper. Crop `slot` of shelf `s` ends up
        // at index s * 8 + slot.
        for (int slot = 0; slot < 8; ++slot)
            market.shelfCrops.push_back(
                worldPicture(
                    engine, "Images/vegetables/" + std::string(kCrops[slot]) + "_2",
                    {at.x - 0.9f + static_cast<float>(slot % 4) * 0.6f, at.y + (slot < 4 ? -0.15f : 0.25f)},
                    4)
                    ->getComponent<engine::Image>());
    }
    for (int r = 0; r < 30; ++r) {
        // Twelve looks shared by 30 figures in three rows of ten. Figure 13, for example, is
        // role2_walk_1 at (-1.15, -4.5), mirrored.
        int figure = r % 12 + 1;
        engine::Node* role = worldPicture(
            engine, "Images/roles/role" + std::to_string(figure) + "_walk_" + std::to_string(r % 2),
            {-3.4f + static_cast<float>(r % 10) * 0.75f, -3.6f - static_cast<float>(r / 10) * 0.9f}, 5);
        if (r % 2) role->setLocalScale({-1, 1, 1});  // walking left
        market.figures.push_back(role);
    }

    engine::Node* canvasNode = scene.createNode("TopCanvas");
    canvasNode->rectLayout();
    canvasNode->addComponent<engine::Canvas>();
    const char* const texts[] = {"12580",    "红包 3.20元", "元宝 860", "满意度 98", "Lv.12",
                                 "招揽顾客", "仓库",        "任务",     "提现",      "自动售卖 05:00"};
    for (int i = 0; i < 10; ++i) {
        engine::Node* node = scene.createNode(std::string("Label") + std::to_string(i), canvasNode);
        engine::RectLayout layout;
        // Three labels to a row, 80 apart going down; label 9 starts the fourth row at (-250,
        // 360).
        layout.anchoredPosition = {-250.f + static_cast<float>(i % 3) * 250.f,
                                   600.f - static_cast<float>(i / 3) * 80.f};
        layout.sizeDelta = {240, 60};
        node->setRectLayout(layout);
        auto* label = node->addComponent<engine::Label>();
        label->setText(texts[i]);
        label->setFontSize(34);
        label->setAlignment(engine::TextAnchor::MiddleCenter);
        market.labels.push_back(label);
    }
    return market;
}

void walkFigures(engine::Engine& engine, const Market& market, int frame) {
    constexpr float kStep = 1.2f / 60.f, kEnd = 3.9f;
    for (std::size_t r = 0; r < market.figures.size(); ++r) {
        engine::Node* figure = market.figures[r];
        engine::Vec3 at = figure->localPosition();
        at.x += r % 2 ? -kStep : kStep;
        // Subtracting the whole street length keeps the overshoot: 3.91 becomes -3.89, so the
        // spacing between figures walking the same way is not disturbed.
        if (at.x > kEnd) at.x -= 2 * kEnd;
        if (at.x < -kEnd) at.x += 2 * kEnd;
        figure->setLocalPosition(at);
        if (frame % 15 == 0) {
            // Even and odd figures are always on opposite steps. Figure 0 shows walk_0 on frame 0,
            // walk_1 on frame 15 and walk_0 again on frame 30; frame 0 matches the pictures set by
            // the build.
            int step = frame / 15 % 2 == 0 ? static_cast<int>(r % 2) : static_cast<int>(1 - r % 2);
            std::string sprite =
                "Images/roles/role" + std::to_string(r % 12 + 1) + "_walk_" + std::to_string(step);
            auto* image = figure->getComponent<engine::Image>();
            // A missing step picture leaves the previous one in place.
            if (auto picture = engine.assets().sprite(sprite)) image->setSprite(picture);
        }
    }
}

}  // namespace sdltest
