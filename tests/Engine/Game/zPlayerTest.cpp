/*
 * Checks the player's own bookkeeping without a running game: reset, nearest-player search,
 * checkpoints, outside pushes, model parameters, timers and the kill combo. Most tests build
 * players on the stack, set fields to telling values, call a method or two and read the fields
 * back. A player only points at its frame, pad, asset and parameter block, so the test keeps those
 * alive while it uses them. The player list and the current scene are global, and the fixture puts
 * them back after each test. Reports are checked through the captured log.
 */
#include "Engine/Game/zPlayer.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zLetterbox.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "TestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class zPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        globals.players = zPlayerContainer{};
        savedScene_ = globals.sceneCur;
    }
    // The globals are restored before the base tear-down. The reset test leaves the current scene
    // pointing at a loop local that no longer exists, so this must not be dropped.
    void TearDown() override {
        globals.players = zPlayerContainer{};
        globals.sceneCur = savedScene_;
        EngineTest::TearDown();
    }
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    /// An AI pad that remembers whether its game type is off.
    struct GameTypePad : zPlayerInputAI {
        // Only the game type changes the flag; the other pad types leave it as it was. It is a
        // plain switch and not a count, so one enable undoes any number of disables.
        void DisablePadType(PadType type) override { gameTypeOff = gameTypeOff || type == zPlayerInputNS::PADTYPE_GAME; }
        void EnablePadType(PadType type) override { gameTypeOff = gameTypeOff && type != zPlayerInputNS::PADTYPE_GAME; }
        bool gameTypeOff = false;
    };

    zScene* savedScene_ = nullptr;
    GameTypePad pad_;
};

// The two results depend on different inputs. The marker time follows the slot: 2 seconds for slot
// 0, none for the others. The held controls follow the scene: 0x2 in the menu scene, 0 elsewhere.
// The cases cross the two so that neither can stand in for the other.
TEST_F(zPlayerTest, ResetGivesTheFirstPlayerTwoSecondsOfMarkerAndHoldsControlsAndThePadsGameTypeInTheMenuScene) {
    struct Case {
        int slot;
        uint32_t scene;
        float activeTimer;
        uint32_t controlOff;
    };
        const uint32_t ju01 = zSceneIdOf("JU01"), mnus = zSceneIdOf("MNUS");
    const Case cases[] = {{0, ju01, 2.0f, 0}, {1, ju01, 0.0f, 0}, {3, ju01, 0.0f, 0}, {0, mnus, 2.0f, 0x2}, {2, mnus, 0.0f, 0x2}};
    for (const Case& c : cases) {
        zScene scene;
        scene.sceneID = c.scene;
        globals.sceneCur = &scene;
        zPlayer p;
        p.pad = &pad_;
        p.playerIndex = c.slot;
        // The reset must carry this place into the whole position buffer and the floor position,
        // so a value other than 0 is used.
        p.position[0] = 4.0f;
        p.bufferFrameRate = 0.5f;
        // From here the fields are filled with values the reset must replace, so that a default
        // cannot pass by accident. This bit has to go in both kinds of scene: the outcome is
        // exactly 0 or 0x2, not a mixture.
        p.controlOff = 0x100;
        p.cheatMode = p.hidden = true;
        p.zPlayerFlags = kPlayerFlagResetClear | kPlayerFlagGroundSupport;
        p.accumulatedExternalVelocity = {1.0f, 2.0f, 3.0f};
        p.predictCurrVel = 9.0f;
        // Starts switched off, so the ordinary scenes show that the reset switches the game type
        // on again and does not merely leave it alone.
        pad_.gameTypeOff = true;
        zScaleform bars;
        bars.Play();
        zLetterbox::letterbox_ref = &bars;
        p.Reset();
        const std::string where = "scene " + std::to_string(c.scene) + " slot " + std::to_string(c.slot);
        EXPECT_EQ(p.activeTimer, c.activeTimer) << where;
        EXPECT_EQ(p.controlOff, c.controlOff) << where;
        EXPECT_EQ(pad_.gameTypeOff, c.controlOff != 0) << where;
        EXPECT_FALSE(bars.moviePlaying) << where << ": the letterbox goes at once";
        // The global points at this pass's local movie, so it is cleared before the movie goes out
        // of scope.
        zLetterbox::letterbox_ref = nullptr;
        EXPECT_FLOAT_EQ(p.bufferFrameRate, 1.0f / 30.0f) << where;
        // Compared as a whole: the two flags set above are gone, and visible and floor-ready are
        // the only ones on.
        EXPECT_EQ(p.zPlayerFlags, kPlayerFlagVisible | kPlayerFlagFloorReady) << where;
        EXPECT_FALSE(p.cheatMode || p.hidden) << where;
        EXPECT_EQ(p.predictCurrVel, 0.0f);
        EXPECT_EQ(p.predictCurrDir.y, 1.0f);
        EXPECT_EQ(p.trigLastFramePos.x, 1e38f) << "the trigger sweep starts unset";
        EXPECT_EQ(p.accumulatedExternalVelocity.x, 0.0f);
        for (const xVec3& at : p.positionBuffer) EXPECT_EQ(at.x, 4.0f) << where;
        EXPECT_EQ(p.floor_pos.x, 4.0f);
        EXPECT_EQ(p.update, &zPlayerUpdate);
        EXPECT_EQ(p.move, &zPlayerMove);
    }
    EXPECT_EQ(Captured().find("has no pad"), std::string::npos);
}

// Three resets run without a pad. The first comes before any pad has an owner and stays silent.
// The next two come after another player owns one, and together they give a single report.
TEST_F(zPlayerTest, AResetWithoutAPadIsReportedOnceAndTheRestOfTheResetHappens) {
    zPlayer p;
    p.playerIndex = 1;
    p.controlOff = 0x4;
    p.Reset();
    EXPECT_EQ(Captured().find("has no pad"), std::string::npos) << "no pad is handed out yet";
    // Once the pad manager hands out pads, the player left without one says so.
    zPlayerInputPadMgr* manager = zPlayerInputNS::GetPadManager();
    zPlayer other;
    // One owned pad is enough to count as pads having been handed out.
    manager->humanPads[0].owner = &other;
    p.Reset();
    p.Reset();
    // The manager is shared and the other player is a local, so the owner is taken back before the
    // test ends.
    manager->humanPads[0].owner = nullptr;
    EXPECT_EQ(p.controlOff, 0u);
    EXPECT_EQ(Count(Captured(), "zPlayer: player 1 has no pad at its reset"), 1u);
}

// The limit is a squared distance and is inclusive. Both a and b lie at 1 from the origin: a limit
// of 1 still finds one of them, 0.99 finds nobody, and the tie goes to b in the later slot.
TEST_F(zPlayerTest, GetClosestTakesTheNearestLivingPlayerWithinTheDistanceAndTiesGoToTheLaterSlot) {
    zPlayer a, b, c;
    a.position[0] = 1.0f;  // 1 from the origin
    b.position[0] = -1.0f; // 1 from the origin
    c.position[2] = 3.0f;  // 9 squared
    globals.players = {{&a, &b, &c}, 3};
    struct Case {
        float maxDistSq;
        const zPlayer* expected;
    };
    for (const Case& k : {Case{100.0f, &b}, Case{1.0f, &b}, Case{0.99f, nullptr}}) EXPECT_EQ(zPlayer::GetClosest({0, 0, 0}, k.maxDistSq), k.expected) << k.maxDistSq;
    // From z 2.5, c is 0.25 away squared, while a and b are 1 + 6.25 = 7.25 away.
    EXPECT_EQ(zPlayer::GetClosest({0, 0, 2.5f}, 100.0f), &c);
    // All three pointers stay in the array but the count is 1, so the farther a wins over c.
    globals.players = {{&a, &b, &c}, 1};
    EXPECT_EQ(zPlayer::GetClosest({0, 0, 2.5f}, 100.0f), &a) << "only the listed players count";
}

// The frame begins at (9, 9, 9), so each coordinate read back must come from the stored
// checkpoint. Loading also marks the player as standing on the ground, with the floor at the
// checkpoint's height.
TEST_F(zPlayerTest, ACheckpointPutsThePlayerOnItsGroundAtItsPlaceAndHeading) {
    zPlayer p;
    xEntFrame frame{};
    p.frame = &frame;
    frame.mat.pos = {9.0f, 9.0f, 9.0f};
    p.StoreCheckPoint({{1.0f, 2.0f, 3.0f}, 1.5707964f});
    p.LoadCheckPoint();
    EXPECT_EQ(frame.mat.pos.x, 1.0f);
    EXPECT_EQ(frame.mat.pos.z, 3.0f);
    // The end of an update takes the movement as the matrix minus the previous one, so equal
    // matrices keep the jump to the checkpoint from counting as movement.
    EXPECT_EQ(frame.oldmat.pos.y, 2.0f) << "the previous frame matrix is the new one";
    // A quarter turn about the vertical axis: the heading (at) points along +x.
    EXPECT_NEAR(frame.mat.at.x, 1.0f, 1e-6f);
    EXPECT_NEAR(frame.mat.at.z, 0.0f, 1e-6f);
    EXPECT_NEAR(frame.mat.up.y, 1.0f, 1e-6f);
    EXPECT_TRUE(p.zPlayerFlags & kPlayerFlagGroundSupport);
    EXPECT_EQ(p.floor_pos.y, 2.0f);
    EXPECT_EQ(p.position[2], 3.0f);
    // The plain form leaves the proxy alone and so has nothing to report about a missing one.
    EXPECT_EQ(Captured().find("character proxy"), std::string::npos);

    // The B form moves the proxy too; without one it says so.
    p.LoadCheckPointB({5.0f, 6.0f, 7.0f}, 0.0f);
    // The frame is moved even though the proxy is missing. With a heading of 0 the player faces
    // +z.
    EXPECT_EQ(frame.mat.pos.x, 5.0f);
    EXPECT_NEAR(frame.mat.at.z, 1.0f, 1e-6f);
    EXPECT_NE(Captured().find("has no character proxy to move to its checkpoint"), std::string::npos);
}

TEST_F(zPlayerTest, ACheckpointAndAResetTurnTheRotationRecordAboutTheVerticalSoLaterTurnsStayUpright) {
    // A quarter turn towards -x, then a turn to face +x: both rotate about the vertical, so the
    // heading stays a unit vector in the ground plane (a rotation record left with the entity reset's
    // Euler angles (0, 0, 0) as its axis would shrink the heading instead of turning it).
    zPlayer p;
    xEntFrame frame{};
    p.frame = &frame;
    p.StoreCheckPoint({{1.0f, 0.0f, 1.0f}, -1.5707964f});
    p.LoadCheckPoint();
    // The record has to agree with the matrix, because later turns start from the record and the
    // matrix is then rebuilt from it.
    EXPECT_EQ(frame.rot.axis.y, 1.0f);
    EXPECT_FLOAT_EQ(frame.rot.angle, -1.5707964f);
    const xVec3 east{1.0f, 0.0f, 0.0f};
    xEntTurnToFace(&p, &east, 1.0f, 0.5f);
    xEntMotionToMatrix(&p, &frame);
    // The squared x and z parts of the heading add up to 1 only if the turn kept both its length
    // and its level.
    EXPECT_NEAR(frame.mat.at.x * frame.mat.at.x + frame.mat.at.z * frame.mat.at.z, 1.0f, 1e-5f);
    EXPECT_NEAR(frame.mat.at.y, 0.0f, 1e-6f);
    EXPECT_NEAR(frame.mat.pos.x, 1.0f, 1e-6f) << "turning leaves the place";

    Zozu::xEntAsset asset{};
    // The first orientation value is the turn about the vertical: a quarter turn makes the player
    // face +x after the reset.
    asset.Orientation[0] = 1.5707964f;
    p.asset = &asset;
    p.Reset();
    EXPECT_EQ(frame.rot.axis.y, 1.0f);
    EXPECT_FLOAT_EQ(frame.rot.angle, 1.5707964f);
    EXPECT_NEAR(frame.mat.at.x, 1.0f, 1e-6f);
}

// Weight 2 halves whatever is given as a force or an impulse. Along x the velocity is 1 + 2 / 2 =
// 2. Along y the acceleration is 10 + 20 / 2 = 20, which over half a second gives 10. Along z the
// 3 goes in unchanged.
TEST_F(zPlayerTest, AccumulatedInfluencesReachTheFrameVelocityAndOnlyTheMomentumlessOneStays) {
    zPlayer p;
    xEntFrame frame{};
    p.frame = &frame;
    p.pWeight = 2.0f;
    p.ImpartVelocity({1.0f, 0.0f, 0.0f});
    p.ImpartImpulse({2.0f, 0.0f, 0.0f});      // 1 of velocity
    p.ImpartAcceleration({0.0f, 10.0f, 0.0f});
    p.ImpartForce({0.0f, 20.0f, 0.0f});       // 10 of acceleration
    p.ImpartMomentumlessVelocity({0.0f, 0.0f, 3.0f});
    p.ApplyAccumulatedExternalVelocity();
    p.ApplyAccumulatedExternalAcceleration(0.5f);
    p.ApplyAccumulatedExternalMomentumlessVelocity();
    EXPECT_FLOAT_EQ(frame.vel.x, 2.0f);
    EXPECT_FLOAT_EQ(frame.vel.y, 10.0f);
    EXPECT_FLOAT_EQ(frame.vel.z, 3.0f);
    EXPECT_EQ(p.accumulatedExternalVelocity.x, 0.0f);
    EXPECT_EQ(p.accumulatedExternalAcceleration.y, 0.0f);
    EXPECT_EQ(p.accumulatedExternalMomentumlessVelocity.z, 3.0f) << "it lasts until cleared";
    // Applying the first two kinds empties them, but this one is added again on each call, 3 + 3 =
    // 6, until it is cleared explicitly.
    p.ApplyAccumulatedExternalMomentumlessVelocity();
    EXPECT_FLOAT_EQ(frame.vel.z, 6.0f);
    p.ClearMomentumlessVelocity();
    EXPECT_EQ(p.accumulatedExternalMomentumlessVelocity.z, 0.0f);
    // Filled with ones, so the zero read back was written by the call.
    xVec3 proxyVel{1.0f, 1.0f, 1.0f};
    p.GetCharacterProxyLinearVel(&proxyVel);
    EXPECT_EQ(proxyVel.x, 0.0f) << "zero without a proxy";
}

// Forces and impulses are divided by the weight, so zero and negative weights are refused and
// nothing is accumulated. Each of the two refusals is reported once per player: the new player in
// the second pass reports again.
TEST_F(zPlayerTest, AWeightlessPlayerTakesNoForceOrImpulseAndSaysSoOnceEach) {
    for (float weight : {0.0f, -1.0f}) {
        // Drops the first pass's messages, which would otherwise make the counts 2.
        ClearCaptured();
        zPlayer p;
        p.pWeight = weight;
        for (int i = 0; i < 3; ++i) {
            p.ImpartForce({1.0f, 1.0f, 1.0f});
            p.ImpartImpulse({1.0f, 1.0f, 1.0f});
        }
        EXPECT_EQ(p.accumulatedExternalAcceleration.x, 0.0f);
        EXPECT_EQ(p.accumulatedExternalVelocity.x, 0.0f);
        EXPECT_EQ(Count(Captured(), "no force is imparted"), 1u) << weight;
        EXPECT_EQ(Count(Captured(), "no impulse is imparted"), 1u) << weight;
    }
}

// One parameter record: hash, length in words, the value and its zero.
void AppendPlayerParam(std::vector<unsigned char>& block, const char* name, const char* value) {
    // The hash is written with its highest byte first, whatever the byte order of the machine,
    // followed by the word count in a single byte.
    const uint32_t hash = xStrHash(name);
    const size_t length = std::strlen(value) + 1;
    // The value has 3 bytes after the head and then whole words of 4, and the terminating zero
    // counts. "0" needs 2 bytes and no extra word. "true" needs 5, so (5 - 3 + 3) / 4 = 1 word, or
    // 7 bytes of room. With the 5 bytes of head, a record's size stays a multiple of 4.
    const size_t words = length <= 3 ? 0 : (length - 3 + 3) / 4;
    const unsigned char head[] = {static_cast<unsigned char>(hash >> 24), static_cast<unsigned char>(hash >> 16),
                                  static_cast<unsigned char>(hash >> 8), static_cast<unsigned char>(hash), static_cast<unsigned char>(words)};
    block.insert(block.end(), head, head + 5);
    // Filled with zeros, so the unused bytes after the value are defined.
    std::vector<unsigned char> text(3 + 4 * words, 0);
    std::memcpy(text.data(), value, length);
    block.insert(block.end(), text.begin(), text.end());
}

TEST_F(zPlayerTest, ModelParametersAnswerTheirValuesOrTheDefaults) {
    std::vector<unsigned char> block;
    AppendPlayerParam(block, "CanSwim", "true");
    AppendPlayerParam(block, "CanFly", "0");
    AppendPlayerParam(block, "RunSpeed", "7.25");
    zPlayer p;
    // The address is taken only after the last record is in, since a growing vector may move its
    // data.
    p.parameters = reinterpret_cast<xModelAssetParam*>(block.data());
    p.parametersSize = static_cast<uint16_t>(block.size());
    bool flag = false;
    // The default is the opposite of the stored value here and in the next lookup, so the answer
    // must come from the record. Names without a record return the default.
    p.GetParameter("CanSwim", &flag, false);
    EXPECT_TRUE(flag);
    p.GetParameter("CanFly", &flag, true);
    EXPECT_FALSE(flag);
    p.GetParameter("CanDig", &flag, true);
    EXPECT_TRUE(flag);
    float value = 0.0f;
    p.GetParameter("RunSpeed", &value, 1.0f);
    EXPECT_FLOAT_EQ(value, 7.25f);
    p.GetParameter("WalkSpeed", &value, 1.5f);
    EXPECT_FLOAT_EQ(value, 1.5f);
}

// An action that keeps every step's base behaviour.
class PlayerPlainAction : public zPlayerAction {
public:
    // The overrides do nothing and exist so that the class can be instantiated; each other step is
    // inherited.
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return 0; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}
};

TEST_F(zPlayerTest, TheDefaultUpdateRunsTheComboAndControlTimersAndTheFall) {
    zPlayer p;
    PlayerPlainAction plain;
    // The manager is prepared, given the action and then pointed at it, so the update has a
    // current action to run.
    p.actionManager.Init(1);
    p.actionManager.Add(&p, &plain);
    p.actionManager.SetCurrentAction(&plain);
    p.enemyKilledComboTimer = 0.5f;
    p.enemyKilledCombo = 3;
    p.controlOffTimer = 0.25f;
    p.controlOff = 0x4;
    p.fallingTime = 1.0f;
    p.currentIsNearLedgeValid = true;
    // One step of 0.3 takes the combo timer from 0.5 to 0.2 and keeps the combo. The control timer
    // goes from 0.25 to 0, not below. The time with controls on does not start, because the
    // control bits are still set.
    p.DefaultUpdate(0.3f);
    EXPECT_FLOAT_EQ(p.enemyKilledComboTimer, 0.2f);
    EXPECT_EQ(p.enemyKilledCombo, 3);
    EXPECT_EQ(p.controlOffTimer, 0.0f) << "not below 0";
    EXPECT_EQ(p.controlOnTime, 0.0f) << "controls are off";
    EXPECT_FLOAT_EQ(p.fallingTime, 1.3f) << "without ground support the fall goes on";
    // The ledge answer is valid for one update only and must be worked out again.
    EXPECT_FALSE(p.currentIsNearLedgeValid);

    p.controlOff = 0;
    p.zPlayerFlags |= kPlayerFlagGroundSupport;
    // The remaining 0.2 runs out in this step, which also drops the combo to 0. With the bits
    // cleared, the time with controls on starts at 0.3.
    p.DefaultUpdate(0.3f);
    EXPECT_EQ(p.enemyKilledComboTimer, 0.0f);
    EXPECT_EQ(p.enemyKilledCombo, 0);
    EXPECT_FLOAT_EQ(p.controlOnTime, 0.3f);
    EXPECT_EQ(p.fallingTime, 0.0f) << "ground support ends the fall";
}

TEST_F(zPlayerTest, TheDefaultEndUpdateCountsTheMarkerDownAndTakesTheFramesMovement) {
    zPlayer p;
    xEntFrame frame{};
    p.frame = &frame;
    frame.oldmat.pos = {1.0f, 1.0f, 1.0f};
    frame.mat.pos = {2.0f, 1.5f, 1.0f};
    p.activeTimer = 2.0f;
    p.ignoreInputThisFrame = 1;
    // The movement is the new place minus the old one, (1, 0.5, 0), and the frame's place is
    // copied to the player. The request to ignore input lasts for this one frame.
    p.DefaultEndUpdate(0.5f);
    EXPECT_FLOAT_EQ(p.activeTimer, 1.5f);
    EXPECT_FLOAT_EQ(p.lastDeltaPos.x, 1.0f);
    EXPECT_FLOAT_EQ(p.lastDeltaPos.y, 0.5f);
    EXPECT_EQ(p.ignoreInputThisFrame, 0);
    EXPECT_EQ(p.position[0], 2.0f);
}

// Three numbers are asked for. A list of four loses its last, a single 7 replaces only the first
// default and leaves 8 and 7, and a missing name returns the defaults untouched.
TEST_F(zPlayerTest, AParameterListOverwritesTheDefaultsItHasNumbersFor) {
    std::vector<unsigned char> block;
    AppendPlayerParam(block, "Offsets", "(1.5, -2, 3, 4)");
    AppendPlayerParam(block, "Short", "7");
    zPlayer p;
    p.parameters = reinterpret_cast<xModelAssetParam*>(block.data());
    p.parametersSize = static_cast<uint16_t>(block.size());
    const float defaults[3] = {9.0f, 8.0f, 7.0f};
    struct Case {
        const char* name;
        float expected[3];
    };
    for (const Case& c : {Case{"Offsets", {1.5f, -2.0f, 3.0f}}, Case{"Short", {7.0f, 8.0f, 7.0f}}, Case{"Missing", {9.0f, 8.0f, 7.0f}}}) {
        // Zeroed for each case, so the defaults found in it were written by the call.
        float out[3] = {};
        p.GetParameterList(c.name, out, 3, defaults);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c.expected[i]) << c.name << " " << i;
    }
}

// The timer is set by hand in place of running updates. A kill while time is left adds to the
// combo, and each kill puts the timer back to 2. The total of defeated enemies counts all three
// kills, whatever the combo does.
TEST_F(zPlayerTest, AKillWithinTwoSecondsOfTheLastGrowsTheCombo) {
    zPlayer p;
    p.EnemyKilled(nullptr);
    EXPECT_EQ(p.enemyKilledCombo, 1);
    EXPECT_EQ(p.enemyKilledComboTimer, 2.0f);
    p.enemyKilledComboTimer = 0.5f;
    p.EnemyKilled(nullptr);
    EXPECT_EQ(p.enemyKilledCombo, 2);
    EXPECT_EQ(p.enemyKilledComboTimer, 2.0f);
    // The combo still stands at 2 here, so it is the kill itself that sees the expired timer and
    // starts again at 1.
    p.enemyKilledComboTimer = 0.0f;
    p.EnemyKilled(nullptr);
    EXPECT_EQ(p.enemyKilledCombo, 1) << "the window had closed";
    EXPECT_EQ(p.playStats.enemiesDefeated, 3);
}

TEST_F(zPlayerTest, TheContainerKnowsOnlyItsListedPlayers) {
    zPlayer a, b;
    // Both players are in the array but the count is 1, so b is not listed. Null is not found
    // either, although unused slots may hold it.
    zPlayerContainer c{{&a, &b}, 1};
    EXPECT_TRUE(c.ContainsEnt(&a));
    EXPECT_FALSE(c.ContainsEnt(&b));
    EXPECT_FALSE(c.ContainsEnt(nullptr));
}

} // namespace
