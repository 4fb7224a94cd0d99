#pragma once
// The records of behaviour-tree leaves that any tree may use: the common actions and conditions and
// the blackboard write payload they and other records embed. Unions are laid out as their arms, one
// struct each; which arm applies follows from the record's type fields.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

/// What every action record is seen as by the runtime before its class reads it.
struct ActionBase {};
/// What every condition record is seen as by the runtime before its class reads it.
struct ConditionBase {};

enum eSourceType : uint32_t { eSourceType_Variable = 0, eSourceType_Value = 1, eSourceType_Reset = 2 };
enum eNumericWriteType : uint32_t { eNumericWriteType_SetTo = 0, eNumericWriteType_Increment = 1 };
enum eCompareType : uint32_t { eCompareType_Variable = 0, eCompareType_Value = 1 };

/// The value types of blackboard payloads and variable definitions.
enum eBlackboardVariableType : uint32_t {
    eBlackboardVariableType_Integer = 0,
    eBlackboardVariableType_Float = 1,
    eBlackboardVariableType_Boolean = 2,
    eBlackboardVariableType_Player = 3,
    eBlackboardVariableType_Vector3 = 4,
    eBlackboardVariableType_UID = 5,
    eBlackboardVariableType_EventData = 6,
};

/// The value types of the older variable records.
enum eVariableType : uint32_t {
    eVariableType_Integer = 0,
    eVariableType_Float = 1,
    eVariableType_Boolean = 2,
    eVariableType_Player = 3,
    eVariableType_Vector3 = 4,
};

/// A player slot: P1 0 ... P4 3, None 4.
enum ePlayerType : uint32_t { ePlayerType_P1 = 0, ePlayerType_P4 = 3, ePlayerType_None = 4 };

/// A stored literal of any of the older variable types: i32, f32, bool byte, player slot or vector.
union VariableValue {
    BE<int32_t> Integer;
    BE<float> Float;
    uint8_t Boolean;
    BE<uint32_t> Player;
    BE<float> Vector3[3];
};
static_assert(sizeof(VariableValue) == 12);

struct NumericIntWrite {
    BE<uint32_t> WriteType;
    BE<int32_t> Value;
};
struct NumericFloatWrite {
    BE<uint32_t> WriteType;
    BE<float> Value;
};

/// A write of one blackboard variable from another variable, a literal, or its default.
struct BlackboardWritePayload {
    BE<uint32_t> WriteTo;
    BE<uint32_t> SourceType;
    BE<uint32_t> VariableOrValueType; ///< Variable: the source's name hash; Value: an eBlackboardVariableType
    uint8_t pad12[4];
    union {
        NumericIntWrite _Integer;
        NumericFloatWrite _Float;
        uint8_t _Boolean;
        BE<uint32_t> _Player;
        BE<float> _Vector3[3];
        uid _UID;
        uint8_t raw[16];
    };
};
static_assert(sizeof(BlackboardWritePayload) == 32 && offsetof(BlackboardWritePayload, SourceType) == 4 &&
              offsetof(BlackboardWritePayload, VariableOrValueType) == 8 && offsetof(BlackboardWritePayload, _Integer) == 16);

/// The target kinds of a sent event.
enum eEventTargetType : uint8_t { eEventTarget_Owner = 0, eEventTarget_Variable = 1, eEventTarget_Widget = 2, eEventTarget_Player = 3 };

struct Action_SendEvent : ActionBase {
    union {
        BE<uint32_t> VariableName;
        uid Widget;
        uint8_t Player;
    };
    uint8_t EventTargetType;
    uint8_t pad9[3];
    TypedPointer DestEvent; ///< event id, then its parameter record
    uint8_t pad20[4];

    /// Relocates the event's parameter record and fixes it by the event's payload type.
    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Typed(at + offsetof(Action_SendEvent, DestEvent), "DestEvent.v"); }
};
static_assert(sizeof(Action_SendEvent) == 24 && offsetof(Action_SendEvent, EventTargetType) == 8 &&
              offsetof(Action_SendEvent, DestEvent) == 12);

struct Action_HandleEvent : ActionBase {
    TypedPointer Event; ///< event id, then its parameter record
    BE<uint32_t> SenderVariable;
    BE<uint32_t> DataVariable;
    uint8_t SkipOtherHandlersIfHandled;
    uint8_t pad17[3];

    /// Relocates the awaited event's parameter record and fixes it by the event's payload type.
    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Typed(at + offsetof(Action_HandleEvent, Event), "Event.v"); }
};
static_assert(sizeof(Action_HandleEvent) == 20 && offsetof(Action_HandleEvent, SenderVariable) == 8 &&
              offsetof(Action_HandleEvent, DataVariable) == 12 && offsetof(Action_HandleEvent, SkipOtherHandlersIfHandled) == 16);

struct Action_WriteToBlackboard : ActionBase {
    BlackboardWritePayload payload;
};
static_assert(sizeof(Action_WriteToBlackboard) == 32);

struct Action_WriteVariable : ActionBase {
    BE<uint32_t> WriteTo;
    union {
        BE<uint32_t> VariableName; ///< SourceType Variable
        VariableValue Value;       ///< SourceType Value
    };
    BE<uint32_t> VariableType; ///< SourceType Value: an eVariableType
    BE<uint32_t> SourceType;
};
static_assert(sizeof(Action_WriteVariable) == 24 && offsetof(Action_WriteVariable, Value) == 4 &&
              offsetof(Action_WriteVariable, VariableType) == 16 && offsetof(Action_WriteVariable, SourceType) == 20);

struct Condition_CheckConditional : ConditionBase {
    uid conditional;
};
static_assert(sizeof(Condition_CheckConditional) == 8);

struct Condition_CheckVariable : ConditionBase {
    BE<uint32_t> VariableName;
    union {
        BE<int32_t> IntValue;
        BE<float> FloatValue;
        BE<uint32_t> PlayerValue; ///< an ePlayerType
        BE<uint32_t> Variable;    ///< CompareType Variable: the right operand's name hash
    };
    BE<uint32_t> CompareType;
    BE<uint32_t> Operator; ///< Integer and Float only
    BE<uint32_t> VariableType;
};
static_assert(sizeof(Condition_CheckVariable) == 20 && offsetof(Condition_CheckVariable, CompareType) == 8 &&
              offsetof(Condition_CheckVariable, Operator) == 12 && offsetof(Condition_CheckVariable, VariableType) == 16);

struct Condition_DistanceFromClosestPlayer : ConditionBase {
    BE<float> distance;
    BE<uint32_t> compOperator;
};
static_assert(sizeof(Condition_DistanceFromClosestPlayer) == 8);

struct Condition_DistanceFromPlayer : ConditionBase {
    BE<float> distance;
    BE<uint32_t> compOperator;
    BE<uint32_t> variableName;
};
static_assert(sizeof(Condition_DistanceFromPlayer) == 12 && offsetof(Condition_DistanceFromPlayer, variableName) == 8);

enum ePlayerTargetType : uint32_t { ePlayerTarget_Player = 0, ePlayerTarget_Variable = 1, ePlayerTarget_Owner = 2 };

struct Condition_PlayerIsInAction : ConditionBase {
    union {
        uint8_t Player;
        BE<uint32_t> VariableName;
    };
    BE<uint32_t> PlayerTargetType;
    BE<uint32_t> Action;
};
static_assert(sizeof(Condition_PlayerIsInAction) == 12 && offsetof(Condition_PlayerIsInAction, PlayerTargetType) == 4 &&
              offsetof(Condition_PlayerIsInAction, Action) == 8);

} // namespace Zozu

namespace Zozu {

/// The bytes the record of a common leaf type holds (by its type id); 0 for other types.
unsigned int BTLeafRecordBytes(int type);

} // namespace Zozu
