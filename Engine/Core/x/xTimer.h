#pragma once
// A timer: a logic object that counts seconds down while it runs and then tells itself "Expired",
// so that its links fire. Its start time may vary at random around the record's value.

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"

#include <cstdint>

class xSerial;

/// Type index of timers.
constexpr uint32_t kTimerTypeIndex = 78;
struct zScene;

class xTimer : public World::xOGEntity {
public:
    const Zozu::xTimerAsset* tasset = nullptr;
    uint8_t state = 0;       ///< 1 while running
    uint8_t runsInPause = 0; ///< not 0: the scene counts it while the game is paused
    uint16_t flags = 0;
    float secondsLeft = 0.0f;
};

/// A start time of the record: `Value` plus a whole number of milliseconds from -n to n - 1 drawn
/// from the game's random numbers, n being `Randomness` in whole milliseconds (0, and no draw, when
/// it is not positive).
float xTimerStartTime(const Zozu::xTimerAsset* asset);

void xTimerEventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
/// One frame of counting: a running timer loses dt and, at 0 or below, tells itself "Expired".
void xTimerUpdate(xBase* timer, zScene* scene, float dt);
/// The enabled bit, the state (8 bits) and the seconds left (32 bits).
void xTimerSave(const xTimer* timer, xSerial* s);
/// Reads what xTimerSave wrote; without a timer into scratch, so the stream stays in step.
void xTimerLoad(xTimer* timer, xSerial* s);
