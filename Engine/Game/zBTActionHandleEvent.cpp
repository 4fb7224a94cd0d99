/*
 * Parks a task until one chosen event arrives. Begin registers an observer with the client and
 * sets the status to suspended, which Update hands back. When the event comes, ReceiveEvent writes
 * the sender and parameters to the blackboard, turns the status to complete and calls the resume
 * delegate, so the next Update ends the task. Cleanup takes the observer off the client's list.
 */
#include "Engine/Game/zBTActionHandleEvent.h"

#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/BTLeafRecords.h"

#include <algorithm>
#include <cstring>

void zBTActionHandleEvent::Begin() {
    eventObserver = zBTEventObserver::Bind<&zBTActionHandleEvent::ReceiveEvent>(this);
    btClient->AddEventObserver(&eventObserver);
    returnStatus = eTaskState_Suspend;
}

void zBTActionHandleEvent::Cleanup() {
    if (btClient) btClient->RemoveEventObserver(&eventObserver);
}

bool zBTActionHandleEvent::ReceiveEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    const auto* record = static_cast<const Zozu::Action_HandleEvent*>(actionAsset);
    if (event != static_cast<uint32_t>(record->Event.type.Get())) return false;
    zBlackboard& board = btClient->blackboard;

    // An xBase variable takes any sender, even null. A player variable is written only for a
    // non-null sender of the player type, so otherwise it keeps its old value.
    const uint32_t sender = record->SenderVariable;
    if (zVariable<xBase*>* v = board.FindTyped<xBase*>(sender)) {
        v->value = from;
        board.TraceWrite(*v);
        v->Notify();
    } else if (zVariable<zPlayer*>* p = board.FindTyped<zPlayer*>(sender); p && from && xBaseIsA(from, kPlayerTypeIndex)) {
        p->value = static_cast<zPlayer*>(from);
        board.TraceWrite(*p);
        p->Notify();
    }

    if (zVariable<zVariableEventData>* data = board.FindTyped<zVariableEventData>(record->DataVariable)) {
        zVariableEventData& value = data->value;
        value.eventID = event;
        if (params) {
            // Copy only what the event's record holds: a shorter record must not be read past its end.
            const unsigned int bytes = std::min(xWMLTypesParamsBytes(static_cast<int>(event)), zVariableEventData::kBufferBytes);
            std::memcpy(value.eventDataBuffer, params, bytes);
            std::memset(value.eventDataBuffer + bytes, 0, zVariableEventData::kBufferBytes - bytes);
            // The pointer leads to the variable's own buffer, so readers do not depend on the
            // lifetime of the caller's parameters.
            value.dataPointer = reinterpret_cast<Zozu::EventAny*>(value.eventDataBuffer);
        } else {
            value.dataPointer = nullptr;
        }
        board.TraceWrite(*data);
        data->Notify();
    }

    // The status and variables are set before the delegate runs, so whatever the resume triggers
    // already sees them.
    returnStatus = eTaskState_Complete;
    if (resumeCB) (*resumeCB)();
    return record->SkipOtherHandlersIfHandled != 0;
}
