// The dog's sniff and dig: the area's pace of 1.3 units a second along his heading, straight-ahead
// steps only in the sniffing loops, still while digging, the dig that unearths the first revealed
// spot nearer than 3.375 squared in his own area, the three dig cycles counted once per sniff, and the
// end of the sniff outside the area or without one.
#include "Engine/Game/zBoskPlayerSniff.h"

#include "Engine/Game/zSniff.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "zBoskPlayerTestSupport.h"
#include "zSlopeTestSupport.h"

namespace {

class zBoskPlayerSniffTest : public BoskActionTest {
protected:
    void SetUp() override {
        BoskActionTest::SetUp();
        record_.base.base.baseFlags = 1;
        area_.asset = &record_;
        area_.trigger = &box_;
        area_.alive = true;
        area_.bosk = &p_;
        sniffAction_ = OwnAction<zBoskPlayerSniff>(0x29);
        p_.sniffSet = &area_;
    }
    // He sniffs in the area, in a state of these user flags.
    void Sniffing(uint32_t userFlags) {
        p_.interactionManager.currentInteraction = &area_;
        p_.interactionManager.state = eInteractionStateActive;
        Playing(sniffAction_, userFlags);
        frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    }
    // The context-action manager chose the Dig activity this frame.
    void DigChosen() {
        zVyrnContextActionManager& m = p_.actionManager.contextManager;
        m.CollectionBegin();
        m.actionPool[0].actionType = eContextKind_Activity;
        m.actionPool[0].uniqueActionId = 21;
        m.highestIdxPerType[eContextKind_Activity] = 0;
    }

    Zozu::zSniffAsset record_{};
    SlopeBoxTrigger box_{{0.0f, 0.5f, 0.0f}, {10.0f, 3.0f, 10.0f}}; // x and z within ±5, y from -1 to 2
    zSniff area_;
    zBoskPlayerSniff* sniffAction_ = nullptr;
};

TEST_F(zBoskPlayerSniffTest, HeEntersAtAnActiveSniffAreaAndCannotBeSteeredWhileDigging) {
    Sniffing(0x8000);
    EXPECT_TRUE(Ask(zVYRNPlayerInterAction::anStartInteractionCheck, sniffAction_));
    // Digging, the stick does nothing and he keeps his place.
    Sniffing(0x10000);
    Stick(1.0f, 0.0f);
    sniffAction_->Move(nullptr, 0.5f, &frame_);
    EXPECT_EQ(frame_.mat.pos.x, 0.0f);
    EXPECT_EQ(frame_.mat.pos.z, 0.0f);
}

TEST_F(zBoskPlayerSniffTest, TheAreaMovesHimAtOnePointThreeUnitsASecondAlongHisHeadingStraightAheadOnlyInItsLoops) {
    struct Case {
        const char* name;
        uint32_t userFlags;
        float x, z;        // the unit direction he is steered
        float movedX, movedZ; // units moved in the half second
    };
    const Case cases[] = {
        {"sideways, standing", 0x8000, 1.0f, 0.0f, 0.65f, 0.0f},
        {"sideways, starting", 0x0, -1.0f, 0.0f, -0.65f, 0.0f},
        {"ahead, standing", 0x8000, 0.0f, 1.0f, 0.0f, 0.65f},
        {"ahead, moving", 0x4010, 0.0f, 1.0f, 0.0f, 0.65f},
        {"back, moving", 0x4010, 0.0f, -1.0f, 0.0f, -0.65f},
        {"ahead, starting or stopping", 0x0, 0.0f, 1.0f, 0.0f, 0.0f},
        {"diagonal", 0x0, 0.6f, 0.8f, 0.39f, 0.52f},
        {"no stick", 0x8000, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sniffing(c.userFlags);
        p_.SniffControl(c.x, c.z, 0.5f);
        EXPECT_NEAR(frame_.mat.pos.x, c.movedX, 1e-5f);
        EXPECT_NEAR(frame_.mat.pos.z, c.movedZ, 1e-5f);
    }
    // Without an area nothing moves him.
    Sniffing(0x8000);
    p_.sniffSet = nullptr;
    p_.SniffControl(1.0f, 0.0f, 0.5f);
    EXPECT_EQ(frame_.mat.pos.x, 0.0f);
}

TEST_F(zBoskPlayerSniffTest, ADigUnearthsTheFirstRevealedSpotNearerThanThreePointThreeSevenFiveSquaredInHisOwnArea) {
    p_.pCharacterProxy->setPosition({0.0f, 0.5f, 0.0f});
    // 1.5² + 0.75² + 0.75² is exactly 3.375; the first spot is near but not revealed.
    buried spots[] = {{nullptr, false, 0.0f, buried_hidden, {0.0f, 0.5f, 0.5f}},
                      {nullptr, false, 1.0f, buried_revealed, {3.0f, 0.5f, 0.0f}},
                      {nullptr, false, 1.0f, buried_revealed, {1.5f, 1.25f, 0.75f}},
                      {nullptr, false, 1.0f, buried_revealed, {1.5f, 1.25f, 0.7f}},
                      {nullptr, false, 1.0f, buried_revealed, {0.0f, 0.5f, 1.0f}}};
    area_.objects = spots;
    area_.objectCount = 5;
    zSniff other; // another area of the scene with a revealed spot under his nose
    buried otherSpots[] = {{nullptr, false, 1.0f, buried_revealed, {0.0f, 0.5f, -1.0f}}};
    other.objects = otherSpots;
    other.objectCount = 1;
    other.bosk = &p_;
    const auto statuses = [&] {
        std::vector<int> all;
        for (const buried& b : spots) all.push_back(static_cast<int>(b.status));
        all.push_back(static_cast<int>(otherSpots[0].status));
        return all;
    };
    Sniffing(0x8000);
    EXPECT_FALSE(Ask(zBoskPlayerSniff::anDigBeginCB, sniffAction_));
    EXPECT_EQ(statuses(), (std::vector<int>{1, 2, 2, 3, 2, 2}));
    Ask(zBoskPlayerSniff::anDigBeginCB, sniffAction_);
    EXPECT_EQ(statuses(), (std::vector<int>{1, 2, 2, 3, 3, 2}));
    // Nothing revealed is near any more: the exact reach and the far one stay, as does the other area.
    Ask(zBoskPlayerSniff::anDigBeginCB, sniffAction_);
    EXPECT_EQ(statuses(), (std::vector<int>{1, 2, 2, 3, 3, 2}));
    area_.objects = nullptr;
    area_.objectCount = 0;
    other.objects = nullptr;
    other.objectCount = 0;
}

TEST_F(zBoskPlayerSniffTest, ChosenDigPlaysThreeCyclesAndASecondDigInTheSameSniffOnlyOne) {
    Sniffing(0x8000);
    EXPECT_FALSE(Ask(zBoskPlayerSniff::anDigBeginCheck, sniffAction_));
    DigChosen();
    EXPECT_TRUE(Ask(zBoskPlayerSniff::anDigBeginCheck, sniffAction_));
    p_.actionManager.Disable(0x29);
    EXPECT_FALSE(Ask(zBoskPlayerSniff::anDigBeginCheck, sniffAction_));
    sniffAction_->Begin();
    Playing(sniffAction_, 0x10000);
    std::vector<bool> ends;
    for (int cycle = 0; cycle < 4; ++cycle) ends.push_back(Ask(zBoskPlayerSniff::anDigEndCheck, sniffAction_) != 0);
    EXPECT_EQ(ends, (std::vector<bool>{false, false, true, true}));
    // The next sniff digs three again.
    sniffAction_->Begin();
    EXPECT_EQ(sniffAction_->digLoops, 3);
}

TEST_F(zBoskPlayerSniffTest, TheStickStartsAndStopsTheTrailAndLeavingTheAreaOrLosingItEndsTheSniff) {
    Sniffing(0x8000);
    EXPECT_FALSE(Ask(zBoskPlayerSniff::anSniff, sniffAction_));
    EXPECT_TRUE(Ask(zBoskPlayerSniff::anSniffIdle, sniffAction_));
    Stick(0.0f, -0.5f);
    EXPECT_TRUE(Ask(zBoskPlayerSniff::anSniff, sniffAction_));
    EXPECT_FALSE(Ask(zBoskPlayerSniff::anSniffIdle, sniffAction_));
    struct Case {
        const char* name;
        xVec3 at;
        bool enabled, linked, ends;
    };
    const Case cases[] = {
        {"inside", {4.0f, 0.0f, -4.0f}, true, true, false},
        {"past its side", {5.5f, 0.0f, 0.0f}, true, true, true},
        {"just under its floor, raised into it", {0.0f, -1.05f, 0.0f}, true, true, false},
        {"below it", {0.0f, -1.2f, 0.0f}, true, true, true},
        {"area disabled", {0.0f, 0.0f, 0.0f}, false, true, true},
        {"area unlinked", {0.0f, 0.0f, 0.0f}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_.mat.pos = c.at;
        record_.base.base.baseFlags = c.enabled ? 1 : 0;
        p_.sniffSet = c.linked ? &area_ : nullptr;
        EXPECT_EQ(Ask(zBoskPlayerSniff::anSniffEnd, sniffAction_) != 0, c.ends);
    }
    // The end lets go of the area.
    p_.sniffSet = &area_;
    sniffAction_->End();
    EXPECT_EQ(p_.sniffSet, nullptr);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
}

TEST_F(zBoskPlayerSniffTest, WhileSniffingTheStickGoesToTheSniffSteering) {
    p_.actionManager.currentAction = sniffAction_;
    Sniffing(0x8000);
    // The camera looks along +z: the stick to the right is +x.
    p_.AbsControl(0.5f, 0.0f, 0.5f);
    EXPECT_NEAR(std::fabs(frame_.mat.pos.x), 0.65f, 1e-5f);
    EXPECT_NEAR(frame_.mat.pos.z, 0.0f, 1e-5f);
}

} // namespace
