// The fainted action, driven frame by frame on an old man whose table holds a plain idle that can
// faint, the game-level fall, the fainted action and a swim stand-in: the balloon respawn after a
// bottomless drop and its float down, the respawn requests, the party-down fade, the floating
// test the companion asks, and the water volume's animations for the faint states.
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSwim.h"
#include "Engine/Game/zVYRNPlayerActionFainted.h"
#include "Engine/Game/zVYRNPlayerActionFall.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "zVYRNPlayerTestSupport.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Standing in "Idle01", from which the fainted action's own test decides.
class FaintRigIdle : public zVYRNPlayerAction {
public:
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) override {
        AddActionTransition(table, fromState, "Idle01", nullptr, check, callback, priority, blendTime, flags, userFlags);
    }
    uint32_t GetID() override { return zCommonActionID::Idle; }
    void AddStates(xAnimTable* table) override {
        NewState(table, "Idle01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    void AddActionTransitions(xAnimTable* table) override { manager->AddStandardTransitionsTo(zVYRNActionID::Fainted, table, "Idle*"); }
    void Reset() override {
        xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
        if (play && play->Table) xAnimPlaySetState(&play->Single[0], xAnimTableGetState(play->Table, "Idle01"), 0.0f);
        manager->SetCurrentAction(this);
    }
};

// Owns the swim's first state, which the floating states lead into in water.
class FaintRigSwim : public zVYRNPlayerAction {
public:
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return zVYRNActionID::Swim; }
    void AddStates(xAnimTable* table) override {
        NewState(table, "SwimBegin01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    void AddActionTransitions(xAnimTable*) override {}
};

// A water volume that gives one character a package.
class FaintRigWater : public zSwim {
public:
    zAnimPackage* GetAnimPackage(ePlayerName name) override { return name == owner ? package : nullptr; }
    ePlayerName owner = PLAYER_OSRIC;
    zAnimPackage* package = nullptr;
};

class zVYRNPlayerActionFaintedTest : public VYRNPlayerTest {
protected:
    static constexpr float kDt = 0.125f; // floats down 0.625 a frame at 5 units a second

    void SetUp() override {
        VYRNPlayerTest::SetUp();
        savedFade_ = sceneFade;
        sceneFade = SceneFade{};
        savedEverDie_ = zPlayer::inventory.EverDieInLevel;
        zPlayer::inventory.EverDieInLevel = false;
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        p_.eName = PLAYER_OSRIC;
        p_.InitCombat();
        p_.SetMaximumHitPoints(6.0f);
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
        M().Init(zVYRNActionID::Count);
        for (zPlayerAction* a : std::initializer_list<zPlayerAction*>{&idle_, &fall_, &swim_, &fainted_}) M().Add(&p_, a);
        FillWithIdOnlyActions(M(), &p_, zVYRNActionID::Count, placeholders_);
        BuildActionAnimation(M(), 32, file_, pool_, model_, table_, anim_);
        M().Setup();
        M().Reset();
        // Two safe places on record, the newest last.
        p_.lastGoodPos[1] = {3.0f, 0.0f, 4.0f};
        p_.lastGoodPos[2] = {5.0f, 0.0f, 6.0f};
        p_.lastGoodPosStored = 2;
        frame_.mat.pos = {-1.0f, 0.0f, -2.0f};
        ground_ = 0;
        // Every cluster of the fainted players' group is out: the player floats down without one
        // unless a test gives one back.
        zBalloonGenerator::Destroy();
        while (zBalloonGenerator::GetInstance()->ActivateNextAvailable(nullptr, {0.0f, 0.0f, 0.0f}, 1.0f, 1)) {
        }
    }
    void TearDown() override {
        zBalloonGenerator::Destroy();
        M().Exit();
        sceneFade = savedFade_;
        zPlayer::inventory.EverDieInLevel = savedEverDie_;
        xRumble::Manager::Get()->Reset(); // the kill rumbles
        VYRNPlayerTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }

    zPlayerActionManager& M() { return p_.actionManager; }
    const char* Playing() { return anim_->Single[0].State ? anim_->Single[0].State->Name : ""; }

    /// One frame: the current action's begin step, the ground the test reports, the animation's
    /// choice and time step, the move and the update. No proxy feeds the velocity back.
    void Frame(float dt = kDt) {
        BeginAnimateAndMove(anim_, ground_, dt);
        M().Update(dt);
    }
    /// Frames until the named state plays; false when it has not after `limit` frames.
    bool FramesUntil(const char* state, int limit, int* taken = nullptr) {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (std::strcmp(Playing(), state) == 0) {
                if (taken) *taken = i;
                return true;
            }
        }
        return false;
    }
    /// The kill of a bottomless drop, with health left.
    void Drop() {
        p_.SetCurrentHitPoints(5.0f);
        p_.currentHitType = eHitType_InfiniteFall;
    }

    uint32_t ground_ = 0;

    FaintRigIdle idle_;
    zPlayerFallVYRN fall_;
    FaintRigSwim swim_;
    zPlayerFainted fainted_;
    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
    xAnimTable* table_ = nullptr;
    xAnimFile file_{};
    xMemPool pool_{};
    xAnimPlay* anim_ = nullptr;
    SceneFade savedFade_;
    bool savedEverDie_ = false;
};

TEST_F(zVYRNPlayerActionFaintedTest, ABottomlessDropLiftsThePlayerTenAboveItsPreviousSafePlaceAndItFloatsDownTenUnits) {
    Drop();
    Frame();
    ASSERT_STREQ(Playing(), "FaintIn01");
    EXPECT_EQ(M().GetCurrentActionID(), 0x21u);
    EXPECT_EQ(p_.playStats.timesDefeated, 1);
    EXPECT_TRUE(p_.zPlayerFlags & 0x8000u);
    Frame();
    ASSERT_STREQ(Playing(), "FaintBalloon01");
    // The safe place one step back, 10 higher; this frame already floated 0.625 of it.
    EXPECT_FLOAT_EQ(fainted_.newMat.pos.x, 3.0f);
    EXPECT_FLOAT_EQ(fainted_.newMat.pos.y, 10.0f);
    EXPECT_FLOAT_EQ(fainted_.newMat.pos.z, 4.0f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.y, 9.375f);
    EXPECT_FLOAT_EQ(p_.balloonFallHeight, 9.375f);
    EXPECT_FLOAT_EQ(frame_.vel.y, -5.0f);
    EXPECT_EQ(p_.currentHitType, eHitType_None);
    EXPECT_EQ(p_.balloon, nullptr) << "no cluster is free: the player floats down without one";
    EXPECT_EQ(p_.trigLastFramePos.x, zPlayer::kTrigUnset);
    EXPECT_TRUE(fainted_.IsBalloonFalling());
    EXPECT_EQ(zVYRNPlayer::playerHP, 5.0f);

    int frames = 0;
    ASSERT_TRUE(FramesUntil("FaintBalloonLand01", 40, &frames));
    EXPECT_EQ(frames, 16) << "ten units at five a second, after the first 0.625";
    EXPECT_FLOAT_EQ(frame_.vel.y, -9.8f) << "the landing drops the player onto the ground";
    EXPECT_FALSE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
    // The cluster is let go to rise from above the old man's left shoulder.
    EXPECT_TRUE(p_.balloonRise);
    EXPECT_EQ(p_.balloonTimeLeft, 5.0f);
    EXPECT_FLOAT_EQ(p_.balloonPos.x, 3.0f - 0.2f);
    EXPECT_FLOAT_EQ(p_.balloonPos.y, 2.0f);
    EXPECT_FLOAT_EQ(p_.balloonPos.z, 4.0f);
    ASSERT_TRUE(FramesUntil("Idle01", 12));
    EXPECT_EQ(M().GetCurrentActionID(), 0u);
}

TEST_F(zVYRNPlayerActionFaintedTest, WithAClusterFreeThePlayerFloatsOnTheFirstOfItsGroupForTenSeconds) {
    zBalloonGenerator* generator = zBalloonGenerator::GetInstance();
    generator->DeactivateBalloon(&generator->balloons[12]);
    Drop();
    Frame();
    Frame();
    ASSERT_STREQ(Playing(), "FaintBalloon01");
    zBalloonCluster* b = p_.balloon;
    ASSERT_EQ(b, &generator->balloons[12]);
    EXPECT_EQ(b->lifeSpan, 10.0f);
    EXPECT_EQ(b->cord.numNodes, 2);
}

TEST_F(zVYRNPlayerActionFaintedTest, GroundUnderTheFeetEndsTheFloatEarly) {
    for (int floated : {1, 4, 9}) {
        M().Reset();
        Drop();
        ground_ = 0;
        Frame();
        Frame();
        ASSERT_STREQ(Playing(), "FaintBalloon01") << floated;
        for (int i = 1; i < floated; ++i) Frame();
        ASSERT_STREQ(Playing(), "FaintBalloon01") << floated;
        ground_ = kGroundBits;
        Frame();
        EXPECT_STREQ(Playing(), "FaintBalloonLand01") << floated;
        EXPECT_GT(p_.balloonFallHeight, 0.0f) << floated;
        ground_ = 0;
    }
}

TEST_F(zVYRNPlayerActionFaintedTest, StoppedInTheAirOffAnyFloorObjectThePlayerDropsOffTheBalloon) {
    Drop();
    Frame();
    Frame();
    ASSERT_STREQ(Playing(), "FaintBalloon01");
    frame_.vel.y = 0.0f; // held up by something that is no floor
    xAnimPlayChooseTransition(anim_);
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(M().GetCurrentActionID(), 0u);
    EXPECT_EQ(M().prevActionID, 0x21u);
    EXPECT_TRUE(p_.balloonRise) << "the balloon is let go";
    EXPECT_EQ(p_.balloonTimeLeft, 5.0f);
    EXPECT_FLOAT_EQ(p_.balloonPos.y, frame_.mat.pos.y + 2.0f);
}

TEST_F(zVYRNPlayerActionFaintedTest, RespawnRequestsPlaceThePlayerByTheirMode) {
    TestVYRNPlayer summoner;
    summoner.lastGoodPos[0] = {7.0f, 1.0f, 8.0f};
    summoner.lastGoodPosStored = 0;
    summoner.summon = &p_;
    globals.players.playerArray[1] = &summoner;
    globals.players.numPlayers = 2;
    struct Case {
        float request;
        xVec3 at;
        float fallHeight, vy;
    };
    // -1: 10 above the summoner's newest safe place; -2 and -3: where it stands, -3 without a fall.
    const Case cases[] = {{-1.0f, {7.0f, 11.0f, 8.0f}, 10.0f, -5.0f}, {-2.0f, {-1.0f, 0.0f, -2.0f}, 0.0f, -5.0f}, {-3.0f, {-1.0f, 0.0f, -2.0f}, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        M().Reset();
        frame_.mat.pos = {-1.0f, 0.0f, -2.0f};
        p_.flags &= ~kEntVisible;
        p_.balloonTimeLeft = c.request;
        Frame();
        ASSERT_STREQ(Playing(), "FaintIn01") << c.request;
        // The respawn itself, without the frame's move.
        p_.zPlayerFlags = (p_.zPlayerFlags & ~kGroundBits) | ground_;
        xAnimPlayChooseTransition(anim_);
        ASSERT_STREQ(Playing(), "FaintBalloon01") << c.request;
        EXPECT_FLOAT_EQ(frame_.mat.pos.x, c.at.x) << c.request;
        EXPECT_FLOAT_EQ(frame_.mat.pos.y, c.at.y) << c.request;
        EXPECT_FLOAT_EQ(frame_.mat.pos.z, c.at.z) << c.request;
        EXPECT_EQ(p_.balloonFallHeight, c.fallHeight) << c.request;
        EXPECT_EQ(frame_.vel.y, c.vy) << c.request;
        EXPECT_TRUE(p_.IsVisible()) << "a request shows the player";
        p_.balloonTimeLeft = 0.0f;
    }
    // Standing still off any floor object, the player may drop off the balloon at once; with no
    // height to float down the landing, tried first, takes it there, and the idle follows the landing.
    EXPECT_TRUE(zPlayerFainted::anFallOffBalloonCheck(nullptr, &anim_->Single[0], nullptr));
    xAnimPlayChooseTransition(anim_);
    EXPECT_STREQ(Playing(), "FaintBalloonLand01");
    EXPECT_TRUE(p_.balloonRise);
    EXPECT_EQ(p_.balloonTimeLeft, 5.0f);
    EXPECT_TRUE(FramesUntil("Idle01", 12));
    EXPECT_EQ(M().prevActionID, 0x21u);
    globals.players.playerArray[1] = nullptr;
}

TEST_F(zVYRNPlayerActionFaintedTest, WithoutARequestOrAFallTheFaintLiesStillAndShowsThePlayer) {
    p_.SetCurrentHitPoints(0.0f);
    Frame();
    ASSERT_STREQ(Playing(), "FaintIn01");
    p_.flags &= ~kEntVisible;
    ASSERT_TRUE(FramesUntil("Faint01", 12));
    EXPECT_TRUE(p_.IsVisible());
    EXPECT_TRUE(fainted_.calledReveal);
    EXPECT_FALSE(fainted_.IsBalloonFalling());
    EXPECT_EQ(p_.balloonFallHeight, 0.0f);
}

TEST_F(zVYRNPlayerActionFaintedTest, WithThePartyDownTheFadeStartsOnceThreeSecondsAfterTheFaint) {
    zScaleform movie;
    sceneFade.movie = &movie;
    p_.SetCurrentHitPoints(0.0f);
    // The faint's own frame counts: 24 updates of 1/8 s are 3 s, the 25th is past them.
    for (int i = 1; i <= 24; ++i) Frame();
    EXPECT_EQ(sceneFade.state, SceneFade::kIdle);
    EXPECT_TRUE(zPlayer::inventory.EverDieInLevel);
    EXPECT_STREQ(Playing(), "Faint01");
    Frame();
    EXPECT_EQ(sceneFade.state, SceneFade::kFadingOut);
    EXPECT_EQ(sceneFade.fadeOutCB, &zPlayerFainted::_PlayersDeadSceneResetCB);
    const float left = fainted_.resetTimer;
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(fainted_.resetTimer, left) << "nothing counts while the fade runs";
    EXPECT_EQ(sceneFade.fadeOutCB, &zPlayerFainted::_PlayersDeadSceneResetCB);
    EXPECT_EQ(p_.balloon, nullptr);
    EXPECT_STREQ(Playing(), "Faint01");
    sceneFade.movie = nullptr;
}

TEST_F(zVYRNPlayerActionFaintedTest, InWaterTheFloatLeadsIntoTheSwim) {
    FaintRigWater water;
    Drop();
    Frame();
    Frame();
    ASSERT_STREQ(Playing(), "FaintBalloon01");
    // The rig's player is no old man: as one it would be steered in the water as him.
    p_.eName = PLAYER_JORY;
    p_.bodyOfWater = &water;
    Frame();
    EXPECT_STREQ(Playing(), "SwimBegin01");
    EXPECT_EQ(M().GetCurrentActionID(), 0x1Eu);
    p_.bodyOfWater = nullptr;
}

TEST_F(zVYRNPlayerActionFaintedTest, StatesAndTransitionsAreTheFaintsOwn) {
    struct StateCase {
        const char* name;
        uint32_t endMode, userFlags;
    };
    const StateCase states[] = {
        {"FaintIn01", 0x20, 0x20}, {"Faint01", 0x10, 0x20}, {"FaintBalloon01", 0x10, 0x10020}, {"FaintBalloonLand01", 0x20, 0x10020}};
    for (const StateCase& c : states) {
        const xAnimState* s = xAnimTableGetState(table_, c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->Flags & AnimState_EndMask, c.endMode) << c.name;
        EXPECT_EQ(s->UserFlags, c.userFlags) << c.name;
        EXPECT_EQ(s->BeforeEnterCB, &zFaintBE) << c.name;
        EXPECT_EQ(s->CallbackData, &fainted_) << c.name;
    }
    using F = zPlayerFainted;
    struct TransitionCase {
        const char* from;
        const char* to;
        bool isDefault;
        xAnimTransitionCB entry, callback;
    };
    const xAnimTransitionCB change = &zPlayerAction::ActionChange;
    const TransitionCase transitions[] = {
        {"Idle01", "FaintIn01", false, F::anFaintCheck, change},
        {"FaintIn01", "FaintBalloon01", false, F::anBalloonRespawnCheck, nullptr},
        {"FaintBalloon01", "FaintBalloonLand01", false, F::anLandCheck, F::anBalloonCB},
        {"FaintIn01", "Faint01", true, nullptr, F::anRevealCB},
        {"FaintBalloon01", "Idle01", false, F::anFallOffBalloonCheck, F::anBalloonExternalCB},
        {"FaintBalloonLand01", "FallIdle01", true, F::anFallOffBalloonCheck, change},
        {"FaintBalloonLand01", "Idle01", true, nullptr, change},
        {"FaintBalloon01", "SwimBegin01", false, F::anSwimCheck, change},
        {"FaintBalloonLand01", "SwimBegin01", false, F::anSwimCheck, change},
    };
    for (const TransitionCase& c : transitions) {
        const xAnimState* source = xAnimTableGetState(table_, c.from);
        const xAnimState* dest = xAnimTableGetState(table_, c.to);
        ASSERT_TRUE(source && dest) << c.from << " " << c.to;
        bool matched = false;
        for (const xAnimTransitionList* l = c.isDefault ? source->Default : source->List; l; l = l->Next) {
            const xAnimTransition* t = l->T;
            matched = matched || (t->Dest == dest && t->EntryConditional == c.entry && t->Callback == c.callback && t->Priority == 1000 &&
                                  std::fabs(1.0f / t->BlendRecip - 0.15f) < 1e-6f);
        }
        EXPECT_TRUE(matched) << c.from << " -> " << c.to;
    }
}

TEST_F(zVYRNPlayerActionFaintedTest, ALetGoClusterRisesForItsTimeAndGoesBackOnceThePlayerIsNoLongerFainted) {
    zBalloonCluster cluster;
    p_.balloon = &cluster;
    p_.balloonRise = true;
    p_.balloonTimeLeft = 0.25f;
    p_.balloonHeightMod = 0.0f;
    p_.balloonPos = {1.0f, 2.0f, 3.0f};
    M().SetCurrentAction(&fainted_);
    p_.DefaultUpdate(kDt);
    EXPECT_EQ(p_.balloonTimeLeft, 0.125f);
    EXPECT_EQ(cluster.position.y, 3.0f) << "8 units a second";
    p_.DefaultUpdate(kDt);
    p_.DefaultUpdate(kDt);
    EXPECT_EQ(p_.balloon, &cluster) << "kept while the player is fainted";
    EXPECT_EQ(cluster.position.y, 4.0f) << "its time is up: it rises no more";
    fainted_.newMat.pos.y = 12.5f;
    EXPECT_EQ(p_.GetLastGoodY(), 2.5f) << "the ground is the respawn height below the pick-up";
    M().SetCurrentAction(&idle_);
    p_.DefaultUpdate(kDt);
    EXPECT_EQ(p_.balloon, nullptr);
    EXPECT_EQ(p_.balloonTimeLeft, 0.0f);
}

// An animation record of a duration and joint count, as the animation files read them.
std::vector<unsigned char> FaintAnimBlob(float duration, uint16_t joints) {
    RecordBytes r;
    r.F(duration).F(30.0f).U32(0).F(0.0f).F(0.0f).Zero(4).U64(0x7E1).U64(0x7E2);
    r.U16(joints).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0);
    return r.b;
}

TEST_F(zVYRNPlayerActionFaintedTest, AWaterVolumesPackageGivesTheFaintStatesTheirAnimation) {
    std::vector<unsigned char> own = FaintAnimBlob(1.0f, 2), left = FaintAnimBlob(2.0f, 3), middle = FaintAnimBlob(3.0f, 4);
    void* cells[] = {own.data()};
    xAnimFile* file = xAnimFileNewBilinear(cells, "FaintIn01", 0, 0, nullptr, 1, 1, 1, nullptr);
    ASSERT_NE(file, nullptr);
    xAnimState state{};
    state.ID = xStrHash("FaintIn01");
    state.Data = file;
    // The package's record: one item of three variations for the old man.
    auto* record = static_cast<Zozu::AnimPackage*>(
        xMemAlloc(Memory::GlobalHeapMain, sizeof(Zozu::AnimPackage) + sizeof(Zozu::AnimPackage::Item), 0, eMemMgrTag_Anim));
    ASSERT_NE(record, nullptr);
    auto* item = reinterpret_cast<Zozu::AnimPackage::Item*>(record + 1);
    item->kind = 1;
    record->ItemList.count = 1;
    record->ItemList.data.Set(reinterpret_cast<unsigned char*>(item));
    AnimEntry entry{state.ID, PLAYER_OSRIC, middle.data(), left.data(), nullptr};
    zAnimPackage package;
    package.asset = record;
    package.entries = &entry;
    FaintRigWater water;
    water.package = &package;
    auto* object = static_cast<xEffectAttachIntf*>(static_cast<zPlayer*>(&p_));

    zFaintBE(nullptr, &state, object);
    EXPECT_EQ(file->RawData[0], own.data()) << "out of water the state keeps its animation";
    p_.bodyOfWater = &water;
    water.owner = PLAYER_JORY;
    zFaintBE(nullptr, &state, object);
    EXPECT_EQ(file->RawData[0], own.data()) << "a package for another character changes nothing";
    water.owner = PLAYER_OSRIC;
    zFaintBE(nullptr, &state, object);
    EXPECT_EQ(file->RawData[0], left.data()) << "the package's first variation";
    EXPECT_FLOAT_EQ(file->Duration, 2.0f);
    p_.bodyOfWater = nullptr;
    package.asset = nullptr;
    package.entries = nullptr;
}

} // namespace
