/*
 * Sets and clears the point of interest that an NPC's head turns to. The start action resolves a
 * player or a floating object from its record, then writes the target, the previous target and a
 * blend flag into the NPC; the stop action clears them. Both finish within one Update and keep no
 * state of their own. Two NPC kinds are handled, with the game generic one taking precedence, and
 * they differ in the target type they can hold.
 */
#include "Engine/Game/zNPCBTHeadTrackingActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zNPCVYRNGeneric.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVyrnFloatingObject.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"

namespace {

/// Targets with this base flag are looked at in the middle of their bounding box.
constexpr uint16_t kHeadTrackCentreFlag = 0x20;

} // namespace

zNPCGeneric* zNPCBTAsGeneric(zNPCBase* npc) { return zNPCGenericOf(npc); }

eTaskState zNPCBTStartHeadTrackingAction::Update(float) {
    zNPCGeneric* generic = zNPCBTAsGeneric(npcBase);
    zNPCVYRNGeneric* game = zNPCVYRNGenericOf(npcBase);
    if (!generic && !game) return eTaskState_Fail;
    const auto* record = static_cast<const Zozu::Action_NPC_StartHeadTracking*>(actionAsset);
    zPlayer* player = nullptr;
    zVyrnFloatingObject* object = nullptr;
    const uint32_t word = record->PlayerOrVariable;
    // The word is a character code for target type 0 and a blackboard variable id for type 1. As a
    // code, 0x41000000 is shifted down to 0x41.
    if (record->TargetType == 0) {
        // The character code sits in the word's first byte.
        player = GetPlayerByName(nullptr, zNPCBTCharacterCodeA(word >> 24));
    } else if (record->TargetType == 1) {
        // The variable's declared type is checked first, so its value is read as the kind of
        // pointer it really holds.
        switch (btClient->blackboard.GetVariableType(word)) {
        case eVarType_zPlayerPtr: player = zNPCBTPlayerVar(btClient, word); break;
        case eVarType_zVyrnFloatingObjectPtr: object = zNPCBTFloatingObjectVar(btClient, word); break;
        default: break;
        }
    }
    // Finding no target counts as done, and whatever the head was tracking before stays in place.
    if (!player && !object) return eTaskState_Complete;
    // A player without the centre flag leaves the point as it was.
    const bool centred = player && (player->baseFlags & kHeadTrackCentreFlag);
    xVec3 poi{0.0f, 0.0f, 0.0f};
    if (centred) xEntGetCenterFromAABB(player, poi);
    else if (object) poi = object->rpModel.GetPhysicsPosition();
    if (game) {
        // The game generic NPC follows its object, a floating one too, wherever it moves.
        xBase* target = player ? static_cast<xBase*>(player) : static_cast<xBase*>(object);
        game->headTrackValidPoi = true;
        // The old target has to be saved before it is overwritten, since the blend flag below
        // compares the two. Starting again on the same target gives no blend.
        game->headTrackPrevLookAtBase = game->headTrackPoiBase;
        game->headTrackPoiBase = target;
        if (centred || object) game->headTrackPoi = poi;
        game->headTrackBlendToLookAt = target != game->headTrackPrevLookAtBase;
        return eTaskState_Complete;
    }
    // This kind holds its target as an entity, so for a floating object the target is null and the
    // head gets just the point taken at this moment.
    xEnt* target = player;
    generic->headTrackValidPoi = true;
    generic->headTrackPrevLookAtEnt = generic->headTrackPoiEnt;
    generic->headTrackPoiEnt = target;
    if (centred || object) generic->headTrackPoi = poi;
    generic->headTrackBlendToLookAt = target != generic->headTrackPrevLookAtEnt;
    return eTaskState_Complete;
}

eTaskState zNPCBTStopHeadTrackingAction::Update(float) {
    if (zNPCVYRNGeneric* game = zNPCVYRNGenericOf(npcBase)) {
        game->headTrackValidPoi = false;
        // With both targets null, the next start sees a changed target and blends toward it.
        game->headTrackPrevLookAtBase = game->headTrackPoiBase = nullptr;
        game->headTrackOverrideEnt = nullptr;
        return eTaskState_Complete;
    }
    zNPCGeneric* generic = zNPCBTAsGeneric(npcBase);
    if (!generic) return eTaskState_Fail;
    generic->headTrackValidPoi = false;
    generic->headTrackPrevLookAtEnt = nullptr;
    generic->headTrackPoiEnt = nullptr;
    generic->headTrackOverrideEnt = nullptr;
    return eTaskState_Complete;
}
