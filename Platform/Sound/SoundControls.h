#pragma once
// The audio kit's test controls, reached through the harness (Host::Harness::Sound()): a switch that
// fails a chosen kit call with a chosen result, and what the kit holds for tests to look at. The
// disc's fault plans reach the kit through the file callbacks, which read through the disc layer.

#include "Platform/Sound/SoundKit.h"

#include <cstdint>

class SoundControls {
public:
    /// Makes the kit call named `call` ("EventSystem::load", "Event::start", "EventSystem::getCategory",
    /// "FMOD_EventSystem_Create", ... as Class::method) return `result` without acting, `times` times
    /// (-1: until cleared). One switch at a time; a new one replaces the old.
    void FailCall(const char* call, FMOD_RESULT result, int32_t times = -1);
    void ClearFailures();
    /// The same from the text "CALL=RESULT[,TIMES]" (option --sound-fail); false for a malformed one.
    bool ParseFailure(const char* text);
    /// Whether the call named `call` fails now (consumes one of the switch's times); the result in `result`.
    bool ShouldFail(const char* call, FMOD_RESULT* result);

    /// Bytes of the pool in use, and the pool's size (0 without a pool).
    uint32_t PoolBytesUsed() const;
    uint32_t PoolBytes() const;
    /// Events playing now (paused ones included).
    int32_t PlayingEvents() const;

    /// Back to the start state: no failures; the kit's objects and pool forgotten.
    void Reset();
};
