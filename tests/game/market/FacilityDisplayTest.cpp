/*
 * Checks what the market draws for its facilities and when an unlock effect is added. The use
 * value in the shared market state decides the picture, and the refresh methods of the prop
 * handler redraw from it, with a flag that asks for the effect. The tests therefore change the
 * state first, refresh next, and then look at the sprites, active flags and child nodes. Shelves
 * go one step further, since unlocking one also sends a request whose answer fills its slots.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "support/MarketFixture.h"

using markettest::MarketFixture;

namespace {

// A missing image and an image without a sprite both give an empty string, so a failed lookup
// shows up as a wrong path instead of a null dereference.
std::string picture(const engine::Ref<engine::Image>& image) {
    return image && image->sprite() ? image->sprite()->path : "";
}

bool shown(const engine::Ref<engine::Image>& image) {
    return image && image->node().activeSelf();
}

// Only direct children count, so callers must pass the very nodes the effects are attached to.
int unlockEffectsUnder(const std::vector<engine::Node*>& parents) {
    int n = 0;
    for (engine::Node* p : parents)
        for (engine::Node* c : p->children()) n += c->name() == "UnlockEffect";
    return n;
}

// The returned pointers are borrowed from the scene and are valid only while the fixture lives.
std::vector<engine::Node*> nodes(const game::PropHandler::NodeList& list) {
    std::vector<engine::Node*> out;
    for (auto& r : list) out.push_back(r.get());
    return out;
}

TEST(FacilityDisplay, EachFacilityShowsItsModelOrItsNotBuiltState) {
    for (bool built : {true, false}) {
        MarketFixture m;
        // The state is set before opening because the opening draw reads it. A value of -1 means
        // not built; 1 selects the pictures ending in 2, so the suffix is use plus one.
        for (auto& f : m.infos().facility) f->use = built ? 1 : -1;
        m.open(true);
        game::PropHandler& p = m.prop();
        const char* why = built ? "built" : "not built";
        EXPECT_EQ(shown(p.cashierIcon), built) << why;
        EXPECT_EQ(shown(p.autoServiceIcon), built) << "the automatic service goes with the cashier";
        EXPECT_EQ(shown(p.pipleIcon), built);
        EXPECT_EQ(p.waterTrans1->activeSelf(), built);
        EXPECT_EQ(p.waterTrans2->activeSelf(), built);
        EXPECT_EQ(shown(p.fenceTop), built);
        EXPECT_EQ(shown(p.fenceBottom), built);
        // The scarecrow stays visible in both rounds because its empty place has a picture of its
        // own.
        EXPECT_TRUE(shown(p.scarecrowIcon));
        if (built) {
            EXPECT_EQ(picture(p.cashierIcon), "Images/facilities/cashier_goods_2");
            EXPECT_EQ(picture(p.wareHouseIcon), "Images/facilities/house_2");
            EXPECT_EQ(picture(p.wallIcon), "Images/facilities/wall_2");
            EXPECT_EQ(picture(p.streetIcon), "Images/facilities/street_2");
            EXPECT_EQ(picture(p.pipleIcon), "Images/facilities/pipe_2");
            EXPECT_EQ(picture(p.fenceTop), "Images/facilities/fence_2");
            EXPECT_EQ(picture(p.fenceBottom), "Images/facilities/fence_2_1");
            EXPECT_EQ(picture(p.scarecrowIcon), "Images/facilities/scarecrow_2");
        } else {
            // Not built: the scene's own pictures stay; the scarecrow shows its empty place.
            EXPECT_EQ(picture(p.wareHouseIcon), "Images/facilities/house_1");
            EXPECT_EQ(picture(p.wallIcon), "Images/facilities/wall_1");
            EXPECT_EQ(picture(p.scarecrowIcon), "Images/facilities/scarecrow_step");
        }
        EXPECT_EQ(p.scarecrowIcon->node().rectSize(), (engine::Vec2{120, 170})) << "native size";
    }
}

TEST(FacilityDisplay, UnlockEffectsPlayOnTheirAnchorsAndOnlyOnWhatIsBuilt) {
    MarketFixture m;
    m.infos().facility[1]->use = -1;  // no warehouse yet
    m.open(true);
    game::PropHandler& p = m.prop();
    // The redraw without effect has to come first: effects linger for a while, and one left by an
    // earlier call would spoil the count of zero.
    p.refreshWall(false);
    EXPECT_EQ(unlockEffectsUnder(nodes(p.wallEffectParentTrans)), 0) << "a switch redraws without effect";
    p.refreshWall(true);
    // One effect appears on each anchor, so the expected numbers here and below are the lengths of
    // the anchor lists.
    EXPECT_EQ(unlockEffectsUnder(nodes(p.wallEffectParentTrans)), 3);
    p.refreshStreet(true);
    EXPECT_EQ(unlockEffectsUnder(nodes(p.streetPosList)), 4);
    p.refreshFence(true);
    EXPECT_EQ(unlockEffectsUnder(nodes(p.fenceEffectParentTrans)), 3);
    p.refreshWareHouse(true);
    EXPECT_EQ(unlockEffectsUnder({&p.wareHouseIcon->node()}), 0) << "nothing built, no effect";
    p.refreshCashier(true);
    EXPECT_EQ(unlockEffectsUnder({&p.cashierIcon->node()}), 1);
    // Going from locked to 0 puts the shelf at its first level; the call below then draws it with
    // the effect.
    m.infos().shelf[2]->use = 0;
    p.updateSingleShelf(2, true);
    EXPECT_TRUE(p.shelfTagTrans[2]->findChild("Shelf")->activeSelf());
    ASSERT_EQ(m.server().count("shelfRefresh"), 1u) << "a shelf just unlocked asks for its stock";
    EXPECT_EQ(unlockEffectsUnder({p.shelfTagTrans[2]->findChild("Shelf")}), 1);
    auto stocked = m.shelfAnswerWithout(2, 0);
    // Slots 0 to 2 hold crop 3 and the rest are empty, so Crop1 must be visible and Crop3 hidden.
    stocked->shelf[2]->crops = {3, 3, 3, -1, -1, -1, -1, -1};
    m.server().answer("shelfRefresh", stocked);
    EXPECT_TRUE(p.shelfTagTrans[2]->findChild("Shelf/CropContainer/Crop1")->activeSelf());
    EXPECT_FALSE(p.shelfTagTrans[2]->findChild("Shelf/CropContainer/Crop3")->activeSelf());
    p.updateSingleField(4, true, false);
    EXPECT_EQ(unlockEffectsUnder({&p.fieldIcons[4]->node()}), 1);

    // One second outlasts the effect, and the clean-up needs no further refresh.
    m.advance(1.0);
    EXPECT_EQ(unlockEffectsUnder(nodes(p.wallEffectParentTrans)), 0) << "effects remove themselves";
}

}  // namespace
