/*
 * Runs the snake boss's tail tracking and picks the water ripple it heads for. The tail action
 * allocates the sample ring, binds itself to the shared zTailTracker in Begin and lets go in End.
 * In between, Update copies a blackboard switch into the tracker, runs the eel bite check and
 * spawns ripple effects. The condition and the destination writer use one ripple lookup, so both
 * choose by the same rule.
 */
#include "Engine/Game/zNPCSnakeBTActions.h"

#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zRippleManager.h"
#include "Engine/Game/zTailTracker.h"
#include "Source/Engine/Memory/GlobalHeap.h"

// Pins the ids hashed from the type names; a changed name or hash stops the build.
static_assert(zNPCSnakeBTTailUpdateAction::kTypeID == 0x59CE8D14 && zNPCSnakeBTWriteTargetPositionAction::kTypeID == 0x8E099A77 &&
              zNPCSnakeBTTargetRippleAvailable::kTypeID == 0xC09EECBB);

namespace {

constexpr float kSnakeRipplePeriod = 0.25f;

const xVec3* SnakeTargetRipple(const xVec3& at) {
    const zRippleManager* ripples = zRippleManager::GetInstance();
    const xVec3* ripple = ripples->GetNearestEntRipple(at);
    return ripple ? ripple : ripples->GetHighestPriorityPlayerRipple(at);
}

} // namespace

float zNPCSnakeBTTailUpdateAction::timeUntilNextRipple = kSnakeRipplePeriod;

void zNPCSnakeBTTailUpdateAction::Initialize() {
    sampleList = static_cast<MatrixSample*>(
        Memory::AllocGlobalHeap(sizeof(MatrixSample) * kTailSampleCount, Memory::GlobalHeapMain, eMemMgrTag_Enemy, false));
}

// Runs End as well, so the tracker is released even if the action was never ended. The cleared
// pointer keeps a second call from freeing the ring twice.
void zNPCSnakeBTTailUpdateAction::Deinitialize() {
    if (sampleList) Memory::FreeGlobalHeap(sampleList, Memory::GlobalHeapMain);
    sampleList = nullptr;
    End();
}

void zNPCSnakeBTTailUpdateAction::Begin() {
    zNPCEntity* entity = GetNPCEntity();
    // Without its ring the action cannot track a path; it leaves the tracker alone.
    if (!sampleList || !entity) return;
    zTailTracker::sSingleton.Begin(this, entity->owner);
}

eTaskState zNPCSnakeBTTailUpdateAction::Update(float dt) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    int enabledValue = 0;
    if (bb) bb->Read(NPC_VAR_SNAKE_PROC_TAIL_ENABLED, enabledValue);
    const bool enabled = enabledValue != 0;
    zTailTracker& tracker = zTailTracker::sSingleton;
    // Only the change from off to on asks for fresh samples, so this test must precede the
    // assignment below.
    if (enabled && !zTailTracker::procTailEnabled) tracker.samplesNeedReset = true;
    zTailTracker::procTailEnabled = enabled;

    uint64_t eel = 0;
    float damageDist = 0.0f;
    if (bb) {
        bb->Read(NPC_VAR_SNAKE_EEL_UID, eel);
        bb->Read(NPC_VAR_SNAKE_EEL_DAMAGE_DIST, damageDist);
    }
    // Another tail action may have taken the tracker since Begin; only its holder runs the check.
    if (zTailTracker::tailUpdateAction == this) tracker.MonitorForSnakeBitesEel(damageDist, eel, bb);

    // The countdown also runs while the tail is disabled, so the first enabled update after a long
    // pause spawns a ripple at once. The overshoot is dropped: at -0.01 it restarts from 0.25.
    timeUntilNextRipple -= dt;
    if (timeUntilNextRipple < 0.0f && enabled) {
        timeUntilNextRipple = kSnakeRipplePeriod;
        const zNPCEntity* entity = npcBase->npcEntity;
        const xEntFrame* frame = entity ? entity->frame : nullptr;
        FX::zFXSpawn* spawn = zTailTracker::fxAssetSnakeRipple && frame ? zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Action_PlayFX") : nullptr;
        if (spawn) spawn->Init(zTailTracker::fxAssetSnakeRipple, nullptr, nullptr, -1, &frame->mat.pos, nullptr, nullptr, &frame->mat, true);
    }
    zTailTracker::timeSinceDamagedPlayer += dt;
    return eTaskState_Running;
}

void zNPCSnakeBTTailUpdateAction::End() {
    // Only the action that holds the tracker lets it go.
    if (zTailTracker::tailUpdateAction == this) zTailTracker::sSingleton.End();
}

eTaskState zNPCSnakeBTWriteTargetPositionAction::Update(float) {
    // Looked up afresh, so a ripple gone since the condition ran makes the action fail instead of
    // writing an old position.
    const xVec3* ripple = SnakeTargetRipple(zNPCBTPosition(npcBase));
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!ripple || !bb) return eTaskState_Fail;
    return bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, *ripple) ? eTaskState_Complete : eTaskState_Fail;
}

bool zNPCSnakeBTTargetRippleAvailable::Evaluate() const { return SnakeTargetRipple(zNPCBTPosition(npcBase)) != nullptr; }
