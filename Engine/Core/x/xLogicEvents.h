#pragma once
// Ids of the events that the level-logic objects (groups, counters, timers, direction markers)
// take and send: the hash of each event's name without blanks.

/// Shared by several logic objects.
constexpr unsigned int kEventReset = 0xA8B93047;
constexpr unsigned int kEventExpired = 0xAFC4A7FD;

/// Counters.
constexpr unsigned int kEventIncrement = 0x27A20803;
constexpr unsigned int kEventDecrement = 0x77B7EB7B;
constexpr unsigned int kEventSetCount = 0x944D1B0D;
constexpr unsigned int kEventCountChanged = 0xF878CBE1;
constexpr unsigned int kEventCountIs = 0xC7296509;

/// Timers.
constexpr unsigned int kEventRun = 0x0015A4AF;
constexpr unsigned int kEventStop = 0x0B3550F2;
constexpr unsigned int kEventTimerSet = 0x2161051D;
constexpr unsigned int kEventTimerAdd = 0x215C4DE8;

/// Groups.
constexpr unsigned int kEventDisableGroupContents = 0x6CDC0AF5;
constexpr unsigned int kEventEnableGroupContents = 0xE0577656;
constexpr unsigned int kEventFastVisible = 0x5D2208CA;
constexpr unsigned int kEventFastInvisible = 0x85B4C84D;
