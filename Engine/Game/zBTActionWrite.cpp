/*
 * Writes blackboard variables in one Update and turns the success of the write into complete or
 * fail. The payload form hands its record straight to the blackboard. The older form either copies
 * one variable to another of the same type or converts a literal by its declared type.
 */
#include "Engine/Game/zBTActionWrite.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTPlayers.h"
#include "Engine/Schema/BTLeafRecords.h"

eTaskState zBTActionWriteToBlackboard::Update(float) {
    const auto* record = static_cast<const Zozu::Action_WriteToBlackboard*>(actionAsset);
    return btClient->blackboard.Write(&record->payload) ? eTaskState_Complete : eTaskState_Fail;
}

void zBTActionWriteVariable::Setup(const Zozu::ActionBase* record) { asset = static_cast<const Zozu::Action_WriteVariable*>(record); }

namespace {

template <typename T>
bool CopyVariable(zBlackboard& board, uint32_t to, uint32_t from) {
    T value{};
    // A failed read stops the expression, so the target is never overwritten with the default
    // value.
    return board.Read(from, value) && board.Write(to, value);
}

bool WriteLiteral(zBlackboard& board, const Zozu::Action_WriteVariable& record) {
    const uint32_t to = record.WriteTo;
    const Zozu::VariableValue& literal = record.Value;
    // The record's declared type selects which member of the literal is read and the type written;
    // an unlisted type writes nothing and reports failure.
    switch (record.VariableType.Get()) {
    case Zozu::eVariableType_Integer: return board.Write<int>(to, literal.Integer);
    case Zozu::eVariableType_Float: return board.Write<float>(to, literal.Float);
    // Booleans are stored as int, reduced to 0 or 1: a literal of 5 is written as 1.
    case Zozu::eVariableType_Boolean: return board.Write<int>(to, literal.Boolean != 0 ? 1 : 0);
    case Zozu::eVariableType_Player: return board.Write<zPlayer*>(to, zBTPlayerByIndex(static_cast<int32_t>(literal.Player.Get())));
    case Zozu::eVariableType_Vector3: return board.Write<xVec3>(to, xVec3{literal.Vector3[0], literal.Vector3[1], literal.Vector3[2]});
    default: return false;
    }
}

} // namespace

eTaskState zBTActionWriteVariable::Update(float) {
    zBlackboard& board = btClient->blackboard;
    bool written = false;
    switch (asset->SourceType.Get()) {
    case Zozu::eSourceType_Variable: {
        const uint32_t to = asset->WriteTo;
        const uint32_t from = asset->VariableName;
        const eVarType type = board.GetVariableType(to);
        // Differing types leave `written` false, so the action fails without touching either
        // variable; a matching type that is not copied below ends the same way.
        if (type != board.GetVariableType(from)) break;
        // Only these three are copied: vector and uid variables are left alone by this older form.
        if (type == eVarType_S32) written = CopyVariable<int>(board, to, from);
        else if (type == eVarType_F32) written = CopyVariable<float>(board, to, from);
        else if (type == eVarType_zPlayerPtr) written = CopyVariable<zPlayer*>(board, to, from);
        break;
    }
    case Zozu::eSourceType_Value: written = WriteLiteral(board, *asset); break;
    default: break;
    }
    return written ? eTaskState_Complete : eTaskState_Fail;
}
