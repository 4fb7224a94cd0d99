// Sniff areas: the cone test's strict edges and height, the sniff that reveals the spots in its cone
// and holds them while they stay in it, the reveals running out, the dig that takes the first revealed
// spot in reach (a decoy only tells the object; the real one shows it there and switches the area
// off), the dig and sniff offers, the events, the reset that chooses the real spot again, and the
// record made through the loading road.
#include "Engine/Game/zBoskPlayerSniff.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zSniff.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "SceneObjectTestSupport.h"
#include "zBoskPlayerTestSupport.h"
#include "zSlopeTestSupport.h"

#include <utility>
#include <vector>

namespace {

/// The buried object: an entity with a frame.
struct SniffBuriedProp : xEnt {
    // The prop's frame is its own member, so a test can read from `place` where the area has moved
    // it.
    SniffBuriedProp() {
        baseFlags |= kBaseEnabled;
        flags = kEntVisible;
        frame = &place;
    }
    ~SniffBuriedProp() override { frame = nullptr; }
    xEntFrame place{};
};

// The log is kept outside the fixture because the handler that fills it is a plain function with
// no object to write to. SetUp empties it for every test.
std::vector<std::pair<xBase*, uint32_t>> gSniffHeard;
// It notes the receiver and the event and does nothing more. An area given this handler no longer
// reacts to events, so any change seen in it was made by the called method directly.
void SniffHear(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { gSniffHeard.push_back({to, event}); }

class zSniffTest : public BoskActionTest {
protected:
    void SetUp() override {
        // The base fixture comes first, since the lines below use the player, his frame and his
        // proxy that it provides.
        BoskActionTest::SetUp();
        gSniffHeard.clear();
        record_.base.base.baseFlags = 1;
        record_.Alive = 1;
        record_.Type = zSniff::kBuriedEntity;
        record_.exposure = 1.0f;
        area_.Init(&record_);
        // The area is wired by hand and not through Setup: the trigger, the player and the buried
        // object are the fixture's own members, and the spots are added by each test.
        area_.trigger = &box_;
        area_.alive = true;
        area_.bosk = &p_;
        area_.buriedObject = &prop_;
        sniff_ = OwnAction<zBoskPlayerSniff>(0x29);
        frame_.mat.pos = {0.0f, 0.0f, 0.0f};
        frame_.mat.at = {0.0f, 0.0f, 1.0f};
        // The frame and the physics proxy each hold a position, and both are put at the origin so
        // that they agree whichever one is read.
        p_.pCharacterProxy->setPosition({0.0f, 0.0f, 0.0f});
        pools_.Open();
    }
    void TearDown() override {
        // The area leaves the scene while its spots and the effect pools are still there, then
        // lets go of the list, and only then are the pools closed. The list belongs to spots_, so
        // the area just forgets the pointer.
        area_.SceneExit();
        area_.objects = nullptr;
        area_.objectCount = 0;
        pools_.Close();
        BoskActionTest::TearDown();
    }
    void Spots(std::vector<buried> spots) {
        spots_ = std::move(spots);
        // The area points straight into the vector's storage. Adding to spots_ afterwards could
        // move that storage, so a new list always goes through this method.
        area_.objects = spots_.data();
        area_.objectCount = static_cast<uint32_t>(spots_.size());
    }
    // The statuses are turned into plain numbers for comparing whole lists: 1 is hidden, 2
    // revealed and 3 showing.
    std::vector<int> Statuses() const {
        std::vector<int> s;
        for (const buried& b : spots_) s.push_back(static_cast<int>(b.status));
        return s;
    }
    // Only the current action is swapped; this is how the area tells a sniffing dog from one that
    // just stands there.
    void SniffingNow(bool sniffing) { p_.actionManager.currentAction = sniffing ? sniff_ : nullptr; }

    Zozu::zSniffAsset record_{};
    SlopeBoxTrigger box_{{0.0f, 0.5f, 0.0f}, {20.0f, 3.0f, 20.0f}};
    FXSpawnTestPools pools_;
    FXSpawnTestTemplate reveal_; // the reveals borrowed from the pools refer to it until they close
    SniffBuriedProp prop_;
    zSniff area_;
    std::vector<buried> spots_;
    zBoskPlayerSniff* sniff_ = nullptr;
};

buried SniffSpot(float x, float y, float z, buriedObjectStatus status = buried_firstReveal, bool real = false, float exposure = 0.01f) {
    return {nullptr, real, exposure, status, {x, y, z}};
}

TEST(zSniffConeTest, ASpotOnAnEdgeOfTheConeOrTwoUnitsAboveOrBelowIsOutside) {
    // The cone is a triangle on the ground with its tip at p and its far edge from a to b, where x
    // + z = 4. The point 2, 0, 2 lies exactly on that edge and is out, while 1, 0, 1 is in. The
    // height limit is just as strict: 1.99 passes and 2 does not.
    const xVec3 p{0, 0, 0}, a{0, 0, 4}, b{4, 0, 0};
    struct Case {
        const char* name;
        xVec3 q;
        bool inside;
    };
    const Case cases[] = {
        {"inside", {1, 0, 1}, true},     {"on the edge to B", {2, 0, 0}, false}, {"on the far edge", {2, 0, 2}, false},
        {"behind", {-1, 0, 1}, false},   {"2.0 above", {1, 2, 1}, false},        {"2.0 below", {1, -2, 1}, false},
        {"just under 2 up", {1, 1.99f, 1}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(zSniff::inTri(p, a, b, c.q), c.inside) << c.name;
}

TEST_F(zSniffTest, TheSniffRevealsTheSpotsInItsConeAndHoldsThemWhileTheyStayInIt) {
    area_.fxSpawnPtReveal_Asset = reveal_.get();
    // An unusual right axis is given to the area, so that finding it again in the effect's
    // placement shows that the reveal takes its orientation from the area's matrix.
    area_.matrix.right = {0, 0, -1};
    // The spots stand for four cases: ahead, behind, ahead but 3 up and so over the height limit
    // of 2, and ahead but already unearthed. The last shares its place with the first, so its
    // status alone keeps it from being revealed.
    Spots({SniffSpot(0, 0, 3), SniffSpot(0, 0, -3), SniffSpot(0, 3, 3), SniffSpot(0, 0, 3, buried_showing)});
    prop_.flags = kEntVisible;
    // Standing without sniffing: the first step hides the object and the spots, and reveals nothing.
    SniffingNow(false);
    area_.TimeStep(0.1f);
    EXPECT_FALSE(prop_.IsVisible());
    EXPECT_EQ(Statuses(), (std::vector<int>{1, 1, 1, 3}));
    EXPECT_EQ(spots_[0].exposureTime, -0.04f);
    area_.TimeStep(0.1f);
    EXPECT_EQ(Statuses(), (std::vector<int>{1, 1, 1, 3}));

    // Sniffing ahead: the spot in front is revealed with its effect; behind, too high or unearthed not.
    SniffingNow(true);
    area_.TimeStep(0.1f);
    EXPECT_EQ(Statuses(), (std::vector<int>{2, 1, 1, 3}));
    EXPECT_EQ(spots_[0].exposureTime, 1.0f);
    ASSERT_NE(spots_[0].fxSpawnPtReveal, nullptr);
    EXPECT_EQ(spots_[0].fxSpawnPtReveal->mAsset, reveal_.Record());
    const xMat4x3 revealedAt = FXSpawnTestWorld(*spots_[0].fxSpawnPtReveal);
    EXPECT_EQ(revealedAt.pos.z, 3.0f);
    EXPECT_EQ(revealedAt.right.z, -1.0f);
    EXPECT_EQ(spots_[3].fxSpawnPtReveal, nullptr);
    // The exposure is set to the record's 1.0 again on each step in the cone, so a quarter second
    // passes without lowering it.
    area_.TimeStep(0.25f);
    EXPECT_EQ(spots_[0].exposureTime, 1.0f) << "held while in the cone";

    // He turns round: the spot behind him is revealed, the one ahead runs out after its exposure.
    frame_.mat.at = {0.0f, 0.0f, -1.0f};
    // Out of the cone the first spot counts down from 1.0 by 0.25 a step: three steps leave 0.25
    // and it is still revealed, and the fourth, below, brings it to 0 and hides it.
    for (int i = 0; i < 3; ++i) area_.TimeStep(0.25f);
    EXPECT_EQ(Statuses(), (std::vector<int>{2, 2, 1, 3}));
    FX::zFXSpawn* kept = spots_[0].fxSpawnPtReveal;
    area_.TimeStep(0.25f);
    EXPECT_EQ(Statuses(), (std::vector<int>{1, 2, 1, 3}));
    EXPECT_EQ(spots_[0].fxSpawnPtReveal, kept) << "the slot stays until the next reveal";
    EXPECT_TRUE(kept->mFlags & FX::kSpawnStopping) << "its effect plays out";
}

TEST_F(zSniffTest, TheDigTakesTheFirstRevealedSpotInReachADecoyOnlyTellsTheObjectTheRealOneShowsItAndEndsTheArea) {
    Spots({SniffSpot(0, 0, 1, buried_revealed, false, 1.0f), SniffSpot(0, 0, 1.2f, buried_revealed, true, 1.0f), SniffSpot(5, 0, 0, buried_hidden, false)});
    area_.eventFunc = SniffHear;
    prop_.eventFunc = SniffHear;
    // The prop starts out invisible, so if it is visible later the dig must have shown it.
    prop_.flags = 0;
    xVec3 next{};
    // The next object is the real spot at 1.2, although the decoy at 1 is nearer and comes first
    // in the list.
    ASSERT_TRUE(area_.GetNextObjectPos(next));
    EXPECT_EQ(next.z, 1.2f);

    // The decoy is dug because it is first in the list. The area and the object both get the first
    // event, and the object alone gets the second one; nothing is shown and the area stays on.
    area_.DigUpObject();
    EXPECT_EQ(Statuses(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(gSniffHeard, (std::vector<std::pair<xBase*, uint32_t>>{{&area_, 0xB51AF549}, {&prop_, 0xB51AF549}, {&prop_, 0x7390E66A}}));
    EXPECT_TRUE(area_.alive);
    EXPECT_FALSE(prop_.IsVisible());

    gSniffHeard.clear();
    // With the decoy already at showing, the search goes on to the real spot. This time the
    // closing event goes to the area instead of the object, and the prop is moved to the spot and
    // made visible. The area's handler is only the recorder, so DigUpObject itself clears `alive`.
    area_.DigUpObject();
    EXPECT_EQ(Statuses(), (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(gSniffHeard, (std::vector<std::pair<xBase*, uint32_t>>{{&area_, 0xB51AF549}, {&prop_, 0xB51AF549}, {&area_, 0x752D90BB}}));
    EXPECT_FALSE(area_.alive);
    EXPECT_TRUE(prop_.IsVisible());
    EXPECT_EQ(prop_.place.mat.pos.z, 1.2f);
    EXPECT_FALSE(area_.GetNextObjectPos(next));

    // Nothing revealed is left in reach.
    gSniffHeard.clear();
    // The one spot left is hidden and 5 units off, so the dig finds nothing and must send no event
    // at all.
    area_.DigUpObject();
    EXPECT_TRUE(gSniffHeard.empty());
}

TEST_F(zSniffTest, ABuriedFloatingCollectibleIsHiddenThenShownAndMovedToTheRealSpotUnlessCollected) {
    Zozu::zFloatingCollectibleAsset collectibleRecord{};
    zFloatingCollectible collectible;
    collectible.asset = &collectibleRecord;
    collectible.baseFlags |= kBaseEnabled;
    collectible.visible = true;
    record_.Type = zSniff::kBuriedCollectible;
    area_.buriedObject = nullptr;
    area_.buriedCollectible = &collectible;
    area_.eventFunc = SniffHear;
    area_.Reset();
    EXPECT_FALSE(collectible.visible) << "buried";
    area_.bosk = &p_;

    // The collected case has to come first. The other one moves the collectible to 1.2, after
    // which the expected 0 for an unmoved one would no longer hold.
    for (const bool collected : {true, false}) {
        collectible.collected = collected;
        Spots({SniffSpot(0, 0, 1.2f, buried_revealed, true, 1.0f)});
        // Digging up the real spot switches the area off, so it is switched on again for each
        // round.
        area_.alive = true;
        gSniffHeard.clear();
        area_.DigUpObject();
        EXPECT_EQ(gSniffHeard, (std::vector<std::pair<xBase*, uint32_t>>{{&area_, 0xB51AF549}, {&area_, 0x752D90BB}})) << collected;
        EXPECT_EQ(collectible.visible, !collected);
        EXPECT_EQ(collectible.position.z, collected ? 0.0f : 1.2f);
        // The position is written to the asset as well as to the live object, so a change made to
        // only one of them would leave the two apart.
        EXPECT_EQ(collectibleRecord.Position.z.Get(), collected ? 0.0f : 1.2f) << "its home moves with it";
        EXPECT_FALSE(area_.alive);
    }
    area_.buriedCollectible = nullptr;
}

TEST_F(zSniffTest, TheDigIsOfferedByARevealedSpotInReachOnlyWhileTheAreaLives) {
    zVyrnContextActionManager& context = p_.actionManager.contextManager;
    context.SceneSetup();
    human_.SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true); // the dig is taken by its button
    struct Case {
        const char* name;
        xVec3 spot;
        buriedObjectStatus status;
        bool alive, offered;
    };
    // The third value is the squared distance limit: 1.5, 0.75, 0.75 gives 2.25 + 0.5625 + 0.5625
    // = 3.375, and a spot exactly that far away is already out of reach.
    const Case cases[] = {
        {"revealed, near", {0, 0, 1}, buried_revealed, true, true},
        {"revealed, exactly 3.375 squared away", {1.5f, 0.75f, 0.75f}, buried_revealed, true, false},
        {"hidden", {0, 0, 1}, buried_hidden, true, false},
        {"area off", {0, 0, 1}, buried_revealed, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spots here are not marked real, so a decoy earns the offer just as well and the
        // prompt does not give it away.
        Spots({SniffSpot(c.spot.x, c.spot.y, c.spot.z, c.status)});
        area_.alive = c.alive;
        context.CollectionBegin();
        area_.ContextCheckForActivity(&p_);
        ASSERT_EQ(context.actionPoolTotal, c.offered ? 1 : 0);
        if (!c.offered) continue;
        EXPECT_EQ(context.actionPool[0].actionType, eContextKind_Activity);
        EXPECT_EQ(context.actionPool[0].uniqueActionId, 21);
        // The dig's offer names no interaction, in contrast to the sniff's offer, which carries
        // the area.
        EXPECT_EQ(context.actionPool[0].vyrnInteraction, nullptr);
    }
    context.SceneExit();
}

TEST_F(zSniffTest, TheSniffIsOfferedToTheIdleDogInTheAreaAndLinksIt) {
    zVyrnContextActionManager& context = p_.actionManager.contextManager;
    context.SceneSetup();
    p_.sniffSet = nullptr;
    context.CollectionBegin();
    p_.actionManager.currentAction = sniff_;
    area_.ContextCheckForPresence(&p_);
    EXPECT_EQ(context.actionPoolTotal, 0) << "not while sniffing already";
    // Being in the area while already sniffing turns the icon on but makes no offer; the offer to
    // the idle dog further down turns it off again.
    EXPECT_TRUE(area_.iconEnabled);
    p_.actionManager.currentAction = p_.actionManager.GetAction(0);
    ASSERT_NE(p_.actionManager.currentAction, nullptr);
    area_.ContextCheckForPresence(&p_);
    ASSERT_EQ(context.actionPoolTotal, 1);
    EXPECT_EQ(context.actionPool[0].uniqueActionId, 20);
    EXPECT_EQ(context.actionPool[0].vyrnInteraction, &area_);
    EXPECT_EQ(p_.sniffSet, &area_);
    EXPECT_FALSE(area_.iconEnabled);
    // Outside the area, or ballooning down, no offer.
    p_.sniffSet = nullptr;
    // The pool is cleared once for both refusals, so the total of 0 at the end covers the two
    // calls together.
    context.CollectionBegin();
    // The box is 20 wide around the origin and ends at x 10, so 30 is well outside.
    frame_.mat.pos = {30.0f, 0.0f, 0.0f};
    area_.ContextCheckForPresence(&p_);
    frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    // The dog is back inside the area by now, which leaves the negative balloon time as the only
    // reason to refuse.
    p_.balloonTimeLeft = -1.0f;
    area_.ContextCheckForPresence(&p_);
    EXPECT_EQ(context.actionPoolTotal, 0);
    EXPECT_EQ(p_.sniffSet, nullptr);
    p_.balloonTimeLeft = 0.0f;
    p_.actionManager.currentAction = nullptr;
    context.SceneExit();
}

TEST_F(zSniffTest, TheAreasEventsSwitchItBuryAndRevealTheObjectAndResetChoosesTheRealSpotAgain) {
    Spots({SniffSpot(0, 0, 1, buried_showing, true, 1.0f)});
    // The area keeps its own handler in this test, so the events really act on it.
    auto send = [this](uint32_t event) { area_.eventFunc(nullptr, &area_, event, nullptr); };
    send(0x2F6B24D5); // deactivate
    EXPECT_FALSE(area_.alive);
    send(0x12428240); // activate
    EXPECT_TRUE(area_.alive);
    send(0xFBDFFE1A); // reveal
    EXPECT_TRUE(prop_.IsVisible());
    EXPECT_EQ(spots_[0].exposureTime, 1.0f);
    send(0x7F7919ED); // bury
    EXPECT_FALSE(prop_.IsVisible());
    // Burying also ends the exposure at once, where a spot that merely leaves the cone counts down
    // to 0.
    EXPECT_EQ(spots_[0].exposureTime, 0.0f);

    // A list of one makes that spot real; the reset puts every spot back before its first step.
    spots_[0].real = false;
    area_.alive = false;
    send(0xA8B93047); // "Reset"
    EXPECT_TRUE(area_.alive);
    EXPECT_TRUE(spots_[0].real);
    EXPECT_EQ(spots_[0].status, buried_firstReveal);
    EXPECT_EQ(spots_[0].exposureTime, 0.01f);
    xVec3 next{};
    EXPECT_FALSE(area_.GetNextObjectPos(next)) << "not before the first step";
    // One step takes the spot out of its first state. That is enough for it to be found; it need
    // not have been revealed by a sniff.
    area_.TimeStep(0.1f);
    EXPECT_TRUE(area_.GetNextObjectPos(next));

    // Without a buried object the reset switches the area off.
    area_.buriedObject = nullptr;
    send(0xA8B93047);
    EXPECT_FALSE(area_.alive);
}

class zSniffRecordTest : public SceneObjectTest {};

TEST_F(zSniffRecordTest, AnAreaWhoseObjectIsMissingStaysOffAndASpotListPastTheBlobsEndIsRefused) {
    auto area = [](uint64_t id, uint32_t count) {
        TestRecord r;
        r.id = id;
        r.type = "Snifflist";
        std::ostringstream before;
        // Icon offset, alive, trigger, kind 1, object, reveal effect, exposure 2, package, the spots.
        before << "f32 0 0 0\n  u8 1\n  pad 3\n  u64 0\n  u8 1\n  pad 7\n  u64 22937 0\n  f32 2\n  pad 4\n  u64 0\n  u32 " << count << "\n  ptr spots"
               << id;
        r.before = before.str();
        // The table always holds two ids, so a count of 2 fits and 100000 runs past the end.
        r.tail = "label spots" + std::to_string(id) + "\n  u64 1 2";
        return r;
    };
    // The object id 22937 written in the record is 0x5999, and neither of the two areas loaded
    // here carries it.
    ASSERT_TRUE(LoadRecords({area(0x5400, 2), area(0x5401, 100000)}));
    EXPECT_EQ(Find(0x5401), nullptr);
    auto* sniff = Find<zSniff>(0x5400);
    ASSERT_NE(sniff, nullptr);
    EXPECT_EQ(sniff->GetType(), 17);
    EXPECT_EQ(sniff->GetContextID(), 20);
    EXPECT_EQ(sniff->asset->exposure.Get(), 2.0f);
    EXPECT_EQ(sniff->asset->ItemList.count.Get(), 2u);
    sniff->Setup();
    EXPECT_FALSE(sniff->alive);
    // The record still lists two spots, as checked above, but after Setup the area holds none.
    // Code that needs the spots must go by objectCount and not by the record.
    EXPECT_EQ(sniff->objectCount, 0u);
    // The record's trigger id is 0, so the area has no trigger, and without one even the origin
    // counts as outside.
    EXPECT_FALSE(sniff->inBox({0, 0, 0}));
}

} // namespace
