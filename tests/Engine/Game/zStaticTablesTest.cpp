/*
 * Pins the game's global tables to the values they are looked up by: the NPC type registry, a
 * sample of name hashes with two other constants, and the state list of the animation viewer. The
 * tests use no fixture and load no scene; they read the tables just as they stand once the program
 * has started. A change to a table therefore has to be made here too.
 */
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zCompLogicAnimViewer.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerTypes.h"
#include "Engine/Game/zScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The enum value is the slot in npcTypes, while the type index is a separate number that
// TypeOfAsset searches by. Each row checks that both ways lead to the same entry.
TEST(zStaticTablesTest, TheRegistryHoldsTheGamesNpcTypesAndNothingElse) {
    struct Case {
        eNPCType type;
        const char* name;
        eAnimSetType animSet;
        unsigned int typeIndex;
    };
    // An animation set does not identify a type: NPCGeneric and GenericSpawner share one. The type
    // indices do not follow the order of the slots either.
    const Case cases[] = {{eNPCType_AnimViewer, "AnimViewer", NPC_TYPE_ANIMVIEWER, 219}, {eNPCType_NPCGeneric, "NPCGeneric", NPC_TYPE_GENERIC, 222},
                          {eNPCType_GenericSpawner, "GenericSpawner", NPC_TYPE_GENERIC, 224},
                          {eNPCType_VYRNGeneric, "VYRNGeneric", NPC_TYPE_VYRN_GENERIC, 221},
                          {eNPCType_GenericSwarm, "GenericSwarm", NPC_TYPE_SWARMER, 225},
                          {eNPCType_VYRNBiplane, "VYRNBiplane", NPC_TYPE_VYRN_BIPLANE, 226}};
    for (const Case& c : cases) {
        const zNPCType* t = zNPCRegistry::npcTypes[c.type];
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->npcTypeEnum, c.type);
        EXPECT_STREQ(t->typeName, c.name);
        EXPECT_EQ(t->animSetType, c.animSet);
        EXPECT_EQ(t->npcTID_ID, c.typeIndex);
        EXPECT_EQ(zNPCRegistry::TypeOfAsset(c.typeIndex), t);
    }
    // The raw table is null from slot 6 on, but TypeAt gives the default type's address there, so
    // its caller gets an entry to read. A type added in slot 6 needs a row above and a higher
    // start here.
    for (int slot = 6; slot < eNPCTypeCount; ++slot) {
        EXPECT_EQ(zNPCRegistry::npcTypes[slot], nullptr) << slot;
        EXPECT_EQ(zNPCRegistry::TypeAt(slot), &zNPCRegistry::npcDefaultType) << "an empty slot reads as the default type";
    }
    EXPECT_EQ(zNPCRegistry::npcDefaultType.allocateNPCFunction, nullptr);
    EXPECT_EQ(zNPCRegistry::npcDefaultType.npcTypeEnum, eNPCType_Unknown);
    EXPECT_STREQ(zNPCRegistry::npcDefaultType.typeName, "");
    EXPECT_EQ(zNPCRegistry::npcGroupTypes[eNPCGroupType_SpaceInvaders]->typeIndex, 214u);
    EXPECT_EQ(zNPCRegistry::npcGroupDefaultType.groupType, eNPCGroupType_Unknown);
}

TEST(zStaticTablesTest, IdsAreTheHashesOfTheirNames) {
    struct Case {
        uint32_t id;
        const char* name;
    };
    // The first, a middle and the last element of the arrays are sampled, so an entry inserted or
    // dropped shifts a name away from its hash.
    const Case cases[] = {
        {NPC_VAR_LOCKED_PLAYER, "NPC_VAR_LOCKED_PLAYER"},     {NPC_VAR_BIPLANE_CURR_TARGET, "NPC_VAR_BIPLANE_CURR_TARGET"},
        {NPC_VAR_CROC_SUBMERGE_FLAG, "NPC_VAR_CROC_SUBMERGE_FLAG"}, {GENERIC_HASHES[1], "GENERIC2"},
        {PLAYERAI_VAR_STOP_FOLLOW_DIST, "PLAYERAI_VAR_STOP_FOLLOW_DIST"}, {ePLYMPlayerTypeHashes[0], "PLYM_RED"},
        {ePLYMPlayerTypeHashes[kPLYMPlayerTypeCount - 1], "PLYM_VALENTINES"}, {ePLYVPlayerTypeHashes[4], "PLYV_DALMATIAN"},
        {zJoryPlayerActionsNS::VARIATION_PANTS, "Pants"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.id, xStrHash(c.name)) << c.name;
    EXPECT_EQ(PLAYER_RUMBLE_ID, zSceneIdOf("PLYJ"));
    EXPECT_EQ(SECS_PER_VBLANK, 1.0f / 60.0f);
}

TEST(zStaticTablesTest, TheAnimationViewerKeepsCopiesOfItsStateNames) {
    // Asserted rather than expected, because the loop below indexes the states by this count.
    ASSERT_EQ(sAnimViewerStates.mNumStates, 26);
    EXPECT_EQ(sAnimViewerStates.mNumActive, 0);
    for (int i = 0; i < sAnimViewerStates.mNumStates; ++i) {
        const StateConfig& s = sAnimViewerStates.mStates[i];
        // Index 0 gives AnimA and index 25 gives AnimZ.
        const std::string name = std::string("Anim") + static_cast<char>('A' + i);
        EXPECT_STREQ(s.mFileName, name.c_str());
        // The addresses are compared, not the text: the file name and the name must not share
        // storage.
        EXPECT_NE(static_cast<const void*>(s.mFileName), static_cast<const void*>(s.mName));
        EXPECT_EQ(s.mHashID, xStrHash(name.c_str()));
        EXPECT_TRUE(s.mLooped);
        EXPECT_FALSE(s.mHasInfo);
        EXPECT_EQ(s.mAnimState, nullptr);
    }
}

} // namespace
