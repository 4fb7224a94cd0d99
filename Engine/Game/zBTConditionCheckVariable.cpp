/*
 * Reads the named variable from the client's blackboard on each evaluation and compares it in the
 * way its declared type asks for. A variable that cannot be read makes the condition false, as
 * does an unlisted type.
 */
#include "Engine/Game/zBTConditionCheckVariable.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTCompare.h"
#include "Engine/Game/zBTPlayers.h"
#include "Engine/Schema/BTLeafRecords.h"

namespace {

// A failed read on either side gives false before the operator is looked at, so even "not equal"
// is false for a missing variable. The literal is the right side unless the record names a second
// variable.
template <typename T>
bool CompareNumbers(const zBlackboard& board, const Zozu::Condition_CheckVariable& record, T literal) {
    T left{};
    if (!board.Read(record.VariableName, left)) return false;
    T right = literal;
    if (record.CompareType.Get() == Zozu::eCompareType_Variable && !board.Read(record.Variable, right)) return false;
    return zBTCompare(record.Operator, left, right);
}

} // namespace

bool zBTConditionCheckVariable::Evaluate() const {
    const auto* record = static_cast<const Zozu::Condition_CheckVariable*>(conditionAsset);
    const zBlackboard& board = btClient->blackboard;
    switch (record->VariableType.Get()) {
    case Zozu::eVariableType_Integer: return CompareNumbers<int>(board, *record, record->IntValue);
    case Zozu::eVariableType_Float: return CompareNumbers<float>(board, *record, record->FloatValue);
    // Booleans are read as integers and only 1 counts as true, so a stored 2 gives false. Operator
    // and comparison type are not used here.
    case Zozu::eVariableType_Boolean: {
        int value = 0;
        return board.Read(record->VariableName, value) && value == 1;
    }
    case Zozu::eVariableType_Player: {
        zPlayer* left = nullptr;
        if (!board.Read(record->VariableName, left)) return false;
        zPlayer* right = nullptr;
        if (record->CompareType.Get() == Zozu::eCompareType_Variable) {
            if (!board.Read(record->Variable, right)) return false;
        } else {
            right = zBTPlayerByIndex(static_cast<int32_t>(record->PlayerValue.Get()));
        }
        // The operator is not consulted for players, and two null pointers count as equal.
        return left == right;
    }
    default: return false;
    }
}
