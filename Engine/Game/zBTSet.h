#pragma once
// A client's resolved behaviour set: its root tree, its goals with their trees, and the blackboard
// variables the set's record defines.

#include <cstdint>

namespace Zozu {
struct BehaviorSet;
}
class zBlackboard;
struct zBT;

class zBTSet {
public:
    /// One goal id and the trees that stand behind it (null for uids the depot does not hold).
    struct Goal {
        uint32_t goalID;
        int treeCount;
        zBT** trees;
    };

    /// Resolves the set record `setUid` through the depot and adds its variables to `blackboard`.
    /// A uid that names no set leaves the set empty.
    void Setup(uint64_t setUid, zBlackboard* blackboard);
    /// Adds the record's simple variables and definitions to the blackboard.
    static void SetupVariables(const Zozu::BehaviorSet* record, zBlackboard* blackboard);
    /// One tree of the first goal `goalID` with trees, picked at random; null when none.
    zBT* PickGoalTree(uint32_t goalID) const;

    zBT* root = nullptr;
    int goalCount = 0;
    Goal* goals = nullptr;
};
