/*
 * Checks the life of an entity: init takes over its record, type init chooses its frame and
 * collision sets, reset puts it back in place, and save and load carry its state. The calls build
 * on each other, since type init needs the collision type and reset places the model and the frame
 * that exist by then. Many tests put odd values in fields first, to show which ones a call
 * overwrites and which it keeps. The record from Asset() is shared by the entities of a test, so a
 * change to it reaches whichever is initialised or reset next.
 */
#include "Engine/Core/x/xEnt.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zMain.h"
#include "tests/Engine/Core/x/EntTestSupport.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <cmath>

namespace {

class xEntTest : public EntTest {};

TEST_F(xEntTest, TypeInitGivesEachCollisionTypeItsFrameMovementAndCollisionSets) {
    struct Case {
        uint8_t collType;
        bool frame;
        uint8_t pflags; // from 0x3 before
        uint8_t chkby, penby;
    };
    const Case cases[] = {
        {1, false, 0x0, 0x18, 0x00},
        {2, false, 0x0, 0x18, 0x18},
        {4, true, 0x1, 0x18, 0x18},
        {16, true, 0x3, 0x00, 0x00},
        {8, false, 0x3, 0x55, 0x66}, // any other type changes nothing
    };
    for (const Case& c : cases) {
        xEnt ent;
        xEntInit(&ent, Asset());
        ent.collType = c.collType;
        // Both low bits are set, so the cases show which ones a type clears: types 1 and 2 clear
        // both, type 4 clears 0x2 and type 16 clears none. The 0x55 and 0x66 below likewise reveal
        // an untouched field.
        ent.pflags = 0x3;
        ent.chkby = 0x55;
        ent.penby = 0x66;
        xEntInitForType(&ent);
        EXPECT_EQ(ent.frame != nullptr, c.frame) << "type " << int{c.collType};
        EXPECT_EQ(ent.pflags, c.pflags) << "type " << int{c.collType};
        EXPECT_EQ(ent.chkby, c.chkby) << "type " << int{c.collType};
        EXPECT_EQ(ent.penby, c.penby) << "type " << int{c.collType};
        if (c.frame) {
            EXPECT_EQ(ent.move, nullptr);
            EXPECT_EQ(ent.frame->mode, 0u);
        }
    }
}

TEST_F(xEntTest, InitTakesTheRecordAndMarksAnEntity) {
    Asset()->base.baseFlags = 0x11;
    Asset()->subtype = 7;
    Asset()->moreFlags = 0x42;
    xEnt ent;
    // Init replaces the whole word, high byte included. A reset, in contrast, keeps the high byte.
    ent.moreFlags = 0xAB00;
    xEntInit(&ent, Asset());
    EXPECT_EQ(ent.id, 0x1234u);
    EXPECT_EQ(ent.baseFlags, 0x11 | 0x4 | 0x20);
    EXPECT_EQ(ent.moreFlags, 0x42);
    EXPECT_EQ(ent.subType, 7);
    EXPECT_EQ(ent.collisionOn, 1);
    EXPECT_EQ(ent.update, &xEntUpdate);
    EXPECT_EQ(ent.transl, &xEntDefaultTranslate);
    EXPECT_TRUE(Near(ent.pRigidBodyPostScale, {1, 1, 1}));
}

TEST_F(xEntTest, ATargettableEntityRegistersForAutoTargetingAtInitAndAgainAtReset) {
    // Counts every matching slot, so an entity registered twice would give 2.
    const auto listed = [](const xEnt* ent) {
        int n = 0;
        for (uint32_t i = 0; i < numAutotargetObjects; ++i)
            if (autotargetObjects[i].object == ent && autotargetObjects[i].type == AutotargetObject::ENTITY) ++n;
        return n;
    };
    numAutotargetObjects = 0;
    {
        xEnt plain;
        xEntInit(&plain, Asset());
        EXPECT_EQ(numAutotargetObjects, 0u) << "an entity whose record is not targettable";
        // The plain entity has already been initialised from this record, so only the next one is
        // registered.
        Asset()->Targettable = 1;
        xEnt target;
        xEntInit(&target, Asset());
        EXPECT_EQ(listed(&target), 1);
        xEntReset(&target);
        EXPECT_EQ(listed(&target), 1) << "registered once";
        // Only the count goes back to 0. The next reset therefore registers the entity in slot 0,
        // the slot checked after the scope has ended.
        numAutotargetObjects = 0; // the players leave the scene and the list empties
        xEntReset(&target);
        EXPECT_EQ(listed(&target), 1) << "the reset registers it again";
    }
    EXPECT_EQ(autotargetObjects[0].object, nullptr) << "an entity that goes away leaves its slot empty";
    numAutotargetObjects = 0;
}

TEST_F(xEntTest, ResetKeepsTheKeptBaseFlagAndTheRunTimeHighByteDebugResetDropsIt) {
    Asset()->base.baseFlags = 0x1;
    Asset()->moreFlags = 0x05;
    xEnt ent;
    xEntInit(&ent, Asset());
    // Of these two bits the reset keeps 0x10 and drops 0x200, which the record does not have. With
    // 0x1 from the record and the two bits that init also adds, the result is 0x35.
    ent.baseFlags |= 0x10 | 0x200;
    ent.moreFlags = 0x7F00 | 0x05;
    ent.miscflags = 0x3;
    xEntReset(&ent);
    EXPECT_EQ(ent.baseFlags, 0x1 | 0x10 | 0x4 | 0x20);
    EXPECT_EQ(ent.moreFlags, 0x7F05);
    EXPECT_EQ(ent.miscflags, 0);

    ent.baseFlags &= static_cast<uint16_t>(~0x10);
    xEntReset(&ent);
    EXPECT_EQ(ent.baseFlags & 0x10, 0) << "a cleared kept bit stays clear, whatever the record says";

    // The debug reset takes the whole word from the record, so 0x7F05 becomes 0x05.
    xEntDebugReset(&ent);
    EXPECT_EQ(ent.moreFlags, 0x05);
}

TEST_F(xEntTest, ResetPlacesModelAndFrameByTheGivenAnglesButTheFrameRotationKeepsTheRecordAngles) {
    // These angles differ from the ones passed to the reset, so each check below shows which of
    // the two was used.
    SetVec(Asset()->Orientation, 0.5f, 0.25f, 0.125f);
    SetVec(Asset()->Scale, 2.0f, 3.0f, 4.0f);
    xEnt ent;
    ent.ogModel = &model_;
    xEntInit(&ent, Asset());
    ent.collType = 4;
    xEntInitForType(&ent);
    // Left over from earlier movement, as it were: the reset has to clear both, or the entity
    // would drift from its new place.
    ent.frame->dpos = {1, 1, 1};
    ent.frame->vel = {2, 2, 2};
    const float yaw = 1.5707963f;
    xEntReset(&ent, {10, 20, 30}, {yaw, 0, 0});
    const xMat4x3& m = *xModelMat(&model_);
    // A quarter turn of yaw takes the right axis to -Z and the facing to +X, each scaled.
    EXPECT_TRUE(Near(m.right, {0, 0, -2}));
    EXPECT_TRUE(Near(m.up, {0, 3, 0}));
    EXPECT_TRUE(Near(m.at, {4, 0, 0}));
    EXPECT_TRUE(Near(m.pos, {10, 20, 30}));
    EXPECT_TRUE(Near(ent.frame->mat.at, {4, 0, 0}));
    // The old matrix is placed as well, so the jump to the new position does not look like
    // movement in the next frame.
    EXPECT_TRUE(Near(ent.frame->oldmat.pos, {10, 20, 30}));
    EXPECT_TRUE(Near(ent.frame->rot.axis, {0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(ent.frame->rot.angle, 0.0f);
    EXPECT_TRUE(Near(ent.frame->dpos, {0, 0, 0}));
    EXPECT_TRUE(Near(ent.frame->vel, {0, 0, 0}));
    EXPECT_EQ(model_.renderCustomizerMask, 0xFFFFFFFFu);
    EXPECT_TRUE(model_.shown);
}

TEST_F(xEntTest, TheRoomBitKeepsAVisibleModelHiddenOnResetAndLoad) {
    xEnt ent;
    ent.ogModel = &model_;
    xEntInit(&ent, Asset());
    ent.baseFlags |= 0x10 | 0x200;
    // A reset takes bit 0x200 from the record, so setting it on the entity alone would not last.
    Asset()->base.baseFlags = 0x201;
    xEntReset(&ent);
    EXPECT_FALSE(model_.shown);

    ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
    xSerial w;
    w.setClient(xSerialMakeId("JU01"));
    // Both saved bits are set, so loading makes the entity visible, yet its model has to stay
    // hidden.
    w.Write_b1(1);
    w.Write_b1(1);
    xSerial r;
    r.setClient(xSerialMakeId("JU01"));
    xEntLoad(&ent, &r);
    EXPECT_TRUE(ent.IsVisible());
    EXPECT_FALSE(model_.shown);
    xSerialShutdown();
}

TEST_F(xEntTest, SaveAndLoadMoveExactlyTwoBitsEvenWithoutAnEntity) {
    ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
    xEnt ent;
    ent.ogModel = &model_;
    xEntInit(&ent, Asset());
    struct Case {
        uint16_t baseFlags;
        uint8_t flags;
    };
    // All four combinations, so a mix-up of the two bits would show in the second or third pair.
    const Case cases[] = {{0x1, 0x1}, {0x0, 0x1}, {0x1, 0x0}, {0x0, 0x0}};
    xSerial w;
    w.setClient(xSerialMakeId("JU01"));
    for (const Case& c : cases) {
        ent.baseFlags = c.baseFlags;
        ent.flags = c.flags;
        const int before = w.bittally;
        xEntSave(&ent, &w);
        EXPECT_EQ(w.bittally - before, 2);
    }
    w.Write_b1(1); // a marker after the four pairs
    xSerial r;
    r.setClient(xSerialMakeId("JU01"));
    // Without an entity the pair must still be read, or every later value in the stream would
    // shift by two bits. This call uses up the first pair, so the loop below begins with the
    // second.
    xEntLoad(nullptr, &r);
    EXPECT_EQ(r.bittally, 2);
    for (int i = 1; i < 4; ++i) {
        // Each bit starts as the opposite of the saved one, so the check passes only if the load
        // writes it.
        ent.baseFlags = static_cast<uint16_t>(cases[i].baseFlags ^ 1);
        ent.flags = static_cast<uint8_t>(cases[i].flags ^ 1);
        xEntLoad(&ent, &r);
        EXPECT_EQ(ent.baseFlags & 1, cases[i].baseFlags) << i;
        EXPECT_EQ(ent.flags & 1, cases[i].flags) << i;
        EXPECT_EQ(model_.shown, cases[i].flags != 0) << i;
    }
    int marker = 0;
    // The last pair is two zeros, so a reader lagging by a bit would get 0 here instead of the
    // marker.
    r.Read_b1(&marker);
    EXPECT_EQ(marker, 1);
    xSerialShutdown();
}

// Runs on the world fixture because its entities are made from handles by type name; the layer
// depends on that type.
class xEntKindTest : public EntTestOn<WorldTest> {};

TEST_F(xEntKindTest, SceneCollisionLayerFollowsCheckersMassMeshFilterAndPlatforms) {
    struct Case {
        uint8_t chkby;
        float mass;
        int meshFilter;
        const char* type;
        int layer;
    };
    // With checkers set, a mass decides first: 5 gives the dynamic layer although the mesh filter
    // is 2. Only without mass does the filter choose between the two fixed layers. With no
    // checkers a platform gets the key-frame layer, and the other object gets none even with a
    // mass.
    const Case cases[] = {
        {0x18, 0.0f, -1, "SimpleObjectOG", eFixedLayer},
        {0x18, 0.0f, 2, "SimpleObjectOG", eFixedNoCamLayer},
        {0x18, 5.0f, 2, "SimpleObjectOG", eDynamicSimpleObjLayer},
        {0x00, 0.0f, -1, "Platform", eKeyFrameObjLayer},
        {0x00, 5.0f, -1, "SimpleObjectOG", eNoCollisionLayer},
    };
    uint64_t uid = 0x1A7E;
    for (const Case& c : cases) {
        Asset()->physicsData.mass = c.mass;
        xEnt* ent = MadeOfHandle<xEnt>(uid++, c.type);
        ASSERT_NE(ent, nullptr);
        ent->ogModel = &model_;
        model_.collisionFilter = c.meshFilter;
        xEntInit(ent, Asset());
        // Set after init, and type init is left out, so the value of the case is the one the layer
        // is chosen by.
        ent->chkby = c.chkby;
        EXPECT_EQ(ent->GetSceneInitCollisionFilter(), c.layer) << c.type << " chkby " << int{c.chkby} << " mass " << c.mass;
        // The model belongs to the fixture and is used by the next case, so it is detached before
        // the entity is given back.
        ent->ogModel = nullptr;
        GiveBackMadeOfHandle(ent);
    }
}

TEST_F(xEntTest, TheEntTraceShowsInitSetupResetAndEachChange) {
    Asset()->base.baseType = 77;
    const auto lines = EntTraceOf([&] {
        xEnt ent;
        xEntInit(&ent, Asset());
        ent.collType = 4;
        xEntInitForType(&ent);
        xEntSetup(&ent);
        xEntTraceChange(&ent); // nothing changed
        // Clearing the checkers is the only change after setup, so it alone accounts for the third
        // line; the call before it must add none.
        ent.chkby = 0;
        xEntTraceChange(&ent);
    });
    // Without a model (and so without a collision mesh) no layer is ever asked for its bodies.
    const std::vector<std::string> expected = {
        "ent 0x0000000000001234 SimpleObjectOG coll 4 chkby 0x18 penby 0x18 pflags 0x01 frame 1 layer 0",
        "ent 0x0000000000001234 SimpleObjectOG coll 4 chkby 0x18 penby 0x18 pflags 0x01 frame 1 layer 0",
        "ent 0x0000000000001234 SimpleObjectOG coll 4 chkby 0x00 penby 0x18 pflags 0x01 frame 1 layer 0",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
