/*
 * Sends one event and finishes within a single Update. The record's target type selects how the
 * receiver is found: the owner itself, a blackboard variable, a scene lookup by uid or a player
 * lookup. The paths meet at one null check, so a receiver that cannot be resolved fails the action
 * and nothing is sent.
 */
#include "Engine/Game/zBTActionSendEvent.h"

#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTPlayers.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/BTLeafRecords.h"

eTaskState zBTActionSendEvent::Update(float) {
    const auto* record = static_cast<const Zozu::Action_SendEvent*>(actionAsset);
    xBase* sender = btClient->GetOwner();
    xBase* target = nullptr;
    switch (record->EventTargetType) {
    case Zozu::eEventTarget_Owner: target = sender; break;
    case Zozu::eEventTarget_Variable: {
        const zBlackboard& board = btClient->blackboard;
        const uint32_t name = record->VariableName;
        // The variable's stored type picks the case, so each FindTyped below asks for the type
        // just reported and its result is used without a null test.
        switch (board.GetVariableType(name)) {
        case eVarType_xBasePtr: board.Read(name, target); break;
        case eVarType_zInteractionVyrnPtr: target = board.FindTyped<zInteractionVYRN*>(name)->value; break;
        case eVarType_zPlayerPtr: target = board.FindTyped<zPlayer*>(name)->value; break;
        case eVarType_xMovePointPtr: target = board.FindTyped<xMovePoint*>(name)->value; break;
        case eVarType_UID: {
            const uint64_t uid = board.FindTyped<uint64_t>(name)->value;
            // A uid of 0 means that no object is named, so the scene is not searched.
            if (uid == 0) return eTaskState_Fail;
            target = zSceneFindObject(uid);
            break;
        }
        // Other variable types leave the target null, which fails below.
        default: break;
        }
        break;
    }
    case Zozu::eEventTarget_Widget: target = zSceneFindObject(record->Widget.Get()); break;
    case Zozu::eEventTarget_Player: target = zBTPlayerByCharacterByte(record->Player); break;
    default: break;
    }
    if (!target) return eTaskState_Fail;
    auto* params = reinterpret_cast<Zozu::EventAny*>(record->DestEvent.v.Get());
    zEntEvent(sender, 0, target, static_cast<uint32_t>(record->DestEvent.type.Get()), params, FE_YES);
    return eTaskState_Complete;
}
