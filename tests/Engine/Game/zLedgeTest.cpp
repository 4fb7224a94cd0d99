// Ledges and the devices on them made from their records through the loading road: the line and its
// grab margins, the side a ledge faces, a missing curve, and the records and ledges that cannot be
// used.
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zLedgeGrab.h"
#include "Engine/Game/zLedgeShimmy.h"
#include "Engine/Game/zOsricLedgeHoist.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"
#include "zVYRNPlayerTestSupport.h"

#include <cmath>

namespace {

// Writes ledge and device records as text blobs, loads them into a scene and checks the objects
// that come out. The record builders put together the fields, LoadRecords turns them into objects
// found again by id, and zLedge_Setup and then the device setup link and prepare them. Where a
// test sets up both, the ledge goes first, because the devices look it up and the shimmy places
// its icon from the ledge's centre. Refused or incomplete records are checked through the
// resulting object and through the text the harness captured. The last fixture adds a player rig,
// so that a loaded grab is offered by a real collection.
constexpr uint64_t kLedgeId = 0x1ED6E, kGrabId = 0x6AB, kHoistId = 0x4015, kShimmyId = 0x5111;

// A line ledge from `points` (x y z each, as written) with `count` in its header.
TestRecord LineLedgeRecord(uint64_t id, uint32_t count, const std::string& points, bool reverse = false) {
    TestRecord r;
    r.id = id;
    r.type = "Ledge";
    // The leading byte is the ledge type, 0 for a line and 1 for a curve. The count is written
    // apart from the points, so a test can claim 40 points while the tail holds two. The byte
    // after the pointer is the reverse flag.
    r.before = "u8 0\n  pad 7\n  u32 " + std::to_string(count) + "\n  ptr pts\n  u8 " + (reverse ? "1" : "0") + "\n  pad 7\n  u64 0\n  u8 0\n  pad 7";
    r.tail = "label pts\n  f32 " + points;
    return r;
}

TestRecord CurveLedgeRecord(uint64_t id, uint64_t curve) {
    TestRecord r;
    r.id = id;
    r.type = "Ledge";
    // The curve's id stands where a line has its count and point pointer; the fields after it are
    // laid out as in the line record.
    r.before = "u8 1\n  pad 7\n  u64 " + std::to_string(curve) + "\n  u8 0\n  pad 7\n  u64 0\n  u8 0\n  pad 7";
    return r;
}

TestRecord GrabRecord(uint64_t ledge, bool climbable) {
    TestRecord r;
    r.id = kGrabId;
    r.type = "LedgeGrab";
    r.before = "u64 " + std::to_string(ledge) + "\n  u8 " + (climbable ? "1" : "0") + "\n  pad 3";
    r.after = "pad 4";
    return r;
}

TestRecord HoistRecord(uint64_t ledge) {
    TestRecord r;
    r.id = kHoistId;
    r.type = "OsricLedgeHoist";
    // The ids 0x70 and 0x71 belong to no record written by these tests, so the hoist must load and
    // set up without finding them.
    r.before = "u64 " + std::to_string(ledge) + "\n  u64 0\n  u64 0x70\n  u64 0x71\n  u64 0";
    return r;
}

// A shimmy naming `count` trigger ids, of which `written` are in the blob.
TestRecord ShimmyRecord(uint64_t ledge, uint32_t count, uint32_t written) {
    TestRecord r;
    r.id = kShimmyId;
    r.type = "LedgeShimmy";
    // The first three floats are the icon's offset: over a ledge centred at height 2 the icon ends
    // up at 2 + 2.5 + 1 = 5.5. The seven floats after the trigger pointer are the shimmy's tuning,
    // in the order the device test checks them, and the 5 is its number of button presses.
    r.before = "f32 0 1 0\n  u32 " + std::to_string(count) + "\n  ptr trig\n  f32 1.5 0.1 3 0.9 2 4 1.25\n  u32 5\n  pad 4\n  u64 " +
               std::to_string(ledge) + "\n  u64 0";
    r.tail = "label trig";
    // Ids run upward from 0x80 and name no object in these tests. Writing fewer than the header's
    // count makes the list run past the end of the blob.
    for (uint32_t i = 0; i < written; ++i) r.tail += "\n  u64 " + std::to_string(0x80 + i);
    return r;
}

// Compares each axis with an absolute tolerance, since the points come from float arithmetic and
// need not match bit for bit.
bool LedgeNear(const xVec3& a, const xVec3& b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f; }

class LedgeRecordTest : public SceneObjectTest {
protected:
    zLedge* SetUpLedge(const std::vector<TestRecord>& records, uint64_t id = kLedgeId) {
        // Null means either that the load failed or that no ledge came out under this id, so
        // callers assert on the result before using it.
        if (!LoadRecords(records)) return nullptr;
        zLedge* ledge = zLedgeOf(Find(id));
        if (ledge) zLedge_Setup(ledge);
        return ledge;
    }
    std::string Output() const { return Host::GetHarness().Captured(); }
};

TEST_F(LedgeRecordTest, ALineLedgeKeepsItsGrabPointsFivePercentFromEitherEnd) {
    // Ten units along +X at height 2.
    zLedge* ledge = SetUpLedge({LineLedgeRecord(kLedgeId, 2, "0 2 0 10 2 0")});
    ASSERT_NE(ledge, nullptr);
    EXPECT_TRUE(ledge->IsGrabbable());
    xVec3 out;
    // The point is projected onto the line, so its height and its distance in z do not count: x =
    // 4 on a line from 0 to 10 gives 0.4.
    EXPECT_FLOAT_EQ(ledge->FindClosestPoint({4.0f, 1.0f, 3.0f}, out, true), 0.4f);
    EXPECT_TRUE(LedgeNear(out, {4.0f, 2.0f, 0.0f}));
    // Beside the ledge beyond its end: the 95 % point, or the endless line without the clamp.
    EXPECT_FLOAT_EQ(ledge->FindClosestPoint({10.3f, 2.0f, 0.2f}, out, true), 0.95f);
    // x = 10.3 would be 1.03 along the line; held to 0.95 it lands at 9.5.
    EXPECT_TRUE(LedgeNear(out, {9.5f, 2.0f, 0.0f}));
    // Without the clamp the result may leave the range 0 to 1: -3 / 10 = -0.3, and the point
    // returned lies off the ledge's end.
    EXPECT_NEAR(ledge->FindClosestPoint({-3.0f, 2.0f, 0.0f}, out, false), -0.3f, 1e-6f);
    EXPECT_TRUE(LedgeNear(out, {-3.0f, 2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(ledge->FindClosestPoint({-3.0f, 2.0f, 0.0f}, out, true), 0.05f);
    ledge->GetCenter(out);
    EXPECT_TRUE(LedgeNear(out, {5.0f, 2.0f, 0.0f}));
}

TEST_F(LedgeRecordTest, TheSideOfALedgeIsHorizontalAtRightAnglesToIt) {
    zLedge* ledge = SetUpLedge({LineLedgeRecord(kLedgeId, 2, "0 2 0 10 2 0")});
    ASSERT_NE(ledge, nullptr);
    xVec3 dir, side;
    // The line is straight, so its middle gives the direction for the whole length.
    ledge->GetDirectionAtU(0.5f, dir, side);
    EXPECT_TRUE(LedgeNear(dir, {1.0f, 0.0f, 0.0f}));
    // Y x X.
    EXPECT_TRUE(LedgeNear(side, {0.0f, 0.0f, -1.0f}));
}

TEST_F(LedgeRecordTest, AReversedLedgeFacesTheOtherSide) {
    // The points are the same as in the test before; the reverse flag alone turns the side from -Z
    // to +Z.
    zLedge* ledge = SetUpLedge({LineLedgeRecord(kLedgeId, 2, "0 2 0 10 2 0", true)});
    ASSERT_NE(ledge, nullptr);
    xVec3 dir, side;
    ledge->GetDirectionAtU(0.5f, dir, side);
    // X x Y.
    EXPECT_TRUE(LedgeNear(side, {0.0f, 0.0f, 1.0f}));
}

TEST_F(LedgeRecordTest, ALedgeRunningStraightUpFacesPlusZ) {
    // Up crossed with a vertical direction is the zero vector, which cannot be normalised, so such
    // a ledge needs a fixed side.
    zLedge* ledge = SetUpLedge({LineLedgeRecord(kLedgeId, 2, "0 0 0 0 3 0")});
    ASSERT_NE(ledge, nullptr);
    xVec3 dir, side;
    ledge->GetDirectionAtU(0.5f, dir, side);
    EXPECT_TRUE(LedgeNear(side, {0.0f, 0.0f, 1.0f}));
}

TEST_F(LedgeRecordTest, ALedgeWithoutItsCurveIsAUnitLineAlongXCentredOnTheOrigin) {
    // No curve with this id is loaded. The ledge must stay usable all the same, with a line from x
    // = -0.5 to 0.5.
    zLedge* ledge = SetUpLedge({CurveLedgeRecord(kLedgeId, 0xC0FFEE)});
    ASSERT_NE(ledge, nullptr);
    EXPECT_TRUE(ledge->IsGrabbable());
    xVec3 out;
    // (0.1 + 0.5) / 1 = 0.6.
    EXPECT_FLOAT_EQ(ledge->FindClosestPoint({0.1f, 0.0f, 0.3f}, out, true), 0.6f);
    EXPECT_TRUE(LedgeNear(out, {0.1f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(ledge->FindClosestPoint({2.0f, 0.0f, 0.0f}, out, true), 0.95f);
    // The grab margins hold on the substitute line too: -0.5 + 0.95 = 0.45.
    EXPECT_TRUE(LedgeNear(out, {0.45f, 0.0f, 0.0f}));
    ledge->GetCenter(out);
    EXPECT_TRUE(LedgeNear(out, {0.0f, 0.0f, 0.0f}));
    // The record keeps its curve: taking it again looks for the curve once more.
    EXPECT_EQ(ledge->asset->LedgeType, 1);
}

struct UnusableLine {
    // The count the header claims, which need not agree with the number of points written.
    uint32_t count;
    const char* points;
    const char* message;
};

// GoogleTest finds this overload by argument type and prints the expected message as the
// parameter, where it would otherwise dump the struct's bytes.
void PrintTo(const UnusableLine& line, std::ostream* out) { *out << line.message; }

class UnusableLineTest : public LedgeRecordTest, public testing::WithParamInterface<UnusableLine> {};

TEST_P(UnusableLineTest, CannotBeGrabbedAndSaysWhy) {
    const UnusableLine& c = GetParam();
    // The grab is loaded along with the bad ledge to show that its link does not depend on the
    // ledge being usable.
    zLedge* ledge = SetUpLedge({LineLedgeRecord(kLedgeId, c.count, c.points), GrabRecord(kLedgeId, true)});
    ASSERT_NE(ledge, nullptr);
    EXPECT_FALSE(ledge->IsGrabbable());
    EXPECT_NE(Output().find(c.message), std::string::npos) << Output();
    auto* grab = Find<zLedgeGrab>(kGrabId);
    grab->Setup();
    // The device still holds its ledge, so a non-null ledge pointer does not mean it can be
    // grabbed; IsGrabbable tells that.
    EXPECT_EQ(grab->ledge, ledge);
}

// The cases cover a count below two, two equal points, which give the line no length or direction,
// and a count larger than the data: 40 points need 480 bytes of floats and the blob holds 24.
INSTANTIATE_TEST_SUITE_P(Lines, UnusableLineTest,
                         testing::Values(UnusableLine{1, "0 2 0", "a line needs two points, it has 1"},
                                         UnusableLine{0, "0 2 0", "a line needs two points, it has 0"},
                                         UnusableLine{2, "3 2 1 3 2 1", "its two points coincide"},
                                         UnusableLine{40, "0 2 0 10 2 0", "its 40 points run past"}));

TEST_F(LedgeRecordTest, DevicesFindTheirLedgeAndTakeTheirRecords) {
    ASSERT_TRUE(LoadRecords({LineLedgeRecord(kLedgeId, 2, "0 2 0 10 2 0"), GrabRecord(kLedgeId, true), HoistRecord(kLedgeId),
                             ShimmyRecord(kLedgeId, 2, 2)}));
    zLedge_Setup(Find(kLedgeId));
    auto* grab = Find<zLedgeGrab>(kGrabId);
    auto* hoist = Find<zOsricLedgeHoist>(kHoistId);
    auto* shimmy = Find<zLedgeShimmy>(kShimmyId);
    ASSERT_TRUE(grab && hoist && shimmy);
    // The casts give the list one common element type, which the braced loop needs.
    for (zInteractionVYRN* d : {static_cast<zInteractionVYRN*>(grab), static_cast<zInteractionVYRN*>(hoist), static_cast<zInteractionVYRN*>(shimmy)})
        zInteractionDevice_Setup(d);
    EXPECT_EQ(grab->ledge, Find(kLedgeId));
    EXPECT_TRUE(grab->IsClimbable());
    EXPECT_EQ(grab->GetType(), 1);
    // Type and context id are separate numbers: 1 and 9 for the grab, 3 and 10 for the hoist. They
    // coincide at 33 for the shimmy.
    EXPECT_EQ(grab->GetContextID(), 9);
    EXPECT_EQ(hoist->ledge, Find(kLedgeId));
    EXPECT_EQ(hoist->GetType(), 3);
    EXPECT_EQ(hoist->GetContextID(), 10);
    EXPECT_EQ(shimmy->ledge, Find(kLedgeId));
    EXPECT_EQ(shimmy->GetType(), 33);
    EXPECT_EQ(shimmy->GetContextID(), 33);
    // The tuning word for word, and a slot per trigger (none of them is in this scene).
    EXPECT_FLOAT_EQ(shimmy->shimmySpeed, 1.5f);
    EXPECT_FLOAT_EQ(shimmy->minProbability, 0.1f);
    EXPECT_FLOAT_EQ(shimmy->maxThresholdSpeed, 3.0f);
    EXPECT_FLOAT_EQ(shimmy->maxProbability, 0.9f);
    EXPECT_FLOAT_EQ(shimmy->fullBalanceDistance, 2.0f);
    EXPECT_FLOAT_EQ(shimmy->fullBalanceTime, 4.0f);
    EXPECT_FLOAT_EQ(shimmy->offBalanceDuration, 1.25f);
    EXPECT_EQ(shimmy->balanceNumButtonPress, 5u);
    EXPECT_EQ(shimmy->triggerCount, 2u);
    EXPECT_EQ(shimmy->triggers[0], nullptr);
    // The icon 2.5 above the ledge's centre and the record's offset.
    EXPECT_TRUE(LedgeNear(shimmy->icon.pos, {5.0f, 5.5f, 0.0f}));
    EXPECT_FLOAT_EQ(shimmy->icon.iconScale, 1.5f);
    EXPECT_FLOAT_EQ(shimmy->icon.outerRadius2, 100.0f);
    EXPECT_FLOAT_EQ(shimmy->icon.innerRadius2, 4.0f);
    EXPECT_TRUE(shimmy->iconEnabled && shimmy->iconEventEnabled);
    // The level's icon event holds the icon back frame by frame until a reset brings it back.
    shimmy->eventFunc(nullptr, shimmy, 0xFEA44D64, nullptr); // "Interaction Icon Off"
    // A frame is stepped after each event before the icon is read; nothing is asked about its
    // state between the two.
    shimmy->TimeStep(1.0f / 60.0f);
    EXPECT_FALSE(shimmy->icon.enabled);
    shimmy->eventFunc(nullptr, shimmy, 0xA8B93047, nullptr); // "Reset"
    shimmy->TimeStep(1.0f / 60.0f);
    EXPECT_TRUE(shimmy->icon.enabled);
}

TEST_F(LedgeRecordTest, DevicesWithoutTheirLedgeSaySo) {
    // No ledge record is loaded, so every lookup fails, yet the devices must load and come through
    // setup with a null ledge. The shimmy's count of 0 also leaves its trigger array null.
    ASSERT_TRUE(LoadRecords({GrabRecord(kLedgeId, false), HoistRecord(kLedgeId), ShimmyRecord(kLedgeId, 0, 0)}));
    for (uint64_t id : {kGrabId, kHoistId, kShimmyId}) zInteractionDevice_Setup(Find(id));
    EXPECT_EQ(Find<zLedgeGrab>(kGrabId)->ledge, nullptr);
    EXPECT_EQ(Find<zOsricLedgeHoist>(kHoistId)->ledge, nullptr);
    EXPECT_EQ(Find<zLedgeShimmy>(kShimmyId)->ledge, nullptr);
    EXPECT_EQ(Find<zLedgeShimmy>(kShimmyId)->triggers, nullptr);
    EXPECT_NE(Output().find("its ledge 0x000000000001ED6E is missing"), std::string::npos);
}

TEST_F(LedgeRecordTest, AShimmyWhoseTriggerIdsLeaveTheBlobIsRefused) {
    // A thousand ids would take 8000 bytes and one is written. The load as a whole still succeeds;
    // the bad record just yields no object, unlike an unusable line, whose ledge stays in the
    // scene.
    ASSERT_TRUE(LoadRecords({ShimmyRecord(kLedgeId, 1000, 1)}));
    EXPECT_EQ(Find(kShimmyId), nullptr);
    EXPECT_NE(Output().find("trigger ids run past its blob"), std::string::npos);
}

// The old man, falling, among the level's objects.
class LedgeSceneGrabTest : public PlayerRigTest<TestVYRNPlayer, SceneObjectTest> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        p_.eName = PLAYER_OSRIC;
        zPlayerActionManager& m = p_.actionManager;
        m.Init(zVYRNActionID::Count);
        FillWithIdOnlyActions(m, &p_, zVYRNActionID::Count, actions_);
        m.Setup();
        m.Reset();
        // Set directly, and after Reset, so that whatever action Reset leaves current is replaced
        // by the fall.
        m.currentAction = m.actionList[zCommonActionID::Fall];
    }
    void TearDown() override {
        p_.actionManager.Exit();
        PlayerRigTest::TearDown();
    }
    /// One collection of the devices' offers; the presence winner's device.
    zInteractionVYRN* Collect() {
        // Offers are gathered between CollectionBegin and CollectionEnd, and the winner is read
        // after the end. Each call is a fresh round: a device that won the last one must not show
        // up again unless it offers itself anew.
        zVyrnContextActionManager& context = p_.actionManager.contextManager;
        context.CollectionBegin();
        p_.interactionManager.ContextCollect();
        context.CollectionEnd(&p_);
        return context.IsInteractionPresence();
    }
    std::vector<std::unique_ptr<IdOnlyAction>> actions_;
};

TEST_F(LedgeSceneGrabTest, AFallingOldManIsOfferedTheGrabOfALedgeLoadedFromItsRecords) {
    ASSERT_TRUE(LoadRecords({LineLedgeRecord(kLedgeId, 2, "-5 3 1 5 3 1"), GrabRecord(kLedgeId, true)}));
    zLedge_Setup(Find(kLedgeId));
    zInteractionDevice_Setup(Find(kGrabId));
    auto* grab = Find<zLedgeGrab>(kGrabId);
    // 0.3 above the ledge and 0.2 beside it. Along the line this is (1 + 5) / 10 = 0.6, inside the
    // grab margins, so the grab position keeps x = 1.
    frame_.mat.pos = {1.0f, 3.3f, 1.2f};
    EXPECT_EQ(Collect(), grab);
    EXPECT_TRUE(LedgeNear(grab->grabPos, {1.0f, 3.0f, 1.0f}));
    p_.interactionManager.SetCurrent(grab);
    EXPECT_EQ(p_.interactionManager.state, eInteractionStateMoveTo);
    // On the way to it, it offers itself no more; nor to the boy.
    EXPECT_EQ(Collect(), nullptr);
    // The running interaction is ended first, so that the empty result for the boy comes from who
    // he is and not from a grab already under way.
    p_.interactionManager.StopCurrentInteraction();
    p_.eName = PLAYER_JORY;
    EXPECT_EQ(Collect(), nullptr);
}

} // namespace
