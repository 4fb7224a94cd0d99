#pragma once
// Checks a behaviour-tree record before the builder trusts it: every array inside the record's
// bytes, node ids present, non-zero and unique, one edge to the anchor 0, edges forming one tree
// without cycles, sibling orders in range and distinct, known selector, decorator and condition
// kinds, probability arrays covering the children and decorators with a child. A bad tree is
// reported with its uid and the fault, and refused.

#include "Engine/Schema/RecordMembers.h"

#include <cstdint>

namespace Zozu {
struct BehaviorTree;
}

class zBTTreeValidator {
public:
    /// True when the tree of `bytes` bytes from `tree` can be built; otherwise reports the fault.
    static bool Validate(const Zozu::BehaviorTree* tree, uint32_t bytes);
    /// True when `count` elements of `elementBytes` at `data` lie inside the `bytes` bytes from
    /// `record` (always for an empty array).
    static bool Inside(const void* record, uint32_t bytes, uint32_t dataWord, uint32_t count, uint32_t elementBytes);
    static bool Inside(const void* record, uint32_t bytes, const Zozu::ArrayMember& array, uint32_t elementBytes) {
        return Inside(record, bytes, array.data.Word(), array.count, elementBytes);
    }
};
