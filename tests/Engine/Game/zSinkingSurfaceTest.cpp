// Sinking surfaces: the record's values through the loading road (the level from a direction
// marker, a missing level object, a trigger table past the blob's end), the events, the presence
// offer that links a character standing in a trigger, and the drowning of every linked character
// deeper than the death depth.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zSinkingSurface.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "SceneObjectTestSupport.h"
#include "zSlopeTestSupport.h"

#include <vector>

namespace {

// kSinkSurface and the id after it are used for surfaces and kSinkMarker for the marker that gives
// the level. No record in these tests carries kSinkMissing, so a surface that names it as its
// level object has nothing to find.
constexpr uint64_t kSinkSurface = 0x5300, kSinkMarker = 0x5310, kSinkMissing = 0x5999;

// The record: its trigger table (`count` long, whatever the ids listed), can jump, jump speed 4 for
// 0.3 s, the level from `levelFrom` of `surfaceType`, sinking 0.5, wading 3 down to 1, alive, the
// death type and depth, no animation packages.
TestRecord SinkingRecord(uint64_t id, uint32_t count, const std::string& triggerIds, int surfaceType, uint64_t levelFrom, int deathType,
                         float depth) {
    // The record is put together in two parts: `before` holds the fixed fields, and `tail` holds
    // the table that the ptr field points at through its label. The label carries the record's id,
    // so two surfaces in one blob do not share a label.
    TestRecord r;
    r.id = id;
    r.type = "SinkingSurface";
    std::ostringstream before;
    // The fields stand in the record's own order, with pad bytes after the single bytes so that
    // the next wider value falls on its boundary: `u8 1` and `pad 3` fill four bytes before the
    // two floats, and the two bytes of alive and death type take `pad 2`. A field added or moved
    // here shifts every value after it.
    before << "u32 " << count << "\n  ptr trig" << id << "\n  u8 1\n  pad 3\n  f32 4 0.3\n  u8 " << surfaceType << "\n  pad 3\n  u64 " << levelFrom
           << "\n  f32 0.5 3 1\n  u8 1 " << deathType << "\n  pad 2\n  f32 " << depth << "\n  pad 4\n  u64 0 0 0 0";
    r.before = before.str();
    // The table holds just the ids passed in, and nothing ties their number to `count`. That lets
    // a caller claim 100000 entries over a single id.
    r.tail = "label trig" + std::to_string(id) + "\n  u64 " + triggerIds;
    return r;
}

/// A character who records the hits he takes.
class SinkingWader : public zVYRNPlayer {
public:
    SinkingWader(ePlayerName name, float height, float y) : height_(height) {
        // The character stands at height y through a frame he owns himself, so no scene or model
        // has to be loaded for him.
        eName = name;
        place_.mat.pos = {0.0f, y, 0.0f};
        frame = &place_;
    }
    // place_ is destroyed before the base class destructor runs, so the pointer to it is dropped
    // first.
    ~SinkingWader() override { frame = nullptr; }
    float GetCapsuleHeight() override { return height_; }
    // An arbitrary but recognisable total: the drowning hit is later expected to carry exactly 7
    // as its damage.
    float GetMaximumHitPoints() override { return 7.0f; }
    // The hit is only noted and takes nothing from the character, so a second Update can drown the
    // same character again. Nothing else is set here, which means that a changed currentHitType
    // must come from the surface.
    bool Damage(const zCombatDamageInfo& info) override {
        hits.push_back(info);
        return true;
    }
    std::vector<zCombatDamageInfo> hits;

private:
    float height_;
    xEntFrame place_{};
};

class zSinkingSurfaceTest : public SceneObjectTest {
protected:
    void TearDown() override {
        globals.players = {};
        SceneObjectTest::TearDown();
    }
};

TEST_F(zSinkingSurfaceTest, ASurfaceTakesItsValuesAndItsLevelFromItsRecordAndItsDirectionMarker) {
    ASSERT_TRUE(LoadRecords({{kSinkMarker, "Direction", 1, "f32 3 -2.5 9 0 0 0", "", {}, ""},
                             SinkingRecord(kSinkSurface, 2, "24576 24577", 1, kSinkMarker, 1, 1.75f),
                             SinkingRecord(kSinkSurface + 1, 0, "0", 0, kSinkMissing, 0, 0.0f)}));
    // The marker is set up before the surface, so its position is in place when the surface's own
    // Setup takes the level from it.
    Find<zDirection>(kSinkMarker)->Setup();
    auto* surface = Find<zSinkingSurface>(kSinkSurface);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetType(), 32);
    EXPECT_EQ(surface->GetContextID(), 32);
    surface->Setup();
    ASSERT_EQ(surface->triggerCount, 2u);
    // The ids 24576 and 24577 belong to no record in this scene. The table still gets its two
    // entries, so code that walks triggers up to triggerCount has to expect null ones.
    EXPECT_EQ(surface->triggers[0], nullptr) << "no trigger object of that id";
    EXPECT_TRUE(surface->Alive);
    EXPECT_TRUE(surface->canJump);
    EXPECT_EQ(surface->jumpSpeed, 4.0f);
    EXPECT_EQ(surface->jumpTimerMax, 0.3f);
    EXPECT_EQ(surface->sinkingSpeed, 0.5f);
    EXPECT_EQ(surface->surfaceSpeed, 3.0f);
    EXPECT_EQ(surface->submergedSpeed, 1.0f);
    EXPECT_TRUE(surface->hasSurfaceLevelSet);
    // Only the height of the marker counts: from its position 3, -2.5, 9 the level is -2.5.
    EXPECT_EQ(surface->surfaceYValue, -2.5f);
    // Death type 1 selects the stated depth, here 1.75; type 0, as in the second record, selects
    // the character's own height.
    EXPECT_FALSE(surface->deathUseCharHeight);
    EXPECT_EQ(surface->deathDepth, 1.75f);

    auto* levelless = Find<zSinkingSurface>(kSinkSurface + 1);
    ASSERT_NE(levelless, nullptr);
    // The value is set before Setup to something the record does not contain, so the check below
    // can tell a level left alone from one overwritten with zero.
    levelless->surfaceYValue = 6.0f;
    levelless->Setup();
    EXPECT_FALSE(levelless->hasSurfaceLevelSet);
    EXPECT_EQ(levelless->surfaceYValue, 6.0f) << "a missing level object leaves the level as it was";
    EXPECT_TRUE(levelless->deathUseCharHeight);
    // The count decides, not the data behind the pointer: this record's tail still holds one id,
    // but a count of 0 makes no table.
    EXPECT_EQ(levelless->triggers, nullptr);
}

TEST_F(zSinkingSurfaceTest, ATriggerTablePastTheBlobsEndIsRefused) {
    // Loading as a whole succeeds while the one record is turned down. The claimed 100000 ids of 8
    // bytes would need 800000 bytes, and the blob ends after the first.
    ASSERT_TRUE(LoadRecords({SinkingRecord(kSinkSurface, 100000, "1", 0, 0, 0, 0.0f)}));
    EXPECT_EQ(Find(kSinkSurface), nullptr);
}

TEST_F(zSinkingSurfaceTest, TheSinkingEventsSwitchItAndResetAndTheRecordAgainRestoreIt) {
    ASSERT_TRUE(LoadRecords({SinkingRecord(kSinkSurface, 1, "0", 1, kSinkMissing, 1, 2.0f)}));
    auto* surface = Find<zSinkingSurface>(kSinkSurface);
    ASSERT_NE(surface, nullptr);
    surface->Setup();
    // The events go through the surface's own handler, with neither a sender nor parameters.
    auto send = [surface](uint32_t event) { surface->eventFunc(nullptr, surface, event, nullptr); };
    send(0x6B7D3FA2); // sinking off
    EXPECT_FALSE(surface->Alive);
    send(0x821FD9F9); // sinking on
    EXPECT_TRUE(surface->Alive);
    send(0x6B7D3FA2);
    send(0xA8B93047); // "Reset"
    EXPECT_TRUE(surface->Alive);
    // 9 is written over the loaded speed by hand, so the 0.5 found after the event can only have
    // come from the record.
    surface->sinkingSpeed = 9.0f;
    send(0x389E01C0); // the record again
    EXPECT_EQ(surface->sinkingSpeed, 0.5f);
    EXPECT_EQ(surface->triggerCount, 1u);
}

class zSinkingSurfacePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The play tests load no scene. They fill the record and the surface by hand, and
        // baseFlags 1 is the enabled state that one case below takes away again. The surface sees
        // that later change, so it consults the record and not a copy of the flag made in Init.
        record_.base.baseFlags = 1;
        record_.Alive = 1;
        surface_.Init(&record_);
        surface_.Alive = true;
        // The table is the fixture's own array instead of one made by Setup, which is not called
        // here.
        surface_.triggers = triggers_;
        surface_.triggerCount = 1;
        surface_.hasSurfaceLevelSet = true;
        surface_.surfaceYValue = 0.0f;
        surface_.deathUseCharHeight = true;
    }
    void TearDown() override { globals.players = {}; }

    Zozu::zSinkingSurfaceAsset record_{};
    // The box is 20 on each side around the origin and so reaches 10 each way: a character at z 0
    // is inside and one at z 30 is outside.
    SlopeBoxTrigger box_{{0, 0, 0}, {20, 20, 20}};
    xEnt* triggers_[1] = {&box_};
    zSinkingSurface surface_;
};

TEST_F(zSinkingSurfacePlayTest, ACharacterInATriggerIsLinkedAndOfferedTheSinkingOnceAndNeverWhileSwitchedOff) {
    SinkingWader dog(PLAYER_BOSK, 1.0f, 0.0f);
    xMemInitAllocList();
    dog.actionManager.Init(0x28);
    zVyrnContextActionManager& context = dog.actionManager.contextManager;
    context.SceneSetup();
    struct Case {
        const char* name;
        bool enabled, alive, cheat, inside;
        bool linked;
    };
    // The first row is the one that links; every other row differs from it in a single input, so a
    // failure names the condition that is not respected.
    const Case cases[] = {
        {"in a trigger", true, true, false, true, true},
        {"outside every trigger", true, true, false, false, false},
        {"record not enabled", false, true, false, true, false},
        {"switched off", true, false, false, true, false},
        {"flying the cheat", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record_.base.baseFlags = c.enabled ? 1 : 0;
        surface_.Alive = c.alive;
        dog.cheatMode = c.cheat;
        dog.frame->mat.pos = c.inside ? xVec3{0, 0, 0} : xVec3{0, 0, 30};
        // The link and the pool are cleared for each row. A link left by the first row would hold
        // back any later offer and make the refusals below prove nothing.
        dog.sinkingSurface = nullptr;
        context.CollectionBegin();
        surface_.ContextCheckForPresence(&dog);
        EXPECT_EQ(dog.sinkingSurface, c.linked ? &surface_ : nullptr);
        ASSERT_EQ(context.actionPoolTotal, c.linked ? 1 : 0);
        if (!c.linked) continue;
        EXPECT_EQ(context.actionPool[0].actionType, eContextKind_Presence);
        EXPECT_EQ(context.actionPool[0].uniqueActionId, 32);
        EXPECT_EQ(context.actionPool[0].volumeType, 0);
        EXPECT_EQ(context.actionPool[0].vyrnInteraction, &surface_);
    }
    // With every candidate taken the character is still linked: the sinking action enters on the link.
    record_.base.baseFlags = 1;
    surface_.Alive = true;
    dog.cheatMode = false;
    dog.frame->mat.pos = {0, 0, 0};
    dog.sinkingSurface = nullptr;
    context.CollectionBegin();
    // The pool is made to look full without filling it, so the offer has no room while the link
    // must still be made.
    context.actionPoolTotal = zVyrnContextActionManager::kPoolSize;
    surface_.ContextCheckForPresence(&dog);
    EXPECT_EQ(dog.sinkingSurface, &surface_);

    // Already linked (to this or another surface): no second offer.
    zSinkingSurface other;
    dog.sinkingSurface = &other;
    context.CollectionBegin();
    surface_.ContextCheckForPresence(&dog);
    EXPECT_EQ(dog.sinkingSurface, &other);
    EXPECT_EQ(context.actionPoolTotal, 0);
    // `other` is destroyed before `dog`, so the link to it is removed while both still exist.
    dog.sinkingSurface = nullptr;
    context.SceneExit();
}

TEST_F(zSinkingSurfacePlayTest, EveryLinkedCharacterDeeperThanHisOwnHeightDrownsWithHisFullHitPoints) {
    // The old man is 1.8 tall, the bird 0.6: 1.0 below the level drowns only the bird.
    SinkingWader osric(PLAYER_OSRIC, 1.8f, -1.0f), bird(PLAYER_QUIB, 0.6f, -1.0f), boy(PLAYER_JORY, 0.6f, -5.0f), dog(PLAYER_BOSK, 0.6f, -0.5f);
    zSinkingSurface elsewhere; // the boy sinks in another surface; he is measured against this one
    // The depth is the level 0 minus the character's y: 1.0 for osric and bird, 5.0 for the boy,
    // 0.5 for the dog. Against their heights of 1.8, 0.6, 0.6 and 0.6, only bird and boy are too
    // deep.
    osric.sinkingSurface = bird.sinkingSurface = dog.sinkingSurface = &surface_;
    boy.sinkingSurface = &elsewhere;
    globals.players = {{&osric, &bird, &boy, &dog}, 4};
    surface_.Update(0.1f);
    EXPECT_TRUE(osric.hits.empty());
    EXPECT_TRUE(dog.hits.empty()) << "0.5 below is not deeper than 0.6";
    ASSERT_EQ(bird.hits.size(), 1u);
    ASSERT_EQ(boy.hits.size(), 1u);
    const zCombatDamageInfo& hit = bird.hits[0];
    EXPECT_EQ(hit.flags, 0u);
    EXPECT_EQ(hit.from, &surface_);
    EXPECT_EQ(hit.damage, 7.0f);
    EXPECT_EQ(hit.source, 7);
    EXPECT_EQ(hit.target, 6);
    EXPECT_EQ(bird.currentHitType, 4);
    EXPECT_EQ(osric.currentHitType, eHitType_None);

    // A stated depth measures everybody alike; an unlinked character is never tested.
    surface_.SetDeathDepth(1, 0.9f);
    bird.hits.clear();
    boy.sinkingSurface = nullptr;
    boy.hits.clear();
    surface_.Update(0.1f);
    EXPECT_EQ(osric.hits.size(), 1u);
    EXPECT_EQ(bird.hits.size(), 1u);
    EXPECT_TRUE(boy.hits.empty());
    osric.sinkingSurface = bird.sinkingSurface = dog.sinkingSurface = nullptr;
}

TEST_F(zSinkingSurfacePlayTest, ASurfaceWithoutALevelDrownsNobody) {
    // At 50 below, this character would drown by any measure used here, so the missing level alone
    // must spare him.
    SinkingWader bird(PLAYER_QUIB, 0.6f, -50.0f);
    bird.sinkingSurface = &surface_;
    globals.players = {{&bird}, 1};
    surface_.hasSurfaceLevelSet = false;
    surface_.Update(0.1f);
    EXPECT_TRUE(bird.hits.empty());
    bird.sinkingSurface = nullptr;
}

} // namespace
