/*
 * Turns the companion toward a direction fixed at binding time, so a target that moves afterwards
 * is not followed. Setup stores the record and clears valid, SetPlayer resolves the record's
 * target into desiredFacing, and Update works from that stored vector alone. Setup has to run
 * before SetPlayer, because the target search reads the record and gives up without one.
 */
#include "Engine/Game/zPlayerAIActionRotateToFace.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/PlayerAILeafRecords.h"
#include "Source/Engine/World/xOGModel.h"

void zPlayerAIActionRotateToFace::Setup(const Zozu::ActionBase* asset) {
    myAsset = static_cast<const Zozu::Action_PlayerAI_RotateToFace*>(asset);
    valid = false;
    stopWhenFacing = myAsset && myAsset->StopIfFacing != 0;
}

void zPlayerAIActionRotateToFace::SetPlayer(zCommonPlayer* player) {
    zPlayerAIAction::SetPlayer(player);
    xVec3 direction{0.0f, 0.0f, 0.0f};
    valid = FindTargetDirection(direction);
    if (!valid) return;
    float len = 0.0f;
    v3normalize(len, &desiredFacing, &direction);
}

bool zPlayerAIActionRotateToFace::FindTargetDirection(xVec3& out) const {
    if (!myAsset || !thePlayer) return false;
    const xVec3 from = thePlayer->Position();
    switch (myAsset->TargetType.Get()) {
    case 0: {
        zPlayer* other = GetTheOtherActivePlayer(thePlayer);
        if (!other) return false;
        out = xVec3Difference(other->Position(), from);
        return true;
    }
    case 1: {
        // The found flag admits the first NPC at whatever distance; later ones must be strictly
        // closer. Squared lengths suffice for ranking: NPCs 5 and 3 units away compare as 25 and
        // 9.
        bool found = false;
        float best = 0.0f;
        if (!globals.sceneCur) return false;
        zSceneForEachDerived(globals.sceneCur, kNPCTypeIndex, [&](xBase* object) {
            xVec3 at{};
            static_cast<zNPCBase*>(object)->GetPosition(&at);
            const xVec3 d = xVec3Difference(at, from);
            if (!found || d.length2() < best) out = d, best = d.length2(), found = true;
        });
        return found;
    }
    case 2: {
        const zBlackboard& board = thePlayer->playerAI.blackboard;
        const uint32_t name = myAsset->VariableName.Get();
        // The stored type picks the matching Read, and a variable of another type gives no target.
        switch (board.GetVariableType(name)) {
        case eVarType_zInteractionVyrnPtr: {
            zInteractionVYRN* device = nullptr;
            board.Read<zInteractionVYRN*>(name, device);
            if (!device || !device->ogModel) return false;
            out = xVec3Difference(xModelMat(device->ogModel)->pos, from);
            return true;
        }
        case eVarType_zPlayerPtr: {
            zPlayer* target = nullptr;
            board.Read<zPlayer*>(name, target);
            if (!target) return false;
            out = xVec3Difference(target->Position(), from);
            return true;
        }
        case eVarType_xVec3: {
            xVec3 v{};
            board.Read<xVec3>(name, v);
            // With the companion at (2,0,0), a vector of (5,0,0) gives (3,0,0) as a position but
            // stays (5,0,0) as a direction.
            out = myAsset->VecAsPos ? xVec3Difference(v, from) : v;
            return true;
        }
        default: return false;
        }
    }
    default: return false;
    }
}

eTaskState zPlayerAIActionRotateToFace::Update(float dt) {
    if (!valid) return eTaskState_Fail;
    // For unit vectors 0.95 is about 18 degrees off. Without stopWhenFacing the action keeps
    // running after it has turned.
    if (stopWhenFacing && xVec3Dot(ForwardOf(thePlayer), desiredFacing) >= kFacingDot) return eTaskState_Complete;
    xEntTurnToFace(thePlayer, &desiredFacing, kTurnSpeed, dt);
    return eTaskState_Running;
}
