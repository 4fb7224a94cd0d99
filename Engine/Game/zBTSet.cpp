/*
 * Turns a behaviour set record into live pointers: ids become trees through the depot, and the
 * record's variables go onto the blackboard. Setup finds the record by uid, has SetFits check its
 * arrays, then fills root and goals and calls SetupVariables last. PickGoalTree afterwards works
 * only on the goal arrays Setup built. An id that names no tree is kept as a null pointer, so
 * users of root and of a picked tree must expect null.
 */
#include "Engine/Game/zBTSet.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBT.h"
#include "Engine/Game/zBTDepot.h"
#include "Engine/Game/zBTPlayers.h"
#include "Engine/Game/zBTTreeValidator.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

using Zozu::BehaviorGoal;
using Zozu::BehaviorSet;

xVec3 VectorOf(const BE<float> (&v)[3]) { return {v[0], v[1], v[2]}; }

// The behaviour tree a field of the set names; an id naming none is damaged content.
zBT* SetTree(uint64_t setUid, const char* field, uint64_t treeUid) {
    zBT* tree = zBTDepot::Find(treeUid);
    // Id 0 means that no tree was named and passes silently. A non-zero id is reported, yet the
    // set stays in use with null in that place.
    if (!tree && treeUid != 0)
        Util::ReportDamagedField("behaviour set", setUid, field, "names 0x%016llX, no behaviour tree", static_cast<unsigned long long>(treeUid));
    return tree;
}

/// True when every array of the set lies inside its record's bytes; otherwise reports the fault.
bool SetFits(uint64_t uid, const BehaviorSet* set, uint32_t bytes) {
    const char* fault = nullptr;
    // The size comes first because the later tests read fields of the header, and the Goals array
    // is proved to fit before its elements are read for their tree lists.
    if (bytes < sizeof(BehaviorSet)) fault = "record shorter than its 32-byte header";
    else if (!zBTTreeValidator::Inside(set, bytes, set->Variables, sizeof(Zozu::BehaviorSetVariable))) fault = "Variables run past the record";
    else if (!zBTTreeValidator::Inside(set, bytes, set->VariableDefinitions, sizeof(Zozu::BlackboardVariableDefinition))) fault = "VariableDefinitions run past the record";
    else if (!zBTTreeValidator::Inside(set, bytes, set->Goals, sizeof(BehaviorGoal))) fault = "Goals run past the record";
    else {
        const auto* goals = reinterpret_cast<const BehaviorGoal*>(set->Goals.data.Get());
        for (uint32_t g = 0; g < set->Goals.count && !fault; ++g)
            if (!zBTTreeValidator::Inside(set, bytes, goals[g].trees.Word(), goals[g].treeCount, sizeof(Zozu::uid))) fault = "a goal's trees run past the record";
    }
    if (fault) OSReport("behaviour set 0x%016llX: %s; not used\n", static_cast<unsigned long long>(uid), fault);
    return fault == nullptr;
}

} // namespace

void zBTSet::Setup(uint64_t setUid, zBlackboard* blackboard) {
    // Cleared before any lookup, so a wrong uid, a record of another type or one that fails
    // SetFits leaves an empty set.
    root = nullptr;
    goalCount = 0;
    goals = nullptr;
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(setUid) : nullptr;
    // The type is compared before the bytes are read as a BehaviorSet, since a uid may belong to
    // an entity of another kind.
    if (!handle || handle->typeID != Util::RTTID_IndexOfName("BehaviorSet")) return;
    const Domains::BlobRecord blob = handle->Record();
    const auto* record = reinterpret_cast<const BehaviorSet*>(blob.data);
    if (!record || !SetFits(setUid, record, blob.bytes)) return;

    root = SetTree(setUid, "RootBehavior", record->RootBehavior);
    const auto* recordGoals = reinterpret_cast<const BehaviorGoal*>(record->Goals.data.Get());
    const int count = static_cast<int>(record->Goals.count.Get());
    if (count > 0) {
        goals = static_cast<Goal*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(count) * sizeof(Goal), 0, eMemMgrTag_AI_BT));
        if (!goals) return;
        // The count is set only once the array exists, so goalCount above 0 means goals can be
        // read. When the allocation fails, root stays set but no variables are added.
        goalCount = count;
    }
    for (int g = 0; g < goalCount; ++g) {
        Goal& goal = goals[g];
        goal.goalID = recordGoals[g].goal;
        goal.treeCount = static_cast<int>(recordGoals[g].treeCount.Get());
        // `trees` is left unwritten for a goal without trees, so it may be read only when
        // treeCount is above 0.
        if (goal.treeCount <= 0) continue;
        goal.trees = static_cast<zBT**>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(goal.treeCount) * sizeof(zBT*), 0, eMemMgrTag_AI_BT));
        if (!goal.trees) {
            goal.treeCount = 0;
            continue;
        }
        const Zozu::uid* uids = recordGoals[g].trees.Get();
        for (int t = 0; t < goal.treeCount; ++t) goal.trees[t] = SetTree(setUid, "Goals.trees", uids[t]);
    }
    if (blackboard) SetupVariables(record, blackboard);
}

void zBTSet::SetupVariables(const BehaviorSet* record, zBlackboard* blackboard) {
    const auto* simple = reinterpret_cast<const Zozu::BehaviorSetVariable*>(record->Variables.data.Get());
    for (uint32_t i = 0; i < record->Variables.count; ++i) {
        const auto& v = simple[i];
        switch (v.type) {
        case Zozu::eVariableType_Integer: blackboard->AddVariable<int>(v.name, v.Integer); break;
        case Zozu::eVariableType_Float: blackboard->AddVariable<float>(v.name, v.Float); break;
        // Booleans are stored as int variables holding 0 or 1, the same type as integers.
        case Zozu::eVariableType_Boolean: blackboard->AddVariable<int>(v.name, v.Boolean != 0 ? 1 : 0); break;
        // The player is looked up now and stored as a pointer. A stored index of 0xFFFFFFFF
        // becomes -1 through the cast, for which zBTPlayerByIndex gives null, so the variable is
        // added without a player.
        case Zozu::eVariableType_Player: blackboard->AddVariable<zPlayer*>(v.name, zBTPlayerByIndex(static_cast<int32_t>(v.Player.Get()))); break;
        case Zozu::eVariableType_Vector3: blackboard->AddVariable<xVec3>(v.name, VectorOf(v.Vector3)); break;
        default: break;
        }
    }
    // Definitions follow the simple variables and have their own type enum, with two more kinds: a
    // uid and event data.
    const auto* definitions = reinterpret_cast<const Zozu::BlackboardVariableDefinition*>(record->VariableDefinitions.data.Get());
    for (uint32_t i = 0; i < record->VariableDefinitions.count; ++i) {
        const auto& d = definitions[i];
        switch (d.type) {
        case Zozu::eBlackboardVariableType_Integer: blackboard->AddVariable<int>(d.name, d.Integer); break;
        case Zozu::eBlackboardVariableType_Float: blackboard->AddVariable<float>(d.name, d.Float); break;
        case Zozu::eBlackboardVariableType_Boolean: blackboard->AddVariable<int>(d.name, d.Boolean != 0 ? 1 : 0); break;
        case Zozu::eBlackboardVariableType_Player: blackboard->AddVariable<zPlayer*>(d.name, zBTPlayerByIndex(static_cast<int32_t>(d.Player.Get()))); break;
        case Zozu::eBlackboardVariableType_Vector3: blackboard->AddVariable<xVec3>(d.name, VectorOf(d.Vector3)); break;
        case Zozu::eBlackboardVariableType_UID: blackboard->AddVariable<uint64_t>(d.name, d.UID.Get()); break;
        // Event data takes nothing from the record but its name; it starts default-constructed.
        case Zozu::eBlackboardVariableType_EventData: blackboard->AddVariable<zVariableEventData>(d.name, zVariableEventData()); break;
        default: break;
        }
    }
}

zBT* zBTSet::PickGoalTree(uint32_t goalID) const {
    for (int g = 0; g < goalCount; ++g) {
        // A matching goal without trees is passed over, so a later entry with the same id can
        // still serve.
        if (goals[g].goalID != goalID || goals[g].treeCount == 0) continue;
        // Scales a random number below 1 to an index: with 3 trees, 0.5 gives 1.5, cut to index 1.
        // The clamp keeps the index in range should the product ever reach treeCount.
        int pick = static_cast<int>(static_cast<float>(goals[g].treeCount) * xrand_GenRandFloatLessThanOne());
        if (pick >= goals[g].treeCount) pick = goals[g].treeCount - 1;
        // The picked entry may itself be null, and no second pick is made.
        return goals[g].trees[pick];
    }
    return nullptr;
}
