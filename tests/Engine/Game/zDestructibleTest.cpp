// Destructibles: states by damage percentage, the hit filters, rubble, the destroy sequence and the
// records that cannot be used.
#include "Engine/Game/zDestructible.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Platform/Host/Harness.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs destructibles from generated text records through their whole life: registration, hits,
// state changes, destruction and reset. Hits go in through zDestructible_EventCB, which adds up
// damage, picks the state from its percentage of the hit points and sends events back to the
// entity. The entity's callback logs those in gDestructibleReceived, so tests can compare what was
// sent with the destructible's own fields. Make must come before a hit, and a second Make in the
// same test needs the old destructible and both record handles removed first.
constexpr uint64_t kDestructibleRecord = 0x500;
constexpr uint64_t kRubbleModel = 0x600;
constexpr uint64_t kSwitchEffectBase = 0x700;

/// One state: its threshold and model (0 for none); its switch effect is kSwitchEffectBase + index.
struct TestState {
    uint32_t threshold;
    uint64_t model;
};

// Writes the record as blob text, with the state count taken from the vector and the states placed
// behind a label that the header points to. The sound pointers share one zero word under `silent`.
std::string DestructibleRecord(uint32_t hitPoints, uint32_t filter, uint32_t excluded, const std::vector<TestState>& states) {
    std::ostringstream d;
    d << "blob " << kDestructibleRecord << " Destructible\n  u64 " << kDestructibleRecord << "\n  type Destructible\n  u16 0\n  u16 1\n";
    d << "  u32 " << hitPoints << " " << filter << " " << excluded << " 0\n  u32 " << states.size() << "\n  ptr states\n";
    d << "  u64 0\n  u8 0 0 0 0\n  ptr silent\n  u32 0\n  pad 4\n  label states\n";
    for (size_t i = 0; i < states.size(); ++i) {
        d << "  u32 " << states[i].threshold << " 0\n  u64 " << states[i].model << " 0 0 " << kSwitchEffectBase + i << "\n";
        for (int s = 0; s < 3; ++s) d << "  u8 0 0 0 0\n  ptr silent\n  u32 0\n";
        d << "  pad 4\n";
    }
    d << "  label silent\n  u32 0\n";
    return d.str();
}

// A model reference whose model instance names prototype 0x601.
const char* const kRubbleModelReference = R"(
blob 0x600 UIDModelReference
  u32 0 0
  pad 8
  u64 0x601 0
  u32 0 0 0 0
  pad 32
  f32 0 0 0
  pad 4
)";

struct Received {
    unsigned int event;
    bool sentByDestructible;
};
// Global because the callback is a free function without access to the fixture; SetUp empties it
// so that events do not carry over between tests.
std::vector<Received> gDestructibleReceived;

// Only logs: it changes nothing on the entity, so hiding or switching off collision shows up here
// as an event and not as a changed entity.
void Record(xBase*, xBase*, unsigned int event, Zozu::EventAny* params) {
    // A re-sent "Hit" says so in its hit record; the other re-sent events in their first byte.
    bool own = false;
    // With null parameters `own` stays false, and Got then does not count the event.
    if (params && event == kEventDestructibleHit) own = static_cast<const Zozu::EventActionHit*>(params)->SentByDestructable != 0;
    else if (params) own = *reinterpret_cast<const uint8_t*>(params) != 0;
    gDestructibleReceived.push_back({event, own});
}

class zDestructibleTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        pools_.Open();
        gDestructibleReceived.clear();
        // The entity's asset is a view onto these raw bytes, so clearing them makes each asset
        // field zero until a test sets it.
        std::memset(record_, 0, sizeof record_);
        ent_.asset = reinterpret_cast<Zozu::xEntAsset*>(record_);
        ent_.id = 0x1234;
        ent_.baseFlags = kBaseEnabled | kBaseIsEntity;
        ent_.eventFunc = Record;
        for (FXSpawnTestTemplate& effect : effects_) effect.Register();
        // The inventory is static and destruction raises a counter in it, so it is saved here and
        // put back in TearDown.
        savedInventory_ = zPlayer::inventory;
    }
    void TearDown() override {
        // Also runs after tests in which no destructible was made, so the call has to accept a
        // null `dest_`.
        zDestructible_SceneExit(dest_, &ent_);
        pools_.Close();
        for (FXSpawnTestTemplate& effect : effects_) effect.Unregister();
        zPlayer::inventory = savedInventory_;
        // Traces are a setting of the shared harness; without this, the hazard trace that one test
        // turns on would leak into later tests.
        Host::GetHarness().SetTraces(0);
        RenderResourceTest::TearDown();
    }

    // A failed assertion in here leaves only this helper, not the calling test, which then goes on
    // with whatever `dest_` holds.
    void Make(uint32_t hitPoints, uint32_t filter, uint32_t excluded, const std::vector<TestState>& states) {
        ASSERT_TRUE(Register(kRubbleModelReference));
        ASSERT_TRUE(Register(DestructibleRecord(hitPoints, filter, excluded, states)));
        zDestructible_Init(kDestructibleRecord, dest_, &ent_, 0);
        ASSERT_NE(dest_, nullptr);
        zDestructible_RegisterFX(dest_);
    }

    // The zeroed hit record leaves SentByDestructable at 0, marking the hit as coming from
    // outside. It goes straight to the destructible's callback, so a hit in the log is one the
    // destructible sent on.
    void Hit(float damage, int source) {
        Zozu::EventActionHit hit{};
        hit.damage = damage;
        hit.hitSource = static_cast<uint32_t>(source);
        zDestructible_EventCB(&ent_, nullptr, dest_, kEventDestructibleHit, &hit);
    }

    // Looks only for events marked as the destructible's own.
    bool Got(unsigned int event) const {
        for (const auto& r : gDestructibleReceived)
            if (r.event == event && r.sentByDestructible) return true;
        return false;
    }

    alignas(16) unsigned char record_[512];
    zEntSimpleObj ent_;
    zDestructible* dest_ = nullptr;
    FXSpawnTestPools pools_;
    // One template for each state index from 0 to 3, registered under the uid that
    // DestructibleRecord gives that state. Records with fewer states leave the later ones free for
    // other use.
    FXSpawnTestTemplate effects_[4] = {FXSpawnTestTemplate{kSwitchEffectBase}, FXSpawnTestTemplate{kSwitchEffectBase + 1},
                                       FXSpawnTestTemplate{kSwitchEffectBase + 2}, FXSpawnTestTemplate{kSwitchEffectBase + 3}};
    zPlayerInventory savedInventory_;
};

TEST_F(zDestructibleTest, HitsOfTenFortyFiveAndFiftyReachEveryStateAndLeaveRubble) {
    Make(100, kDestructibleAnyHit, 0, {{0, 0}, {50, 0}, {100, kRubbleModel}});
    // With 100 hit points, damage equals percent: 10 stays in state 0, 55 passes 50 and enters
    // state 1, and 105 passes 100 and enters the rubble state.
    const int steps[][2] = {{10, 0}, {45, 1}, {50, 2}};
    for (const auto& step : steps) {
        Hit(static_cast<float>(step[0]), eHitSourceEXPLOSION);
        EXPECT_EQ(dest_->currentStateNum, step[1]) << "after a hit of " << step[0];
    }
    // The total is not capped at the hit points.
    EXPECT_EQ(dest_->currentDamageTotal, 105u);
    EXPECT_FALSE(dest_->active);
    EXPECT_TRUE(dest_->swapModel) << "the rubble model is asked for";
    ASSERT_NE(dest_->modelInstanceSwap, nullptr);
    EXPECT_EQ(dest_->modelInstanceSwap->modelPrototypeID.Get(), 0x601u);
    EXPECT_TRUE(Got(kEventDestructibleDestroy));
    EXPECT_FALSE(Got(kEventDestructibleHide)) << "rubble stays visible";
    EXPECT_FALSE(Got(kEventDestructibleCollisionOff)) << "rubble keeps colliding";
    EXPECT_TRUE(ent_.IsEnabled()) << "rubble is not disabled";
}

TEST_F(zDestructibleTest, OneHitOfEightyPassesThroughThreeStatesEachWithItsEffect) {
    Make(100, kDestructibleAnyHit, 0, {{0, 0}, {30, 0}, {60, 0}});
    // The trace goes to standard output, hence the capture around the hit; it shows the order of
    // the states, which the final state number alone cannot.
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Hazard));
    testing::internal::CaptureStdout();
    Hit(80, eHitSourceEXPLOSION);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(dest_->currentStateNum, 2);
    EXPECT_EQ(dest_->currentDamageTotal, 80u);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 3) << "three switch effects";
    EXPECT_TRUE(dest_->active) << "80 percent destroys nothing";
    EXPECT_FALSE(Got(kEventDestructibleDestroy));
    // 80 percent passes 0, 30 and 60, and the states are entered one after another rather than
    // jumping to the last. The id in each line is the entity's.
    EXPECT_EQ(out, "hazard 0x0000000000001234 state 0\nhazard 0x0000000000001234 state 1\nhazard 0x0000000000001234 state 2\n");
}

TEST_F(zDestructibleTest, AHitWithoutDamageDestroysAtOnce) {
    Make(100, kDestructibleAnyHit, 0, {{0, 0}, {50, 0}});
    Hit(0, eHitSourceEXPLOSION);
    EXPECT_FALSE(dest_->active);
    // Zero damage is charged as the full hit points, so the total is 100 and not 0.
    EXPECT_EQ(dest_->currentDamageTotal, 100u);
}

TEST_F(zDestructibleTest, AHitWithoutParametersCountsOnlyWhenEveryKindCounts) {
    for (uint32_t filter : {kDestructibleAnyHit, 0x4u}) {
        SCOPED_TRACE(filter);
        // Make registers the same two uids on every pass, so the previous destructible and its
        // handles must go first. On the first pass there is nothing yet: `dest_` is null and no
        // handle is found.
        zDestructible_SceneExit(dest_, &ent_);
        dest_ = nullptr;
        for (uint64_t uid : {kDestructibleRecord, kRubbleModel})
            if (World::EntityHandleBase* h = H(uid)) Mgr().RemoveHandle(h);
        Make(100, filter, 0, {{0, 0}});
        zDestructible_EventCB(&ent_, nullptr, dest_, kEventDestructibleHit, nullptr);
        // Without parameters there is no source to match against 0x4, so that filter ignores the
        // hit. The any-hit filter accepts it, and it destroys outright.
        EXPECT_EQ(dest_->active, filter != kDestructibleAnyHit);
    }
}

TEST_F(zDestructibleTest, FiltersAdmitAndExcludeByHitKind) {
    struct Case {
        uint32_t filter, excluded;
        int source;
        bool counts;
    };
    // An explosion is kind 0x4 and a projectile kind 0x40000. Filter 0x2 with 0x4 excluded
    // therefore refuses the explosion but takes the projectile, although the projectile's own bit
    // is not in the filter.
    const Case cases[] = {
        {0x4, 0, eHitSourceEXPLOSION, true},
        {0x4, 0, 27 /* spin attack */, false},
        {0x2, 0x4, eHitSourceEXPLOSION, false},
        {0x2, 0x4, eHitSourcePROJECTILE, true},
        {0x40000, 0, eHitSourcePROJECTILE, true},
        {0x20000, 0, eHitSourceDART_GUN, true},
        {0x4, 0, eHitSourceTK_PROJECTILE_NPC_BOMB_EXPLOSION, true},
        {0x2, 0x2, eHitSourceGENERAL, true}, // a kind-0x2 hit is never excluded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " excluded " << c.excluded << " source " << c.source);
        zDestructible_SceneExit(dest_, &ent_);
        for (uint64_t uid : {kDestructibleRecord, kRubbleModel})
            if (World::EntityHandleBase* h = H(uid)) Mgr().RemoveHandle(h);
        Make(100, c.filter, c.excluded, {{0, 0}, {50, 0}});
        Hit(10, c.source);
        // Ten of 100 points destroys nothing, so the total alone tells whether the hit was
        // admitted.
        EXPECT_EQ(dest_->currentDamageTotal, c.counts ? 10u : 0u);
    }
}

TEST_F(zDestructibleTest, AFilteredHitStillPlaysTheCurrentStatesHitEffect) {
    Make(100, 0x4, 0, {{0, 0}});
    Hit(10, eHitSourceEXPLOSION);
    // Counted after the first hit, which has already entered state 0 and played its switch effect,
    // so the next increase can only be the hit effect.
    const int lent = zFXScriptSpawnPtMgr::LentCount();
    dest_->states[0].hitFX = effects_[3].get();
    // Source 27 does not pass filter 0x4: the effect plays, but the damage stays at 10.
    Hit(10, 27);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), lent + 1);
    EXPECT_EQ(dest_->currentDamageTotal, 10u);
}

TEST_F(zDestructibleTest, ALastHundredStateWithoutModelActsAsNinetyNineAndDestroysCompletely) {
    Make(100, kDestructibleAnyHit, 0, {{0, 0}, {100, 0}});
    // With no model to show as rubble, the threshold of 100 is lowered by one when the record is
    // read. Destruction then hides and disables the entity instead of leaving it standing.
    EXPECT_EQ(dest_->states[1].percent, 99u);
    Hit(100, eHitSourceEXPLOSION);
    EXPECT_FALSE(dest_->active);
    EXPECT_TRUE(Got(kEventDestructibleCollisionOff));
    EXPECT_TRUE(Got(kEventDestructibleHide));
    EXPECT_TRUE(Got(kEventDestructibleDestroy));
    EXPECT_FALSE(ent_.IsEnabled()) << "disabled";
}

TEST_F(zDestructibleTest, DestroyLeavesTheAutoTargetListAndCountsTheAchievement) {
    reinterpret_cast<Zozu::xEntAsset*>(record_)->Targettable = 1;
    // The list is global and holds plain pointers, so it starts empty here and is emptied again at
    // the end, before `other` and the entity go away.
    numAutotargetObjects = 0;
    xBase other;
    RegisterAutotargetObject(&ent_, AutotargetObject::ENTITY);
    RegisterAutotargetObject(&other, AutotargetObject::ENTITY);
    const int16_t before = zPlayer::inventory.DestroyDestructible;
    Make(10, kDestructibleAnyHit, 0, {{0, 0}});
    Hit(10, eHitSourceEXPLOSION);
    EXPECT_EQ(numAutotargetObjects, 1u);
    EXPECT_EQ(autotargetObjects[0].object, &other) << "the last entry takes its place";
    EXPECT_EQ(zPlayer::inventory.DestroyDestructible, before + 1);
    numAutotargetObjects = 0;
}

TEST_F(zDestructibleTest, HitsAfterDestructionAreIgnoredAndDisableTheEntity) {
    // The rubble model matters: it keeps the entity enabled after the first hit, so that the
    // second hit can be seen to disable it.
    Make(10, kDestructibleAnyHit, 0, {{0, 0}, {100, kRubbleModel}});
    Hit(10, eHitSourceEXPLOSION);
    ASSERT_FALSE(dest_->active);
    ASSERT_TRUE(ent_.IsEnabled());
    // The total stays at 10, since an inactive destructible adds no damage.
    Hit(10, eHitSourceEXPLOSION);
    EXPECT_FALSE(ent_.IsEnabled());
    EXPECT_EQ(dest_->currentDamageTotal, 10u);
}

TEST_F(zDestructibleTest, ADisabledEntityIsEnabledForTheResentHitOnly) {
    Make(100, kDestructibleAnyHit, 0, {{0, 0}});
    ent_.baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    Hit(10, eHitSourceEXPLOSION);
    bool resent = false;
    for (const auto& r : gDestructibleReceived) resent = resent || (r.event == kEventDestructibleHit && r.sentByDestructible);
    EXPECT_TRUE(resent);
    // The entity was enabled just long enough to receive the hit, and the flag is then put back as
    // it was.
    EXPECT_FALSE(ent_.IsEnabled());
}

TEST_F(zDestructibleTest, NegativeDamageCountsAsNone) {
    Make(100, kDestructibleAnyHit, 0, {{0, 0}, {50, 0}});
    // Unlike a damage of exactly zero, which destroys at once, a negative one adds nothing and
    // leaves the destructible active.
    Hit(-40, eHitSourceEXPLOSION);
    EXPECT_EQ(dest_->currentDamageTotal, 0u);
    EXPECT_TRUE(dest_->active);
}

TEST_F(zDestructibleTest, ResetReturnsToIntact) {
    Make(100, kDestructibleAnyHit, 0, {{0, 0}, {100, kRubbleModel}});
    Hit(100, eHitSourceEXPLOSION);
    zDestructible_Reset(dest_, &ent_);
    EXPECT_TRUE(dest_->active);
    // -1 means that no state has been entered, so the next hit enters state 0 again.
    EXPECT_EQ(dest_->currentStateNum, -1);
    EXPECT_EQ(dest_->currentDamageTotal, 0u);
    EXPECT_FALSE(dest_->swapModel);
    EXPECT_FALSE(dest_->didSwapModel);
    EXPECT_EQ(dest_->playerFilter, 15u);
}

TEST_F(zDestructibleTest, UnusableRecordsMakeNoDestructible) {
    ClearCaptured();
    zDestructible_Init(0x999, dest_, &ent_, 0);
    EXPECT_EQ(dest_, nullptr) << "a uid that names nothing";
    ASSERT_TRUE(Register(kRubbleModelReference));
    zDestructible_Init(kRubbleModel, dest_, &ent_, 0);
    EXPECT_EQ(dest_, nullptr) << "a record of another type";
    EXPECT_NE(Captured().find("no loaded destructible record"), std::string::npos);
    // A state count that runs past the blob.
    std::string record = DestructibleRecord(100, kDestructibleAnyHit, 0, {{0, 0}});
    // Replaces the eight characters of the count line, found by the pointer line after it, so the
    // record claims nine states while only one is laid out.
    record.replace(record.find("  u32 1\n  ptr states"), 8, "  u32 9\n");
    // Registration may already refuse such a record, which is just as good; only if it gets
    // through does Init have to reject it.
    if (Register(record)) {
        zDestructible_Init(kDestructibleRecord, dest_, &ent_, 0);
        EXPECT_EQ(dest_, nullptr) << "states outside the blob";
    }
}

TEST_F(zDestructibleTest, ASimpleObjectPassesItsEventsOnAndActsOnTheDestructiblesOwn) {
    Make(10, kDestructibleAnyHit, 0, {{0, 0}});
    ent_.destructible = dest_;
    // The simple object's real callback replaces the logging one, so the destructible's events now
    // act on the entity.
    ent_.eventFunc = zEntSimpleObjEventCB;
    ent_.flags |= kEntVisible;
    // Visibility and collision are switched on first; otherwise the checks for hidden and
    // collision off would prove nothing.
    ent_.collType = 2;
    Zozu::EventActionHit hit{};
    hit.damage = 10.0f;
    hit.hitSource = eHitSourceEXPLOSION;
    zEntEvent(nullptr, kEventDestructibleHit, &ent_, kEventDestructibleHit, &hit, FE_NO);
    EXPECT_FALSE(dest_->active);
    // The re-sent hit comes back through this same callback, and counting it would make the total
    // 20.
    EXPECT_EQ(dest_->currentDamageTotal, 10u) << "the re-sent hit did not count again";
    EXPECT_FALSE(ent_.IsVisible()) << "hidden";
    EXPECT_EQ(ent_.collType, 0) << "collision off";
    EXPECT_FALSE(ent_.IsEnabled()) << "disabled";
    // TearDown releases the destructible while the entity still exists, so the link is cut first.
    ent_.destructible = nullptr;
}

TEST_F(zDestructibleTest, HitSourcesMapToTheirBits) {
    // These bits are what a record's filter and excluded masks are made of. Source 44 shares 0x2
    // with the general source, so the mapping is not one to one.
    const std::pair<int, uint32_t> cases[] = {{eHitSourceEVENT, 0x1},          {eHitSourceEXPLOSION, 0x4},  {eHitSourceDOT, 0x1000},
                                              {eHitSourceCAVE_WORM, 0x10000},  {eHitSourceDART_GUN, 0x20000}, {eHitSourcePROJECTILE, 0x40000},
                                              {35, 0x8000000},                 {eHitSourceGENERAL, 0x2},    {44, 0x2}};
    for (const auto& [source, bit] : cases) EXPECT_EQ(TranslateHitSource(source), bit) << "source " << source;
}

} // namespace
