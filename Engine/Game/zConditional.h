#pragma once
// A conditional lets level data branch on the game's state: on "Evaluate" it reads one condition
// variable, compares it with a constant and announces "True" or "False" to itself, so that its links
// for the outcome fire.

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"

#include <cstdint>

struct zVarEntry;

/// Events of a conditional.
constexpr unsigned int kCondEventEvaluate = 0x008B5B1D;
constexpr unsigned int kCondEventEvaluateCounterValue = 0xD12E4082;
constexpr unsigned int kCondEventReset = kEventReset;
constexpr unsigned int kCondEventTrue = 0x0B571B82;
constexpr unsigned int kCondEventFalse = 0xD5899FEB;
constexpr unsigned int kCondEventCountIs = kEventCountIs;

/// Comparison operators of a conditional (`Operand`); both sides are unsigned 32-bit.
enum zCondOperand : uint32_t {
    COND_EQUAL = 0,
    COND_GREATER = 1,
    COND_LESS = 2,
    COND_GREATER_OR_EQUAL = 3,
    COND_LESS_OR_EQUAL = 4,
    COND_NOT_EQUAL = 5,
};

class zConditional : public World::xOGEntity {
public:
    const Zozu::zCondAsset* asset = nullptr;
    const zVarEntry* varEntry = nullptr; ///< the record's variable, or null when it names none
};

/// 1 when the variable compares true with the constant, else 0 (also without a variable or with an
/// unknown operator).
int zConditional_Evaluate(zConditional* cond);
/// The variable's raw value, looked up afresh by its id; 0 when the record names no variable.
uint32_t zConditional_GetCount(zConditional* cond);
/// The conditional's event callback.
void zConditionalEventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
