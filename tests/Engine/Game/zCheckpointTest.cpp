#include "Engine/Game/zCheckpoint.h"

#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zMain.h"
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
constexpr uint64_t kCpMissing = 0x99;
constexpr uint64_t kCpTriggerTarget = 0x21;

TestRecord CpMarker(uint64_t id, float x) { return {id, "Direction", 1, "f32 " + std::to_string(x) + " 0 0 0 0 0", "", {}, ""}; }

struct CpFields {
    uint32_t type = 0;
    int index = 0;
    uint64_t trigger = 0;
    std::vector<uint64_t> markers;
    bool savePoint = false;
};

TestRecord CpRecord(uint64_t id, const CpFields& f) {
    const std::string label = "cp" + std::to_string(id) + "pos";
    std::string before = "u32 " + std::to_string(f.type) + "\n  s32 " + std::to_string(f.index) + "\n  u64 " + std::to_string(f.trigger) + " 0 0\n  ";
    before += f.markers.empty() ? "u32 0 0" : "u32 " + std::to_string(f.markers.size()) + "\n  ptr " + label;
    before += "\n  u64 0 0\n  u8 0\n  pad 7\n  u64 0\n  u8 " + std::string(f.savePoint ? "1" : "0") + "\n  pad 3";
    std::string tail;
    if (!f.markers.empty()) {
        tail = "label " + label + "\n  u64";
        for (uint64_t m : f.markers) tail += " " + std::to_string(m);
    }
    return {id, "Checkpoint", 1, before, "pad 4", {}, tail};
}

class zCheckpointTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        for (int i = 0; i < kMaxPlayers; ++i) globals.players.playerArray[i] = &players_[static_cast<size_t>(i)];
        globals.players.numPlayers = kMaxPlayers;
    }
    void TearDown() override {
        zCheckpoint::currentActivePtr = nullptr;
        globals.players = zPlayerContainer{};
        LogicTest::TearDown();
    }
    // Loads six markers at x = 1 .. 6, a trigger and the checkpoints, and sets the markers up.
    void Load(const std::vector<TestRecord>& checkpoints, std::vector<TestLink> triggerLinks = {}) {
        std::vector<TestRecord> records;
        for (int i = 0; i < 6; ++i) records.push_back(CpMarker(kCpMarkerBase + static_cast<uint64_t>(i), static_cast<float>(i + 1)));
        records.push_back(Counter(kCpTrigger, 0, std::move(triggerLinks)));
        records.push_back(Counter(kCpTriggerTarget, 0));
        records.insert(records.end(), checkpoints.begin(), checkpoints.end());
        ASSERT_TRUE(LoadRecords(records));
        for (int i = 0; i < 6; ++i) Find<zDirection>(kCpMarkerBase + static_cast<uint64_t>(i))->Setup();
    }
    zCheckpoint* C(uint64_t id) { return Find<zCheckpoint>(id); }
    std::vector<float> PlayerXs() const {
        std::vector<float> xs;
        for (const zPlayer& p : players_) xs.push_back(p.position[0]);
        return xs;
    }
    void PlacePlayersAt(float x) {
        for (zPlayer& p : players_) p.position[0] = x;
    }

    std::array<zPlayer, kMaxPlayers> players_;
};

TEST_F(zCheckpointTest, EnteringTheTriggerActivatesTheCheckpointAndTracesIt) {
    Load({CpRecord(kCpFirst, {0, 1, kCpTrigger, {kCpMarkerBase, kCpMarkerBase + 1}})}, {Link("EnterAny", "Increment", kCpTriggerTarget, "s16 1\n  pad 2")});
    ASSERT_NE(C(kCpFirst), nullptr);
    EXPECT_EQ(C(kCpFirst)->trigger, Find(kCpTrigger));
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Scene));
    zEntEvent(Find(kCpTrigger), xStrHash("EnterAny"), nullptr);
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(zCheckpoint::currentActivePtr, C(kCpFirst));
    EXPECT_EQ(out, "scene TEST checkpoint 0x00000000000000C1\n");
    EXPECT_EQ(PlayerXs(), (std::vector<float>{1, 2, 0, 0}));
    // The trigger's own links were replaced.
    EXPECT_EQ(Find<xCounter>(kCpTriggerTarget)->count, 0);
    // The reverb event is taken and changes nothing.
    zEntEvent(C(kCpFirst), kEventCheckpointReverb, nullptr);
    EXPECT_EQ(zCheckpoint::currentActivePtr, C(kCpFirst));
}

TEST_F(zCheckpointTest, ALowerIndexKeepsTheActiveCheckpointButStillPlacesAndAsksForASave) {
    Load({CpRecord(kCpFirst, {0, 5, 0, {kCpMarkerBase}}), CpRecord(kCpSecond, {0, 2, 0, {kCpMarkerBase + 1}, true})});
    C(kCpFirst)->Activate(false);
    C(kCpSecond)->Activate(false);
    EXPECT_EQ(zCheckpoint::currentActivePtr, C(kCpFirst));
    EXPECT_EQ(players_[0].position[0], 2.0f);
    EXPECT_TRUE(globals.needAutoSave);
    C(kCpSecond)->Activate(true);
    EXPECT_EQ(zCheckpoint::currentActivePtr, C(kCpSecond));
}

TEST_F(zCheckpointTest, MoreThanFourMarkersAreClampedAndAMissingMarkerLeavesItsPlayerWhereItIs) {
    Load({CpRecord(kCpFirst, {0, 0, 0, {kCpMarkerBase, kCpMissing, kCpMarkerBase + 2, kCpMarkerBase + 3, kCpMarkerBase + 4, kCpMarkerBase + 5}})});
    EXPECT_EQ(C(kCpFirst)->positionCount, 4);
    EXPECT_NE(Captured().find("6 restart markers, only the first 4 are used"), std::string::npos) << Captured();
    PlacePlayersAt(-1.0f);
    C(kCpFirst)->Activate(false);
    EXPECT_EQ(PlayerXs(), (std::vector<float>{1, -1, 3, 4}));
    EXPECT_NE(Captured().find("restart marker 1 does not resolve, player 2 keeps its place"), std::string::npos) << Captured();
}

TEST_F(zCheckpointTest, AResetReplacesAMissingLaterMarkerByTheFirst) {
    Load({CpRecord(kCpFirst, {0, 0, 0, {kCpMarkerBase + 2, kCpMissing, kCpMarkerBase + 4}})});
    C(kCpFirst)->Activate(false);
    PlacePlayersAt(-1.0f);
    zCheckpoint::SceneReset(globals.sceneCur);
    EXPECT_EQ(PlayerXs(), (std::vector<float>{3, 3, 5, -1}));
    EXPECT_EQ(C(kCpFirst)->positions[1], C(kCpFirst)->positions[0]);
    // The third and later players sit the restart out in an ordinary level.
    EXPECT_FALSE(players_[0].hidden);
    EXPECT_FALSE(players_[1].hidden);
    EXPECT_TRUE(players_[2].hidden);
    EXPECT_TRUE(players_[3].hidden);
}

TEST_F(zCheckpointTest, AResetWithoutTheFirstMarkerSkipsThePlayersPlacementAndSaysSo) {
    Load({CpRecord(kCpFirst, {0, 0, 0, {kCpMissing, kCpMarkerBase + 1}})});
    zCheckpoint::currentActivePtr = C(kCpFirst);
    PlacePlayersAt(-1.0f);
    zCheckpoint::Reset(globals.sceneCur);
    EXPECT_EQ(PlayerXs(), (std::vector<float>{-1, 2, -1, -1}));
    EXPECT_NE(Captured().find("restart marker 0 does not resolve, player 1 is not placed"), std::string::npos) << Captured();
}

TEST_F(zCheckpointTest, SceneInitActivatesTheSavedCheckpointElseTheLastMissionStart) {
    struct Case {
        bool loadSaved;
        uint64_t savedId;
        uint64_t expected;
    } cases[] = {{true, kCpFirst, kCpFirst}, {true, kCpMissing, kCpSecond + 1}, {false, kCpFirst, kCpSecond + 1}};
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
        s.setClient(xSerialMakeId("CHKP"));
        long long id = -1;
        s.Read(&id);
        EXPECT_EQ(id, active ? static_cast<long long>(kCpFirst) : 0);
    }
}

} // namespace

namespace {

TEST_F(zCheckpointTest, TheActiveCheckpointIsForgottenWhenItsObjectGoes) {
    Load({CpRecord(kCpFirst, {1, 0, 0, {}})});
    C(kCpFirst)->Activate(false);
    ASSERT_NE(zCheckpoint::currentActivePtr, nullptr);
    zCheckpoint* c = C(kCpFirst);
    zSceneRemoveObject(globals.sceneCur, c);
    World::EntityHandleBase* handle = c->handle;
    while (handle->rc.count > 0) handle->Release(Util::Referrer{});
    EXPECT_EQ(zCheckpoint::currentActivePtr, nullptr);
}

} // namespace
