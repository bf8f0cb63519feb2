/*
 * Builds a playable market around a headless app and drives it frame by frame. The constructor
 * boots the app, installs the scripted server and fills the global configuration and player; a
 * test may then adjust both before open() shows the page and puts a recording host in place of the
 * main screen. From there time moves only through frames(), which lets the server answer before
 * each app frame. Server, hooks, configuration and player are reached through globals, so one
 * fixture should live at a time.
 */
#include "MarketFixture.h"

#include "engine/scene/Scene.h"
#include "game/frame/Global.h"
#include "game/market/GameInfosOps.h"
#include "game/market/MarketHooks.h"
#include "game/market/Role.h"
#include "game/market/RoleHandller.h"
#include "protocol/records/Crop.h"
#include "protocol/records/Facility.h"

namespace markettest {

using game::Global;

// The call is recorded with its own copy of newInfo, even when no user model is set to apply it
// to.
void RecordingHost::refreshUserInfo(engine::Vec3 startPos, bool showAnim,
                                    const protocol::GamePartInfo& newInfo) {
    calls.push_back({startPos, showAnim, newInfo});
    if (Global::userModel) Global::userModel->configNewData(newInfo);
}

namespace {

// Ids count up from 0 and every variant has the same gain: group(3, 5) yields model0, model1 and
// model2, each with gain_value 5.
protocol::PropItem group(int variants, int gainValue) {
    protocol::PropItem item;
    for (int id = 0; id < variants; ++id) {
        auto f = std::make_shared<protocol::Facility>();
        f->id = id;
        f->name = "model" + std::to_string(id);
        f->gain_value = gainValue;
        item.items.push_back(f);
    }
    return item;
}

protocol::GameConfig defaultConfig() {
    protocol::GameConfig config;
    // Only facility 0 carries a gain, 5; the other six have 0.
    for (int t = 0; t < 7; ++t) config.facility.push_back(group(3, t == 0 ? 5 : 0));
    for (int f = 0; f < 6; ++f) config.field.push_back(group(3, 0));
    for (int s = 0; s < 5; ++s) config.shelf.push_back(group(3, 0));
    for (int c = 0; c < 4; ++c) {
        auto crop = std::make_shared<protocol::Crop>();
        crop->id = c;
        crop->name = "crop" + std::to_string(c);
        crop->ripe_time = 2;
        config.crop.push_back(crop);
    }
    config.customer = {3, 1, 3, 1};  // pick_crop_max, min, per shelf max, min
    config.stranger.full_interval = 3;
    config.stranger.few_interval = 2;
    config.thief.interval = 4;
    config.thief.pick_crop_min = 1;
    config.thief.pick_crop_max = 2;
    config.customer_dialogue.per = 100;
    config.customer_dialogue.show_time = 2;
    // Each case holds a single phrase, so a choice from the list can only give that text.
    config.customer_dialogue.case1 = {"来买菜"};
    config.customer_dialogue.case2 = {"好新鲜"};
    config.customer_dialogue.case3 = {"结账"};
    config.stranger_dialogue.per = 100;
    config.stranger_dialogue.show_time = 2;
    config.stranger_dialogue.case1 = {"空的"};
    config.stranger_dialogue.case2 = {"不多了"};
    config.stranger_dialogue.case3 = {"满满的"};
    config.thief_dialogue.case1 = {"嘿嘿"};
    config.thief_dialogue.case2 = {"哎呀"};
    config.thief_dialogue.case3 = {"别打了"};
    config.thief_dialogue.case4 = {"我跑"};
    config.sparrow.ripe_count = 2;
    config.sparrow.max_count = 2;
    config.bag.interval = 1;
    config.bag.pos = {0, 1, 2};
    config.walk_speed = 3;
    return config;
}

}  // namespace

MarketFixture::MarketFixture(MarketOptions options) : options_(options) {
    testkit::TestAppOptions appOptions;
    appOptions.seed = options.seed;
    appOptions.frameSeconds = options.frameSeconds;
    app_ = std::make_unique<testkit::TestApp>(std::move(appOptions));
    app_->boot();
    server_ = std::make_shared<FakeMarketServer>();
    // The installed server is global state; the destructor takes it out again.
    game::MarketServer::install(server_);
    game::MarketHooks::reset();
    // A static flag outlives the fixture, so a value left by an earlier test is cleared here.
    game::RoleHandller::guideSpeedFlag = false;

    Global::gameConfig = defaultConfig();
    user_ = std::make_shared<protocol::UserModel>("token");
    user_->role = options.drawCash ? protocol::UserType::drawCash : protocol::UserType::normal;
    user_->first_login = options.tutorial;
    user_->money = 100;
    user_->gameInfos = std::make_shared<protocol::GameInfos>();
    protocol::GameInfos& state = *user_->gameInfos;
    // Taken from the app's clock rather than the system's, so the state starts level with game
    // time.
    state.time = app_->clock().nowMillis();
    for (int t = 0; t < 7; ++t) {
        auto b = std::make_shared<protocol::BuildStatu>();
        b->index = t;
        b->unlock_max = 0;
        b->use = 0;
        state.facility.push_back(b);
    }
    for (int f = 0; f < 6; ++f) {
        auto field = std::make_shared<protocol::FieldStatu>();
        field->index = f;
        // Fields 0 to 3 start with variant 0 in use; 4 and 5 get -1, which is no variant id.
        field->use = f < 4 ? 0 : -1;
        field->unlock_max = field->use;
        field->status = protocol::PlantStatu::Harvest;
        state.field.push_back(field);
    }
    for (int s = 0; s < 5; ++s) {
        auto shelf = std::make_shared<protocol::ShelfStatu>();
        shelf->index = s;
        shelf->use = s < 2 ? 0 : -1;
        shelf->unlock_max = shelf->use;
        // Eight slots, with -1 marking an empty one.
        shelf->crops = std::vector<int>(8, -1);
        state.shelf.push_back(shelf);
    }
    // Global and fixture share one object, so changes made through user() or infos() are seen by
    // the game.
    Global::userModel = user_;
}

// The body runs before the members are destroyed, so the app still exists while the server and
// hooks are removed.
MarketFixture::~MarketFixture() {
    game::MarketServer::install(nullptr);
    game::MarketHooks::reset();
}

// Replaces the whole slot list, so passing {1, 2} leaves the shelf with two slots instead of
// eight. An index outside the five shelves throws from at().
void MarketFixture::setShelf(int shelf, std::vector<int> crops, int use) {
    auto& s = infos().shelf.at(static_cast<std::size_t>(shelf));
    s->crops = std::move(crops);
    s->use = use;
}

// Shelf data is refreshed first, so changes a test made to the state are taken in before the page
// appears.
void MarketFixture::open(bool startMarket, bool enterGame) {
    game::GameInfosOps::refreshAllShelf(infos(), nullptr);
    Global* global = Global::instance();
    global->showGamePage(game::GameAsset::GameMain);
    engine::Node* page = global->gameMainTrans.get();
    // The login page has done its work by the time the market opens.
    for (const char* done : {"TopCanvas/LoginWindow", "LoginBGTexture"})
        if (engine::Node* n = app_->node(done)) engine::destroyImmediate(n);
    // The market is driven alone here: the main screen controller of the page stays switched off.
    for (auto* component : page->getComponentsInChildren<engine::Component>(true))
        if (component->typeName() == "MainWindowHandle") component->setEnabled(false);
    // host_ is null until this point, so host() may be used only after open().
    host_ = page->addComponent<RecordingHost>();
    global->mainWindowHandler = engine::Ref<engine::Component>(host_);
    // One frame runs with the recording host in place before the market starts.
    app_->frame();
    if (startMarket) prop().startMarket();
    global->enterGameSuccess = enterGame;
}

game::PropHandler& MarketFixture::prop() {
    return *engine::refCast<game::PropHandler>(Global::instance()->propHandler).get();
}

// Adding 0.5 rounds to the nearest frame, so a quotient of 24.9999 still gives 25. At 0.02 seconds
// a frame, advance(1) runs 50 frames and advance(0.005) none.
void MarketFixture::advance(double seconds) {
    const int count = static_cast<int>(seconds / options_.frameSeconds + 0.5);
    frames(count);
}

// Pumping first means a call sent during one frame is answered at the start of the next.
void MarketFixture::frames(int count) {
    for (int i = 0; i < count; ++i) {
        server_->pump();
        app_->frame();
    }
}

std::vector<game::RoleHandller*> MarketFixture::walkingRoles() {
    std::vector<game::RoleHandller*> out;
    if (engine::Node* page = Global::instance()->gameMainTrans.get())
        for (auto* r : page->getComponentsInChildren<game::RoleHandller>(false))
            if (r->role) out.push_back(r);
    return out;
}

// The shelves are held by pointer, so each is copied; emptying the slot in the original would
// change the player's state before the answer arrives. With crops {2, 3} and slot 0 the answer
// says {-1, 3} while infos() keeps {2, 3}.
protocol::GamePartInfoPtr MarketFixture::shelfAnswerWithout(int shelf, int slot) {
    auto info = std::make_shared<protocol::GamePartInfo>();
    for (const auto& s : infos().shelf) {
        auto copy = std::make_shared<protocol::ShelfStatu>();
        copy->index = s->index;
        copy->use = s->use;
        copy->unlock_max = s->unlock_max;
        copy->crops = s->crops;
        info->shelf.push_back(copy);
    }
    info->shelf.at(static_cast<std::size_t>(shelf))->crops.at(static_cast<std::size_t>(slot)) = -1;
    return info;
}

}  // namespace markettest
