#pragma once
// A counter: a logic object holding a signed 16-bit count that links step, set and reset. After each
// change it tells itself, so that its own links pass the news on: "Count Changed" on every change,
// "Count Is" with the new count while it is positive, "Expired" when a step takes it to 0 or below.

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"

#include <cstdint>

class xSerial;

/// Type index of counters.
constexpr uint32_t kCounterTypeIndex = 64;

class xCounter : public World::xOGEntity {
public:
    /// Takes the record's flags, links and count again, state 0; tells itself "Count Changed" when
    /// the count moved.
    void Reset();

    const Zozu::xCounterAsset* asset = nullptr;
    int16_t count = 0;
    uint8_t state = 0; ///< 1 once the counter has received "Expired"
};

void xCounterEventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
/// The enabled bit, the state (8 bits) and the count (16 bits).
void xCounterSave(const xCounter* counter, xSerial* s);
/// Reads what xCounterSave wrote; without a counter into scratch, so the stream stays in step.
void xCounterLoad(xCounter* counter, xSerial* s);
