/*
 * Looks up, resets, observes and writes a blackboard's variables, and carries out writes described
 * by payload data. Setup has to come first, as the size is 0 until then and no name is found.
 * AddVariable in the header fills the slots that FindEmpty picks, and Find walks the same path to
 * reach them. Payload writes end either in the header's typed Write, which stores, traces and
 * notifies, or in ResetVariable, which calls no observer.
 */
#include "Engine/Game/zBlackboard.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zBTPlayers.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVyrnFloatingObject.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Platform/Host/Harness.h"

#include <cstdio>

// The size is set only once the memory is there, so after a failed first call the table still
// counts as having no slots.
bool zBlackboard::Setup(uint32_t slots) {
    void* block = xMemAlloc(Memory::GlobalHeapMain, slots * sizeof(zVariableBase*), 0, eMemMgrTag_AI_BlackBoard);
    if (!block) return false;
    variables = static_cast<zVariableBase**>(block);
    size = slots;
    return true;
}

void* zBlackboard::AllocateVariable(unsigned int bytes) {
    return xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_AI_BlackBoard);
}

zVariableBase* zBlackboard::Find(uint32_t hash) const {
    if (size == 0) return nullptr;
    // The home slot is a mask, not a modulo: with 40 slots only 0-7 and 32-39 are homes.
    uint32_t slot = hash & (size - 1);
    // The walk does not stop at an empty slot, so an absent name costs a visit to every slot. With
    // 40 slots, hash 0x2A has home 34 and the walk goes 34 to 39, then 0 to 33. If a name was
    // added twice, the one met first on this path is returned.
    for (uint32_t visited = 0; visited < size; ++visited) {
        zVariableBase* variable = variables[slot];
        if (variable && variable->id == hash) return variable;
        slot = slot + 1 == size ? 0 : slot + 1;
    }
    return nullptr;
}

// Home slot and step must stay the same as in Find. With home 34 and slots 34 and 35 taken, this
// returns slot 36.
zVariableBase** zBlackboard::FindEmpty(uint32_t hash) const {
    if (size == 0) return nullptr;
    uint32_t slot = hash & (size - 1);
    for (uint32_t visited = 0; visited < size; ++visited) {
        if (!variables[slot]) return &variables[slot];
        slot = slot + 1 == size ? 0 : slot + 1;
    }
    return nullptr;
}

eVarType zBlackboard::GetVariableType(uint32_t hash) const {
    const zVariableBase* variable = Find(hash);
    return variable ? variable->type : eVarType_Invalid;
}

bool zBlackboard::ResetVariable(uint32_t hash) {
    zVariableBase* variable = Find(hash);
    if (!variable) return false;
    variable->Reset();
    return true;
}

void zBlackboard::ResetAll() {
    for (uint32_t i = 0; i < size; ++i)
        if (variables[i]) variables[i]->Reset();
}

// Only the pointer is kept, so the observer must outlive its registration. Repeats are not
// checked: an observer registered twice takes two slots, and one call of
// UnregisterVariableObserver frees just one of them.
void zBlackboard::RegisterVariableObserver(uint32_t hash, zDelegateP0<void>* observer) {
    zVariableBase* variable = Find(hash);
    if (!variable) return;
    for (zDelegateP0<void>*& slot : variable->observers) {
        if (!slot) {
            slot = observer;
            return;
        }
    }
}

void zBlackboard::UnregisterVariableObserver(uint32_t hash, zDelegateP0<void>* observer) {
    zVariableBase* variable = Find(hash);
    if (!variable) return;
    for (zDelegateP0<void>*& slot : variable->observers) {
        if (slot == observer) {
            slot = nullptr;
            return;
        }
    }
}

namespace {

// Fails without writing unless both variables exist with type T, since the typed Read and Write
// each check that.
template <typename T>
bool Copy(zBlackboard& board, uint32_t to, uint32_t from) {
    T value{};
    return board.Read(from, value) && board.Write(to, value);
}

// An increment adds to the stored number, so 3 with a value of 2 becomes 5, and it fails when the
// variable is absent or not of type T. Any other write type stores the value as given.
template <typename T>
bool WriteNumber(zBlackboard& board, uint32_t to, uint32_t writeType, T value) {
    if (writeType == Zozu::eNumericWriteType_Increment) {
        T current{};
        if (!board.Read(to, current)) return false;
        value += current;
    }
    return board.Write(to, value);
}

} // namespace

// The result is true only when a variable was really written or reset. Observers run inside the
// typed writes, before this returns.
bool zBlackboard::Write(const Zozu::BlackboardWritePayload* payload) {
    const uint32_t to = payload->WriteTo;
    switch (payload->SourceType.Get()) {
    case Zozu::eSourceType_Variable: {
        const uint32_t from = payload->VariableOrValueType;
        const eVarType type = GetVariableType(to);
        // Two absent names both give eVarType_Invalid and pass this test; the default case below
        // then refuses them, as it does the types that have no copy case.
        if (type != GetVariableType(from)) return false;
        switch (type) {
        case eVarType_S32: return Copy<int>(*this, to, from);
        case eVarType_F32: return Copy<float>(*this, to, from);
        case eVarType_xVec3: return Copy<xVec3>(*this, to, from);
        case eVarType_zPlayerPtr: return Copy<zPlayer*>(*this, to, from);
        case eVarType_UID: return Copy<uint64_t>(*this, to, from);
        default: return false;
        }
    }
    case Zozu::eSourceType_Value:
        switch (payload->VariableOrValueType.Get()) {
        case Zozu::eBlackboardVariableType_Integer:
            return WriteNumber<int>(*this, to, payload->_Integer.WriteType, payload->_Integer.Value);
        case Zozu::eBlackboardVariableType_Float:
            return WriteNumber<float>(*this, to, payload->_Float.WriteType, payload->_Float.Value);
        // There is no boolean variable type here: the target must be an integer variable, and any
        // nonzero payload value is stored as 1.
        case Zozu::eBlackboardVariableType_Boolean: return Write<int>(to, payload->_Boolean != 0 ? 1 : 0);
        case Zozu::eBlackboardVariableType_Player:
            return Write<zPlayer*>(to, zBTPlayerByIndex(payload->_Player.Get()));
        case Zozu::eBlackboardVariableType_Vector3:
            return Write<xVec3>(to, xVec3{payload->_Vector3[0], payload->_Vector3[1], payload->_Vector3[2]});
        case Zozu::eBlackboardVariableType_UID: return Write<uint64_t>(to, payload->_UID.Get());
        // An unknown value type resets the target, whereas an unknown source type changes nothing
        // and returns false.
        default: return ResetVariable(to);
        }
    case Zozu::eSourceType_Reset: return ResetVariable(to);
    default: return false;
    }
}

namespace {

// Lets a trace line be printed while no owner is set; the id then shows as 0.
uint64_t IdOf(const xBase* object) { return object ? object->id : 0; }

/// An object as the trace names it: its id, or 0 for none.
void PrintObject(char* out, size_t bytes, const xBase* object) {
    if (object) snprintf(out, bytes, "0x%016llX", static_cast<unsigned long long>(object->id));
    else snprintf(out, bytes, "0");
}

} // namespace

// The typed Write calls this after storing, so the line shows the new value. Each cast relies on
// the type field matching the variable's real type, so a new type needs its own case or it prints
// as 0.
void zBlackboard::TraceWrite(const zVariableBase& variable) const {
    if (!Host::TraceOn(Host::Trace::Bb)) return;
    // The longest text is a vector: three numbers of up to 15 characters with brackets and commas
    // make 49, well within the buffer.
    char value[96];
    switch (variable.type) {
    case eVarType_S32: snprintf(value, sizeof value, "%d", static_cast<const zVariable<int>&>(variable).value); break;
    // Nine significant digits are enough to read a float back to exactly the same value.
    case eVarType_F32: snprintf(value, sizeof value, "%.9g", static_cast<const zVariable<float>&>(variable).value); break;
    case eVarType_xVec3: {
        const xVec3& v = static_cast<const zVariable<xVec3>&>(variable).value;
        snprintf(value, sizeof value, "(%.9g,%.9g,%.9g)", v.x, v.y, v.z);
        break;
    }
    case eVarType_xBasePtr: PrintObject(value, sizeof value, static_cast<const zVariable<xBase*>&>(variable).value); break;
    case eVarType_zInteractionVyrnPtr: PrintObject(value, sizeof value, static_cast<const zVariable<zInteractionVYRN*>&>(variable).value); break;
    case eVarType_zPlayerPtr: PrintObject(value, sizeof value, static_cast<const zVariable<zPlayer*>&>(variable).value); break;
    case eVarType_xMovePointPtr: PrintObject(value, sizeof value, static_cast<const zVariable<xMovePoint*>&>(variable).value); break;
    case eVarType_UID: snprintf(value, sizeof value, "0x%016llX", static_cast<unsigned long long>(static_cast<const zVariable<uint64_t>&>(variable).value)); break;
    // Only the event's id is printed, not the rest of the event data.
    case eVarType_zVariableEventData: snprintf(value, sizeof value, "0x%08X", static_cast<const zVariable<zVariableEventData>&>(variable).value.eventID); break;
    case eVarType_zVyrnFloatingObjectPtr:
        PrintObject(value, sizeof value, static_cast<const zVariable<zVyrnFloatingObject*>&>(variable).value);
        break;
    default:
        snprintf(value, sizeof value, "0");
        break;
    }
    Host::TracePrint(Host::Trace::Bb, "bb 0x%016llX 0x%08X %s", static_cast<unsigned long long>(IdOf(traceOwner)), variable.id, value);
}
