/*
 * Checks how a checkpoint becomes active, what its activation writes into the players, and where a
 * scene reset puts them and the house. Load builds a scene from text records with six markers, a
 * trigger and the checkpoints of the test. A reset test then activates a checkpoint or sets the
 * active pointer, throws the players out of place with Scatter, resets and compares the result
 * through the Expect helpers. The active checkpoint, the player table and the party's health are
 * globals, so the fixture puts them back after each test.
 */
#include "Engine/Game/zCheckpoint.h"

#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zDragRope.h"
#include "Engine/Game/zHouse.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint64_t kCpTrigger = 0x20;
constexpr uint64_t kCpMarkerBase = 0x30;
constexpr uint64_t kCpFirst = 0xC1;
constexpr uint64_t kCpSecond = 0xC2;
// No record carries this id, so a checkpoint that names it has a reference that does not resolve.
constexpr uint64_t kCpMissing = 0x99;
constexpr uint64_t kCpTriggerTarget = 0x21;

// A marker at (x, 0, 0) facing its yaw.
TestRecord CpMarker(uint64_t id, float x, float yaw) {
    // std::to_string writes six decimals, so the quarter-turn yaw enters the record as 1.570796.
    // The facing is therefore compared with the tolerance of EXPECT_FLOAT_EQ, while the
    // whole-number positions can be compared exactly.
    return {id, "Direction", 1, "f32 " + std::to_string(x) + " 0 0 " + std::to_string(yaw) + " 0 0", "", {}, ""};
}
// Marker 3 (the third, at x = 3) faces +x.
constexpr float kCpMarker3Yaw = 1.5707964f;

// A party member of the game, as every member is.
class CpPlayer : public zVYRNPlayer {
public:
    float GetCapsuleHeight() override { return 1.8f; }
};

// The tests fill this by position, as in {0, 5, 0, {markers}, true} for type, index, trigger,
// markers and save point, so the order of the members matters. Type 1 marks a mission start, and
// an id of 0 stands for no reference.
struct CpFields {
    uint32_t type = 0;
    int index = 0;
    uint64_t trigger = 0;
    std::vector<uint64_t> markers;
    bool savePoint = false;
    uint64_t houseMarker = 0, house = 0;
    bool houseTie = false;
    uint64_t tieOff = 0;
};

// Writes the fields in the order of the record's layout. The marker ids do not stand in the record
// itself: it holds their count and a pointer to a labelled list in the tail. The label contains
// the record's id, so several checkpoints in one scene do not clash.
TestRecord CpRecord(uint64_t id, const CpFields& f) {
    const std::string label = "cp" + std::to_string(id) + "pos";
    std::string before = "u32 " + std::to_string(f.type) + "\n  s32 " + std::to_string(f.index) + "\n  u64 " + std::to_string(f.trigger) + " 0 0\n  ";
    // Without markers two zero words take the place of count and pointer, which keeps the later
    // fields at the same offsets and leaves no label unresolved.
    before += f.markers.empty() ? "u32 0 0" : "u32 " + std::to_string(f.markers.size()) + "\n  ptr " + label;
    // The seven bytes of padding after the one-byte tie flag bring the 64-bit tie-off id back to
    // an eight-byte boundary.
    before += "\n  u64 " + std::to_string(f.houseMarker) + " " + std::to_string(f.house) + "\n  u8 " + (f.houseTie ? "1" : "0") + "\n  pad 7\n  u64 " +
              std::to_string(f.tieOff) + "\n  u8 " + std::string(f.savePoint ? "1" : "0") + "\n  pad 3";
    std::string tail;
    if (!f.markers.empty()) {
        tail = "label " + label + "\n  u64";
        for (uint64_t m : f.markers) tail += " " + std::to_string(m);
    }
    return {id, "Checkpoint", 1, before, "pad 4", {}, tail};
}

// Four players of the party, each with a motion frame and a placed record at (10 + i, 0.5, 0)
// facing 0.25 i, shown and visible to the game; the party's health is put back after each test.
class zCheckpointTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        // Health is static and shared by the whole party, so it is kept here before the tests' own
        // value of 6 goes in.
        savedHealth_[0] = zVYRNPlayer::MAXplayerHP;
        savedHealth_[1] = zVYRNPlayer::playerHP;
        zVYRNPlayer::MAXplayerHP = 6.0f;
        zVYRNPlayer::playerHP = 6.0f;
        for (int i = 0; i < kMaxPlayers; ++i) {
            CpPlayer& p = players_[static_cast<size_t>(i)];
            xEntFrame& frame = frames_[static_cast<size_t>(i)];
            frame.mat.right = {1.0f, 0.0f, 0.0f};
            frame.mat.up = {0.0f, 1.0f, 0.0f};
            frame.mat.at = {0.0f, 0.0f, 1.0f};
            Zozu::xEntAsset& start = starts_[static_cast<size_t>(i)];
            // The starts run from x = 10 to 13, away from the markers at 1 to 6, so a position
            // tells by itself whether a marker or a placed record was used.
            start.Pos[0] = 10.0f + static_cast<float>(i);
            start.Pos[1] = 0.5f;
            start.Orientation[0] = 0.25f * static_cast<float>(i);
            p.frame = &frame;
            p.xEnt::asset = &start;
            p.playerIndex = i;
            p.flags |= kEntVisible;
            p.zPlayerFlags |= kPlayerFlagVisible;
            // The global table points straight into the fixture's own array, so TearDown has to
            // empty it before the fixture is destroyed.
            globals.players.playerArray[i] = &p;
        }
        globals.players.numPlayers = kMaxPlayers;
    }
    void TearDown() override {
        zCheckpoint::currentActivePtr = nullptr;
        globals.players = zPlayerContainer{};
        // frames_ is declared after players_ and so is destroyed first; without this the players
        // would still point at frames that are gone.
        for (CpPlayer& p : players_) p.frame = nullptr;
        zVYRNPlayer::MAXplayerHP = savedHealth_[0];
        zVYRNPlayer::playerHP = savedHealth_[1];
        LogicTest::TearDown();
        // A test that started the physics kit stops it at its end.
        if (physics_) Physics::HavokShutdown();
    }
    // Set by a test right after it starts the physics kit, so that TearDown stops the kit even
    // when an ASSERT ends the test early.
    bool physics_ = false;
    // Loads six markers at x = 1 .. 6, a trigger and the checkpoints, and sets the markers up.
    void Load(const std::vector<TestRecord>& checkpoints, std::vector<TestLink> triggerLinks = {}) {
        std::vector<TestRecord> records;
        // Marker i has the id 0x30 + i and stands at x = i + 1, so the fourth, 0x33, stands at x =
        // 4.
        for (int i = 0; i < 6; ++i)
            records.push_back(CpMarker(kCpMarkerBase + static_cast<uint64_t>(i), static_cast<float>(i + 1), i == 2 ? kCpMarker3Yaw : 0.0f));
        records.push_back(Counter(kCpTrigger, 0, std::move(triggerLinks)));
        records.push_back(Counter(kCpTriggerTarget, 0));
        records.insert(records.end(), checkpoints.begin(), checkpoints.end());
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(LoadRecords(records));
        for (int i = 0; i < 6; ++i) Find<zDirection>(kCpMarkerBase + static_cast<uint64_t>(i))->Setup();
    }
    zCheckpoint* C(uint64_t id) { return Find<zCheckpoint>(id); }
    // The floor position is what an activation writes. It can change while the player's frame
    // stays where it is, so the two are read separately.
    std::vector<float> FloorXs() const {
        std::vector<float> xs;
        for (const CpPlayer& p : players_) xs.push_back(p.floor_pos.x);
        return xs;
    }
    // The frame is where the player really stands, and a reset moves it.
    std::vector<float> FrameXs() const {
        std::vector<float> xs;
        for (const xEntFrame& f : frames_) xs.push_back(f.mat.pos.x);
        return xs;
    }
    // Every player stands at x, hurt, mid-fall, in a hit reaction, without slope gravity, its respawn
    // ring elsewhere, the first two hidden from view.
    void Scatter(float x) {
        zVYRNPlayer::playerHP = 2.0f;
        for (size_t i = 0; i < players_.size(); ++i) {
            CpPlayer& p = players_[i];
            frames_[i].mat.pos = {x, 7.0f, 0.0f};
            p.fallingTime = 3.0f;
            p.currentHitType = eHitType_Electric;
            p.zPlayerFlags |= kPlayerFlagNoSlopeGravity;
            // A place no marker or start uses, so a ring that the restart left alone can be told
            // from one it refilled.
            for (xVec3& good : p.lastGoodPos) good = {-9.0f, -9.0f, -9.0f};
            // Only the first two are hidden, since they are the ones a restart has to show again
            // in an ordinary level.
            if (i < 2) p.flags &= static_cast<uint8_t>(~kEntVisible);
        }
    }
    // The player stands where the restart put it: frame, kept place, floor and its whole respawn ring
    // at (x, y, 0), facing yaw.
    void ExpectRestartedAt(size_t i, float x, float y, float yaw) {
        const CpPlayer& p = players_[i];
        const xEntFrame& f = frames_[i];
        EXPECT_EQ(f.mat.pos.x, x) << i;
        EXPECT_EQ(f.mat.pos.y, y) << i;
        // The old matrix must move together with the new one, or the restart would look like a
        // jump across the level within one frame.
        EXPECT_EQ(f.oldmat.pos.x, x) << i;
        EXPECT_EQ(p.position[0], x) << i;
        EXPECT_EQ(p.floor_pos.x, x) << i;
        // The rotation is held as axis and angle; with the axis straight up, the angle is the yaw.
        EXPECT_EQ(f.rot.axis.y, 1.0f) << i;
        EXPECT_FLOAT_EQ(f.rot.angle, yaw) << i;
        for (const xVec3& good : p.lastGoodPos) {
            EXPECT_EQ(good.x, x) << i;
            EXPECT_EQ(good.y, y) << i;
        }
    }
    // Every player is cleaned up: full health, not falling, no hit reaction, slope gravity again.
    void ExpectCleanedUp() const {
        EXPECT_EQ(zVYRNPlayer::playerHP, 6.0f);
        for (const CpPlayer& p : players_) {
            EXPECT_EQ(p.fallingTime, 0.0f);
            EXPECT_EQ(p.currentHitType, eHitType_None);
            EXPECT_EQ(p.zPlayerFlags & kPlayerFlagNoSlopeGravity, 0u);
        }
    }
    // Whether each player is in play: shown, not hidden and visible to the game.
    std::vector<bool> InPlay() const {
        std::vector<bool> in;
        // All three have to agree: a player with a set visible flag is still out of play while it
        // is hidden.
        for (const CpPlayer& p : players_) in.push_back(!p.hidden && p.IsVisible() && (p.zPlayerFlags & kPlayerFlagVisible));
        return in;
    }

    std::array<CpPlayer, kMaxPlayers> players_;
    std::array<xEntFrame, kMaxPlayers> frames_{};
    std::array<Zozu::xEntAsset, kMaxPlayers> starts_{};
    // The maximum comes first, then the current health, in the order SetUp stores and TearDown
    // restores them.
    float savedHealth_[2] = {};
};

TEST_F(zCheckpointTest, EnteringTheTriggerActivatesTheCheckpointAndTracesIt) {
    // The trigger gets a link of its own, which would count up kCpTriggerTarget when it is
    // entered. The check at the end that this counter is still 0 shows that the checkpoint took
    // over the trigger's links.
    Load({CpRecord(kCpFirst, {0, 1, kCpTrigger, {kCpMarkerBase, kCpMarkerBase + 1}})}, {Link("EnterAny", "Increment", kCpTriggerTarget, "s16 1\n  pad 2")});
    ASSERT_NE(C(kCpFirst), nullptr);
    EXPECT_EQ(C(kCpFirst)->trigger, Find(kCpTrigger));
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Scene));
    zEntEvent(Find(kCpTrigger), xStrHash("EnterAny"), nullptr);
    // Tracing is switched off before the capture ends, so nothing traced later reaches the output
    // of the test run.
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(zCheckpoint::currentActivePtr, C(kCpFirst));
    EXPECT_EQ(out, "scene TEST checkpoint 0x00000000000000C1\n");
    // Activation sets the floor positions of the players its markers name; nobody moves.
    EXPECT_EQ(FloorXs(), (std::vector<float>{1, 2, 0, 0}));
    EXPECT_EQ(FrameXs(), (std::vector<float>{0, 0, 0, 0}));
    // The trigger's own links were replaced.
    EXPECT_EQ(Find<xCounter>(kCpTriggerTarget)->count, 0);
    // The reverb event is taken and changes nothing.
    zEntEvent(C(kCpFirst), kEventCheckpointReverb, nullptr);
    EXPECT_EQ(zCheckpoint::currentActivePtr, C(kCpFirst));
}

// Index 5 is active when index 2 is activated without force, so the active pointer stays. The
// second one's marker still sets the first player's floor to x = 2, and its save point flag still
// asks for the autosave. Activating with true overrides the order of the indexes.
TEST_F(zCheckpointTest, ALowerIndexKeepsTheActiveCheckpointButStillPlacesAndAsksForASave) {
    Load({CpRecord(kCpFirst, {0, 5, 0, {kCpMarkerBase}}), CpRecord(kCpSecond, {0, 2, 0, {kCpMarkerBase + 1}, true})});
    C(kCpFirst)->Activate(false);
    C(kCpSecond)->Activate(false);
    EXPECT_EQ(zCheckpoint::currentActivePtr, C(kCpFirst));
    EXPECT_EQ(players_[0].floor_pos.x, 2.0f);
    EXPECT_TRUE(globals.needAutoSave);
    C(kCpSecond)->Activate(true);
    EXPECT_EQ(zCheckpoint::currentActivePtr, C(kCpSecond));
}

TEST_F(zCheckpointTest, MoreThanFourMarkersAreClampedAndAMissingMarkerLeavesItsPlayerWhereItIs) {
    Load({CpRecord(kCpFirst, {0, 0, 0, {kCpMarkerBase, kCpMissing, kCpMarkerBase + 2, kCpMarkerBase + 3, kCpMarkerBase + 4, kCpMarkerBase + 5}})});
    EXPECT_EQ(C(kCpFirst)->positionCount, 4);
    EXPECT_NE(Captured().find("6 restart markers, only the first 4 are used"), std::string::npos) << Captured();
    // Minus one is no marker's x, so the unresolved second marker shows up as an untouched value
    // among 1, 3 and 4.
    for (CpPlayer& p : players_) p.floor_pos.x = -1.0f;
    C(kCpFirst)->Activate(false);
    EXPECT_EQ(FloorXs(), (std::vector<float>{1, -1, 3, 4}));
    // The message counts markers from 0 but players from 1, so marker 1 belongs to player 2.
    EXPECT_NE(Captured().find("restart marker 1 does not resolve, player 2 keeps its floor position"), std::string::npos) << Captured();
}

// A reset restarts each player its markers name at its marker, facing the marker's yaw, a missing
// later marker replaced by the first; every player is cleaned up, and the third and later sit the
// restart out in an ordinary level.
TEST_F(zCheckpointTest, AResetRestartsThePlayersAtTheActiveCheckpointsMarkersTheFirstStandingInForAMissingOne) {
    Load({CpRecord(kCpFirst, {0, 0, 0, {kCpMarkerBase + 2, kCpMissing, kCpMarkerBase + 4}})});
    C(kCpFirst)->Activate(false);
    Scatter(-1.0f);
    zCheckpoint::SceneReset(globals.sceneCur);
    // Markers 0x32 and 0x34 stand at x = 3 and 5. The second player gets the first marker's 3
    // because its own is missing, and the fourth, whom no marker names, stays at -1.
    EXPECT_EQ(FrameXs(), (std::vector<float>{3, 3, 5, -1}));
    ExpectRestartedAt(0, 3.0f, 0.0f, kCpMarker3Yaw);
    ExpectRestartedAt(1, 3.0f, 0.0f, kCpMarker3Yaw);
    ExpectRestartedAt(2, 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(players_[3].lastGoodPos[0].x, -9.0f) << "no marker names the fourth player";
    EXPECT_EQ(C(kCpFirst)->positions[1], C(kCpFirst)->positions[0]);
    ExpectCleanedUp();
    // The third player was placed at x = 5 all the same; being placed and being in play are
    // separate steps.
    EXPECT_EQ(InPlay(), (std::vector<bool>{true, true, false, false}));
}

// The first marker has no earlier one to stand in for it, so its player stays at -1, while the
// second player still goes to its own marker at x = 2.
TEST_F(zCheckpointTest, AResetWithoutTheFirstMarkerSkipsThePlayersPlacementAndSaysSo) {
    Load({CpRecord(kCpFirst, {0, 0, 0, {kCpMissing, kCpMarkerBase + 1}})});
    // Set directly and not through Activate, so the captured message about player 1 comes from the
    // reset alone.
    zCheckpoint::currentActivePtr = C(kCpFirst);
    Scatter(-1.0f);
    zCheckpoint::Reset(globals.sceneCur);
    EXPECT_EQ(FrameXs(), (std::vector<float>{-1, 2, -1, -1}));
    EXPECT_NE(Captured().find("restart marker 0 does not resolve, player 1 is not placed"), std::string::npos) << Captured();
}

// Without an active checkpoint each player restarts at its placed record, facing its yaw; one that
// no record placed stays where it is. The third and later sit the restart out unless the scene
// plays with them.
TEST_F(zCheckpointTest, WithoutAnActiveCheckpointAResetRestartsEachPlayerAtItsPlacedStart) {
    struct Case {
        char scene[5];
        std::vector<bool> inPlay;
    } cases[] = {{"TEST", {true, true, false, false}}, {"DG02", {true, true, true, true}}, {"WOBU", {true, true, true, true}}};
    Load({});
    const uint32_t scene = globals.sceneCur->sceneID;
    for (const Case& c : cases) {
        // An earlier case may have left the third and fourth player hidden, so each case starts
        // with all four in play.
        for (CpPlayer& p : players_) {
            p.hidden = false;
            p.flags |= kEntVisible;
            p.zPlayerFlags |= kPlayerFlagVisible;
        }
        // Without a placed record the fourth player has no start to return to and must stay at x =
        // -1.
        players_[3].xEnt::asset = nullptr;
        Scatter(-1.0f);
        // Only the scene's id decides here who plays, so one loaded scene serves all cases; the
        // real id goes back after the loop.
        globals.sceneCur->sceneID = zSceneIdOf(c.scene);
        zCheckpoint::SceneReset(globals.sceneCur);
        // Expects x = 10, 11 and 12 with yaws 0, 0.25 and 0.5, as SetUp placed them.
        for (size_t i = 0; i < 3; ++i) ExpectRestartedAt(i, 10.0f + static_cast<float>(i), 0.5f, 0.25f * static_cast<float>(i));
        EXPECT_EQ(frames_[3].mat.pos.x, -1.0f);
        ExpectCleanedUp();
        EXPECT_EQ(InPlay(), c.inPlay) << c.scene;
    }
    globals.sceneCur->sceneID = scene;
}

TEST_F(zCheckpointTest, SceneInitActivatesTheSavedCheckpointElseTheLastMissionStart) {
    struct Case {
        bool loadSaved;
        uint64_t savedId;
        // The second case names a saved id that is not in the scene and the third has loading
        // switched off, so both fall back to the mission start.
        uint64_t expected;
    } cases[] = {{true, kCpFirst, kCpFirst}, {true, kCpMissing, kCpSecond + 1}, {false, kCpFirst, kCpSecond + 1}};
    // The third checkpoint, 0xC3, is the last of type 1 and wins although its index 0 is the
    // lowest of all.
    Load({CpRecord(kCpFirst, {0, 9, 0, {}}), CpRecord(kCpSecond, {1, 1, 0, {}}), CpRecord(kCpSecond + 1, {1, 0, 0, {}})});
    for (const Case& c : cases) {
        globals.loadSavedCheckpoint = c.loadSaved;
        globals.curCheckPointUID = c.savedId;
        zCheckpoint::SceneInit(globals.sceneCur);
        ASSERT_NE(zCheckpoint::currentActivePtr, nullptr);
        // The last checkpoint of type 1 is the mission start, whatever its index.
        EXPECT_EQ(zCheckpoint::currentActivePtr->id, c.expected) << std::hex << c.savedId;
    }
}

TEST_F(zCheckpointTest, WithoutAnyCheckpointToChooseNoneIsActive) {
    Load({CpRecord(kCpFirst, {0, 0, 0, {}})});
    // A checkpoint left active from before must be dropped, not kept, when the scene offers no
    // saved one and no mission start.
    zCheckpoint::currentActivePtr = C(kCpFirst);
    zCheckpoint::SceneInit(globals.sceneCur);
    EXPECT_EQ(zCheckpoint::currentActivePtr, nullptr);
    EXPECT_FALSE(C(kCpFirst)->IsMissionStart());
}

TEST_F(zCheckpointTest, TheSaveHoldsTheActiveCheckpointsIdOrZero) {
    Load({CpRecord(kCpFirst, {1, 0, 0, {}})});
    xSerialStartup(80, g_xser_sizeinfo);
    ASSERT_NE(g_xserdata.bitbuf, nullptr);
    for (zCheckpoint* active : {static_cast<zCheckpoint*>(nullptr), C(kCpFirst)}) {
        zCheckpoint::currentActivePtr = active;
        xSerial s;
        s.setClient(xSerialMakeId("CHKP"));
        zCheckpoint::Save(&s);
        // Choosing the client again goes back to the start of its data, so the read below gets the
        // id just saved.
        s.setClient(xSerialMakeId("CHKP"));
        // Neither expected value is -1, so a read that delivers nothing cannot pass for a stored
        // zero.
        long long id = -1;
        s.Read(&id);
        EXPECT_EQ(id, active ? static_cast<long long>(kCpFirst) : 0);
    }
    xSerialShutdown();
}

} // namespace

namespace {

TEST_F(zCheckpointTest, TheActiveCheckpointIsForgottenWhenItsObjectGoes) {
    Load({CpRecord(kCpFirst, {1, 0, 0, {}})});
    C(kCpFirst)->Activate(false);
    ASSERT_NE(zCheckpoint::currentActivePtr, nullptr);
    zCheckpoint* c = C(kCpFirst);
    zSceneRemoveObject(globals.sceneCur, c);
    // Fetched while the object still exists, because releasing the last reference below destroys
    // it.
    World::EntityHandleBase* handle = c->handle;
    while (handle->rc.count > 0) handle->Release(Util::Referrer{});
    EXPECT_EQ(zCheckpoint::currentActivePtr, nullptr);
}

TEST_F(zCheckpointTest, AResetPutsTheHouseBackAtItsMarkerAndTiesOrFreesItsRopeAsTheCheckpointSays) {
    constexpr uint64_t kCpHouse = 0xE1, kCpRope = 0xE2;
    Physics::HavokStartup();
    physics_ = true;
    const TestRecord house{kCpHouse, "House", 1, "f32 0 0 0  0 50 0\n  pad 8\n  pad 64\n  u64 0\n  f32 1\n  pad 4\n  f32 1 100 0 1 0", "pad 4", {}, ""};
    const TestRecord rope{kCpRope, "DragRope", 1,
                          "u8 4\n  pad 3\n  f32 10 0 0 0 0\n  u64 " + std::to_string(kCpHouse) + "\n  f32 0 0 0  0 0 0\n  u8 1\n  pad 3\n  f32 30 0 0\n  u64 0 0",
                          "", {}, ""};
    // The house marker 0x33 stands at x = 4 and the tie-off 0x35 at x = 6, so the house and the
    // rope's end can be checked apart from each other.
    CpFields tied{0, 0, 0, {kCpMarkerBase}};
    tied.houseMarker = kCpMarkerBase + 3;
    tied.house = kCpHouse;
    tied.houseTie = true;
    tied.tieOff = kCpMarkerBase + 5;
    Load({CpRecord(kCpFirst, tied), house, rope});
    zInteractionDevice_Setup(Find(kCpRope));
    zInteractionDevice_Setup(Find(kCpHouse));
    auto* h = Find<zHouse>(kCpHouse);
    ASSERT_NE(h->houseModel.physicsRigidBody, nullptr);
    // The house is made protected and hidden first, so the reset has to lift both states as well
    // as move the body.
    h->protectedMode = true;
    h->HandleEvent(nullptr, zHouse::kEventHide, nullptr);
    C(kCpFirst)->Activate(false);
    zCheckpoint::SceneReset(globals.sceneCur);
    EXPECT_FLOAT_EQ(h->BodyPosition().x, 4.0f) << "at the house marker, even from a protected move";
    EXPECT_FALSE(h->protectedMode);
    EXPECT_TRUE(h->visible);
    xVec3 end{};
    // The rope's second end is asked for its position, which is at the tie-off and not at the
    // house marker.
    ASSERT_TRUE(Find<zDragRope>(kCpRope)->EndB_GetPosition(end, nullptr));
    EXPECT_FLOAT_EQ(end.x, 6.0f) << "tied at the tie-off point";
    h->houseModel.Destroy(); // the test's objects outlive the scene; the body goes before the kit stops
}

} // namespace
