// What each NPC kind is made of, the NPC record's entity id and sizes, and the movement actions'
// animation choice.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCDefinitions.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Source/Engine/World/xOGModel.h"

#include <gtest/gtest.h>

namespace {

// Compares which makers each kind has with a table of expected flags. The kinds are global
// objects, so `InitTypeParameters` runs before they are read.
TEST(zNPCRegistryTest, EachKindNamesItsBodyAndComponentMakers) {
    zNPCRegistry::InitTypeParameters();
    struct Case {
        const zNPCType* type;
        bool entity, logic, steering, perception, combat, quickTime, extraModels;
    };
    const Case cases[] = {
        {&npcTypeAnimViewer, false, false, false, false, false, false, false},
        {&npcTypeNPCGeneric, true, true, true, true, true, true, false},
        {&npcTypeGenericSpawner, true, true, true, true, true, true, false},
        {&npcTypeVYRNGeneric, true, true, true, false, true, true, true},
        {&npcTypeGenericSwarm, false, true, true, false, false, false, false},
        {&npcTypeVYRNBiplane, true, true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        const zNPCType& t = *c.type;
        EXPECT_EQ(t.hasEntity, c.entity) << t.typeName;
        EXPECT_EQ(t.logicCreator != nullptr, c.logic) << t.typeName;
        EXPECT_EQ(t.steeringCreator != nullptr, c.steering) << t.typeName;
        EXPECT_EQ(t.perceptionCreator != nullptr, c.perception) << t.typeName;
        EXPECT_EQ(t.combatCreator != nullptr, c.combat) << t.typeName;
        EXPECT_EQ(t.quickTimeCombatCreator != nullptr, c.quickTime) << t.typeName;
        // Both slots must have a maker to count as true, so a false row also holds for a kind with
        // just one of them.
        EXPECT_EQ(t.extraModelCreator[0] != nullptr && t.extraModelCreator[1] != nullptr, c.extraModels) << t.typeName;
        EXPECT_EQ(t.fxCreator, nullptr) << t.typeName;
    }
    // Makers are compared by address: equal pointers mean that two kinds share one maker object.
    EXPECT_EQ(npcTypeNPCGeneric.logicCreator, npcTypeGenericSwarm.logicCreator) << "one shared maker per component class";
    EXPECT_NE(npcTypeNPCGeneric.steeringCreator, npcTypeGenericSwarm.steeringCreator) << "single and swarm steering";
    EXPECT_NE(npcTypeVYRNBiplane.logicCreator, npcTypeNPCGeneric.logicCreator) << "the enemy planes' own logic";
}

// For 0x12345678 the upper word is zero, so the top byte 0x12 moves to the low end of the upper
// word and leaves 0x00345678 below. With a top byte of zero the move changes nothing, and an id
// whose upper word is already set is kept as it is.
TEST(zNPCRegistryTest, AnIdWithNoUpperWordMovesTheTopByteOfItsLowerWordUp) {
    EXPECT_EQ(zNPCDefinitions_EntityID(0x0000000012345678ull), 0x0000001200345678ull);
    EXPECT_EQ(zNPCDefinitions_EntityID(0x0000000000345678ull), 0x0000000000345678ull);
    EXPECT_EQ(zNPCDefinitions_EntityID(0x0000000212345678ull), 0x0000000212345678ull) << "kept";
    EXPECT_EQ(zNPCDefinitions_EntityID(0xFF00000000000001ull), 0xFF00000000000001ull);
}

TEST(zNPCRegistryTest, RecordSizesFollowTheKind) {
    // Pairs of kind number and size in bytes. The last two give 0, the answer for a number without
    // a record size.
    const unsigned int sizes[][2] = {{219, 384}, {222, 384}, {224, 400}, {221, 384}, {225, 416}, {226, 416}, {213, 0}, {217, 0}};
    for (const auto& s : sizes) EXPECT_EQ(zNPCDefinitions_RecordBytes(s[0]), s[1]) << s[0];
}

// Named movement types have fixed states. Custom takes the given name, and falls back to the
// default "IDLE" when that name is null or empty. Sprint also gives the default, and the "X"
// passed with it shows that a custom name is ignored for types other than Custom.
TEST(zNPCRegistryTest, MovementTypesChooseTheirStatesWithAShortBlend) {
    struct Case {
        Zozu::eNPCMoveType type;
        const char* custom;
        const char* expected;
        uint32_t hash;
    };
    const Case cases[] = {{Zozu::eNPCMoveType_Mosey, nullptr, "MOSEY", 0x524BA8C5},   {Zozu::eNPCMoveType_Walk, nullptr, "WALK", 0x0BB98C25},
                          {Zozu::eNPCMoveType_Jog, nullptr, "JOG", 0x0013894E},       {Zozu::eNPCMoveType_Run, nullptr, "RUN", 0x0015A4AF},
                          {Zozu::eNPCMoveType_Sprint, "X", "IDLE", 0},                 {Zozu::eNPCMoveType_Stalk, nullptr, "STALK", 0xBC44BF97},
                          {Zozu::eNPCMoveType_Charge, nullptr, "ATTACK_RUN", 0x16DB02B4}, {Zozu::eNPCMoveType_Custom, "", "IDLE", 0},
                          {Zozu::eNPCMoveType_Custom, nullptr, "IDLE", 0},            {Zozu::eNPCMoveType_Custom, "SWIM", "SWIM", 0}};
    for (const Case& c : cases) {
        zNPCBTActionAnim anim;
        // Set to something other than 0 so that the reset by `SetAnimation` shows.
        anim.animStartTime = 3.0f;
        anim.SetAnimation(c.type, c.custom, "IDLE");
        EXPECT_STREQ(anim.animationName, c.expected);
        // A hash of 0 in the table means that no fixed value is given, and the id is compared with
        // the hash of the expected name.
        EXPECT_EQ(anim.animStateID, c.hash ? c.hash : xStrHash(c.expected)) << c.expected;
        EXPECT_EQ(anim.blendTime, 0.2f);
        EXPECT_EQ(anim.animStartTime, 0.0f);
    }
    zNPCBTActionAnim anim;
    EXPECT_TRUE(anim.IsAnimationStopped(nullptr)) << "nothing plays";
}

// Starts from an animation that has stopped: time 1.0 equals the duration, the speed is 0 and the
// state does not loop. One condition is then changed at a time, and put back before the next where
// it would hide the result.
TEST(zNPCRegistryTest, AnAnimationHasStoppedAtTheEndOfAStillNonLoopingStateItAskedForOrAny) {
    xAnimFile file{};
    file.Duration = 1.0f;
    xAnimState state{};
    state.ID = xStrHash("OTHER");
    state.Data = &file;
    xAnimSingle single{};
    single.State = &state;
    single.Time = 1.0f;
    xAnimPlay play{};
    play.Single = &single;
    World::xOGModel model;
    model.Anim = &play;
    zNPCEntity entity;
    entity.ogModel = &model;

    zNPCBTActionAnim anim;
    // The action's state id is still 0 here, which matches whatever state plays.
    EXPECT_TRUE(anim.IsAnimationStopped(&entity)) << "no state asked for: any state that has played out";
    anim.animStateID = xStrHash("WALK");
    EXPECT_FALSE(anim.IsAnimationStopped(&entity)) << "another state plays";
    anim.animStateID = state.ID;
    EXPECT_TRUE(anim.IsAnimationStopped(&entity));
    state.Flags = 0x10; // loops
    EXPECT_FALSE(anim.IsAnimationStopped(&entity));
    state.Flags = 0;
    single.Time = 0.5f;
    EXPECT_FALSE(anim.IsAnimationStopped(&entity)) << "before its end";
    single.Time = 1.0f;
    // The time is at the end again, so the speed alone makes the difference.
    single.CurrentSpeed = 1.0f;
    EXPECT_FALSE(anim.IsAnimationStopped(&entity)) << "still moving";
    // The speed is still 1, so missing data outranks it: with no duration to compare against, the
    // state counts as played out.
    state.Data = nullptr;
    EXPECT_TRUE(anim.IsAnimationStopped(&entity)) << "a state without animation data";
    // The entity borrows the model, and both are locals, so the link is cut before they are
    // destroyed.
    entity.ogModel = nullptr;
}

} // namespace
