#pragma once
// The NPC manager: the game module that owns what the NPCs of a scene share (the component factory,
// the animation tables of the NPC kinds) and drives every NPC each frame through its level of detail.

#include "Engine/Game/zFactory.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zNPCRegistry.h"

#include <cstdint>

struct xAnimTable;
struct xVec3;

/// Bytes of the component factory's block.
constexpr unsigned int kNPCFactoryBytes = 0x80000;

class zNPCManager : public zModule {
public:
    void ModulePrepUse() override;
    void ScenePrepare() override;
    void SceneSetup() override;
    void SceneReset() override;
    void SceneExit() override;
    /// Runs also while the game is paused and during cinematics: the level of detail decides.
    void Timestep(float dt) override;

    static zNPCManager& Manager();

    /// Applies the NPC's level-of-detail answer for this frame.
    static void StepNPC(zNPCBase* npc, float dt);
    /// The NPC's update, and its "Killed" when the update killed it.
    static void UpdateNPC(zNPCBase* npc, float dt);

    /// The scene's objects whose type derives from the NPC base or the NPC group base; it sizes the
    /// temporary animation pools. 0 without a current scene.
    static int _FindNumberOfBases();
    /// Whether an NPC of exactly the type's asset type with an entity lies strictly inside the cylinder.
    static bool _IsNPCInsideCylinderByType(eNPCType type, const xVec3* center, float radius, float heightUp, float heightDown);
    /// A new table named "NPC" for animation set `setId`, filled by the first NPC kind that plays
    /// `type` sets (none: only the error state), with the "ERROR" state every NPC table has; kept in
    /// the manager's list with a copy of the id as its user context. Null when there is no memory.
    static xAnimTable* _CreateAnimTable(eAnimSetType type, uint64_t setId);
    /// Removes the table of `setId` from the manager's list; nothing when there is none.
    static void _DestroyAnimTable(eAnimSetType type, uint64_t setId);
    /// False when no table of the list has that set id.
    static bool _RemoveAnimTable(uint64_t setId);

    /// Every NPC component of the scene comes from it.
    static zFactory factory;
    /// The tables the manager made, newest first.
    static xAnimTable* animTables;
};

extern zNPCManager gNPCManager;
