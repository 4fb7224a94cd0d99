// The two other devices on a ledge: the hoist the old man offers from the ground below a ledge, and
// the shimmy the boy starts inside its trigger boxes.
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zLedgeShimmy.h"
#include "Engine/Game/zOsricLedgeHoist.h"
#include "Engine/Game/zSceneServices.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <cmath>
#include <string>

namespace {

constexpr uint64_t kDevLedge = 0x1ED71, kDevHoist = 0x4017, kDevShimmy = 0x5112, kDevOffShimmy = 0x5113;

bool DevicesNear(const xVec3& a, const xVec3& b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

// A shimmy on the ledge naming no triggers (the test gives it its boxes), enabled or not by its record.
TestRecord ShimmyOnTheLedge(uint64_t id, int flags) {
    return {id, "LedgeShimmy", flags,
            "f32 0 1 0\n  u32 0 0\n  f32 1.5 0.1 3 0.9 2 4 1.25\n  u32 5\n  pad 4\n  u64 " + std::to_string(kDevLedge) + "\n  u64 0", "", {}, ""};
}

class LedgeDevicesTest : public VYRNActionTestOn<SceneObjectTest> {
protected:
    void SetUp() override {
        VYRNActionTestOn::SetUp();
        // Ten units along +X at height 3 and z = 1; its side is -Z. The hoist names no animations,
        // triggers or jump hint.
        const TestRecord ledge{kDevLedge, "Ledge", 1, "u8 0\n  pad 7\n  u32 2\n  ptr pts\n  u8 0\n  pad 7\n  u64 0\n  u8 0\n  pad 7", "", {},
                               "label pts\n  f32 -5 3 1 5 3 1"};
        const TestRecord hoist{kDevHoist, "OsricLedgeHoist", 1, "u64 " + std::to_string(kDevLedge) + "\n  u64 0 0 0 0", "", {}, ""};
        ASSERT_TRUE(LoadRecords({ledge, hoist, ShimmyOnTheLedge(kDevShimmy, 1), ShimmyOnTheLedge(kDevOffShimmy, 0)}));
        ledge_ = zLedgeOf(Find(kDevLedge));
        hoist_ = Find<zOsricLedgeHoist>(kDevHoist);
        shimmy_ = Find<zLedgeShimmy>(kDevShimmy);
        offShimmy_ = Find<zLedgeShimmy>(kDevOffShimmy);
        ASSERT_TRUE(ledge_ && xBaseIsA(hoist_, kHoistType) && xBaseIsA(shimmy_, kShimmyType) && xBaseIsA(offShimmy_, kShimmyType));
        zLedge_Setup(ledge_);
        for (xBase* device : {static_cast<xBase*>(hoist_), static_cast<xBase*>(shimmy_), static_cast<xBase*>(offShimmy_)}) zInteractionDevice_Setup(device);
        ASSERT_TRUE(hoist_->ledge == ledge_ && shimmy_->ledge == ledge_ && ledge_->grabbable);
        // A two-unit box around the origin.
        box_.subType = 0;
        boxFrame_.mat = Identity();
        boxFrame_.mat.right = {2.0f, 0.0f, 0.0f};
        boxFrame_.mat.up = {0.0f, 2.0f, 0.0f};
        boxFrame_.mat.at = {0.0f, 0.0f, 2.0f};
        box_.frame = &boxFrame_;
        for (zLedgeShimmy* s : {shimmy_, offShimmy_}) {
            s->triggers = slots_;
            s->triggerCount = 2;
        }
        M().contextManager.CollectionBegin();
    }
    void TearDown() override {
        for (zLedgeShimmy* s : {shimmy_, offShimmy_}) {
            if (!s) continue;
            s->triggers = nullptr; // the test's own slots
            s->triggerCount = 0;
        }
        box_.frame = nullptr;
        LeaveScene();
        VYRNActionTestOn::TearDown();
    }
    void Doing(uint32_t action) { M().currentAction = M().actionList[action]; }

    static constexpr uint32_t kHoistType = Util::RTTID_IndexOfName("OsricLedgeHoist");
    static constexpr uint32_t kShimmyType = Util::RTTID_IndexOfName("LedgeShimmy");
    zLedge* ledge_ = nullptr;
    zOsricLedgeHoist* hoist_ = nullptr;
    zLedgeShimmy* shimmy_ = nullptr;
    zLedgeShimmy* offShimmy_ = nullptr;
    xEnt box_;
    xEntFrame boxFrame_{};
    xEnt* slots_[2] = {nullptr, &box_};
};

TEST_F(LedgeDevicesTest, TheHoistIsOfferedFromTheGroundBelowTheLedgeOnItsSideWithinTwoUnits) {
    struct Case {
        uint32_t action;
        xVec3 at;
        bool offered;
    } cases[] = {
        {0x00, {0.0f, 1.0f, 0.0f}, true},   {0x02, {0.0f, 1.0f, 0.0f}, true},   {0x03, {0.0f, 1.0f, 0.0f}, true},
        {0x05, {0.0f, 1.0f, 0.0f}, false},  {0x06, {0.0f, 1.0f, 0.0f}, false},
        // Two units out horizontally, and just beyond.
        {0x00, {0.0f, 1.0f, -1.0f}, true},  {0x00, {0.0f, 1.0f, -1.01f}, false},
        // The wrong side of the ledge.
        {0x00, {0.0f, 1.0f, 1.5f}, false},
        // The ledge at the player's own floor level.
        {0x00, {0.0f, 2.95f, 0.0f}, false}, {0x00, {0.0f, 2.85f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        Doing(c.action);
        frame_.mat.pos = c.at;
        EXPECT_EQ(hoist_->CanStart(&p_), c.offered) << c.action << " " << c.at.y << " " << c.at.z;
    }
    // The pose found: facing the ledge, 0.7 short of it at the player's height.
    Doing(0x00);
    frame_.mat.pos = {0.0f, 1.0f, 0.0f};
    ASSERT_TRUE(hoist_->CanStart(&p_));
    const float s = 1.0f / std::sqrt(5.0f);
    EXPECT_TRUE(DevicesNear(hoist_->startDir, {0.0f, 2.0f * s, s}));
    EXPECT_TRUE(DevicesNear(hoist_->startPos, {0.0f, 1.0f, 1.0f - 0.7f * s}));
}

TEST_F(LedgeDevicesTest, TheHoistStartPoseStandsOutFromTheLedgeFacingAwayFromItsSide) {
    frame_.mat.pos = {2.0f, 1.0f, 0.0f};
    xVec3 pos, dir;
    hoist_->GetStartPosition(&p_, pos);
    hoist_->GetStartDirection(&p_, dir);
    EXPECT_TRUE(DevicesNear(pos, {2.0f, 1.0f, 0.3f})); // at his own height, below the ledge
    EXPECT_TRUE(DevicesNear(dir, {0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(hoist_->GetAnimPackage(PLAYER_JORY), hoist_->anims);
}

TEST_F(LedgeDevicesTest, WithoutItsLedgeTheHoistOffersNothingAndItsTriggerFlagsFollowOnlyTheirCharacter) {
    hoist_->ledge = nullptr;
    Doing(0x00);
    frame_.mat.pos = {0.0f, 1.0f, 0.0f};
    EXPECT_FALSE(hoist_->CanStart(&p_));
    p_.eName = PLAYER_JORY;
    hoist_->OsricTriggerHandler(0x8A812DD8, &p_); // "Enter Any", the boy in the old man's trigger
    EXPECT_FALSE(hoist_->osricInTrigger);
    hoist_->JoryTriggerHandler(0x8A812DD8, &p_);
    EXPECT_TRUE(hoist_->joryInTrigger);
    hoist_->JoryTriggerHandler(0x36599286, &p_); // "Exit Any"
    EXPECT_FALSE(hoist_->joryInTrigger);
    xVec3 hint;
    EXPECT_FALSE(hoist_->GetJumpHintPos(hint));
}

TEST_F(LedgeDevicesTest, TheShimmyStartsOnlyOnWalkableGroundInItsTriggerBox) {
    struct Case {
        uint32_t action;
        xVec3 at;
        uint32_t ground;
        bool starts;
    } cases[] = {
        {0x00, {0.5f, 0.0f, 0.5f}, kGroundBits, true},
        {0x02, {0.5f, 0.0f, 0.5f}, kGroundBits, true},
        {0x03, {0.5f, 0.0f, 0.5f}, kGroundBits, true},
        {0x07, {0.5f, 0.0f, 0.5f}, kGroundBits, true},
        {0x05, {0.5f, 0.0f, 0.5f}, kGroundBits, false},
        {0x00, {1.5f, 0.0f, 0.5f}, kGroundBits, false},
        {0x00, {0.5f, 0.0f, 0.5f}, kPlayerFlagGroundSupport, false},
        {0x00, {0.5f, 0.0f, 0.5f}, kGroundBits | 0x2000, false},
    };
    for (const Case& c : cases) {
        Doing(c.action);
        frame_.mat.pos = c.at;
        p_.zPlayerFlags = (p_.zPlayerFlags & ~(kGroundBits | 0x2000u)) | c.ground;
        EXPECT_EQ(shimmy_->CanStart(&p_), c.starts) << c.action << " " << c.at.x << " " << c.ground;
    }
}

TEST_F(LedgeDevicesTest, TheShimmyIsOfferedToTheBoyOnlyAndOnlyOnce) {
    Doing(0x00);
    frame_.mat.pos = {0.5f, 0.0f, 0.5f};
    p_.zPlayerFlags |= kGroundBits;
    // The shimmy alone stands in the scene for this case.
    for (xBase* other : {static_cast<xBase*>(hoist_), static_cast<xBase*>(offShimmy_)}) zSceneRemoveObject(globals.sceneCur, other);
    p_.eName = PLAYER_OSRIC;
    p_.interactionManager.ContextCollect();
    EXPECT_EQ(p_.ledgeShimmy, nullptr);
    p_.eName = PLAYER_JORY;
    p_.interactionManager.ContextCollect();
    EXPECT_EQ(p_.ledgeShimmy, shimmy_);
    EXPECT_FALSE(shimmy_->iconEnabled);
    M().contextManager.CollectionEnd(&p_);
    EXPECT_EQ(M().contextManager.IsInteractionPresence(), shimmy_);
    // Already on a shimmy: no second start.
    EXPECT_FALSE(shimmy_->CanStart(&p_));
    for (xBase* other : {static_cast<xBase*>(hoist_), static_cast<xBase*>(offShimmy_)}) zSceneAddObject(globals.sceneCur, other);
}

TEST_F(LedgeDevicesTest, ADisabledShimmyRecordOffersNothingAndLeavesItsIcon) {
    offShimmy_->iconEnabled = true;
    Doing(0x00);
    frame_.mat.pos = {0.5f, 0.0f, 0.5f};
    p_.eName = PLAYER_JORY;
    offShimmy_->ContextCheckForPresence(&p_);
    EXPECT_EQ(p_.ledgeShimmy, nullptr);
    EXPECT_TRUE(offShimmy_->iconEnabled);
    EXPECT_FALSE(offShimmy_->InBox({0.5f, 0.0f, 0.5f}));
}

TEST_F(LedgeDevicesTest, TheShimmyGivesItsAnimationsToTheBoyAloneAndItsIconEventsDoNotSwitchItOff) {
    static Zozu::Ledge standIn{};
    zAnimPackage* package = reinterpret_cast<zAnimPackage*>(&standIn); // only its address is passed on
    shimmy_->joryAnimShimmy = package;
    EXPECT_EQ(shimmy_->GetAnimPackage(PLAYER_JORY), package);
    for (ePlayerName other : {PLAYER_OSRIC, PLAYER_BOSK, PLAYER_QUIB}) EXPECT_EQ(shimmy_->GetAnimPackage(other), nullptr);
    shimmy_->iconEventEnabled = true;
    shimmy_->HandleEvent(nullptr, 0xFEA44D64, nullptr); // "Interaction Icon Off"
    EXPECT_FALSE(shimmy_->iconEventEnabled);
    EXPECT_TRUE(shimmy_->alive);
    shimmy_->HandleEvent(nullptr, 0x13881812, nullptr); // "Interaction Icon On"
    EXPECT_TRUE(shimmy_->iconEventEnabled);
    shimmy_->HandleEvent(nullptr, 0xA0B68ADA, nullptr); // "Interaction Disable"
    EXPECT_FALSE(shimmy_->alive);
}

// The carrier turned a quarter to the left about Y (right along -Z, at along +X) and moved to z = 5.
void TurnAndMoveCarrier(xEntFrame& frame) {
    frame.mat.right = {0.0f, 0.0f, -1.0f};
    frame.mat.up = {0.0f, 1.0f, 0.0f};
    frame.mat.at = {1.0f, 0.0f, 0.0f};
    frame.mat.pos = {0.0f, 0.0f, 5.0f};
}

class CarriedLedgeTest : public LedgeDevicesTest {
protected:
    void SetUp() override {
        LedgeDevicesTest::SetUp();
        carrierFrame_.mat = Identity();
        carrier_.frame = &carrierFrame_;
        // Carried from where the carrier stood unturned at the origin.
        ledge_->driver = &carrier_;
        ledge_->original_matrix = Identity();
        ledge_->original_pos = {0.0f, 0.0f, 0.0f};
        hoist_->driver = &carrier_;
    }
    void TearDown() override {
        carrier_.frame = nullptr;
        LedgeDevicesTest::TearDown();
    }
    xEnt carrier_;
    xEntFrame carrierFrame_{};
};

TEST_F(CarriedLedgeTest, ACarriedLedgeKeepsItsPointsAndItsSideOnItsCarrier) {
    TurnAndMoveCarrier(carrierFrame_);
    xVec3 out, dir, side;
    // The placed point (1, 3, 1) of the ledge is now at (1, 3, 4).
    EXPECT_FLOAT_EQ(ledge_->FindClosestPoint({1.0f, 3.1f, 4.0f}, out, true), 0.6f);
    EXPECT_TRUE(DevicesNear(out, {1.0f, 3.0f, 4.0f}));
    ledge_->GetDirectionAtU(0.6f, dir, side);
    EXPECT_TRUE(DevicesNear(side, {-1.0f, 0.0f, 0.0f}));
    // The way it runs stays as placed.
    EXPECT_TRUE(DevicesNear(dir, {1.0f, 0.0f, 0.0f}));
}

TEST_F(CarriedLedgeTest, TheHoistKeepsTheOldManAndItsStartPoseOnTheCarrier) {
    Doing(0x00);
    frame_.mat.pos = {0.0f, 1.0f, 0.0f};
    ASSERT_TRUE(hoist_->CanStart(&p_));
    const xVec3 startPos = hoist_->startPos, startDir = hoist_->startDir;
    hoist_->Start(&p_);
    EXPECT_EQ(hoist_->hoistingPlayer, &p_);
    TurnAndMoveCarrier(carrierFrame_);
    hoist_->Update(1.0f / 60.0f);
    // Each placed point (x, y, z) is now at (z, y, 5 - x).
    EXPECT_TRUE(DevicesNear(frame_.mat.pos, {0.0f, 1.0f, 5.0f}));
    EXPECT_TRUE(DevicesNear(frame_.mat.at, {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(DevicesNear(hoist_->startPos, {startPos.z, startPos.y, 5.0f - startPos.x}));
    EXPECT_TRUE(DevicesNear(hoist_->startDir, {startDir.z, startDir.y, -startDir.x}));
}

} // namespace
