#pragma once
// Event delivery: the built-in enable and disable events, the receiver's callback, and the fan-out
// along the links of its record; and the broadcasts to the whole scene or one type.

#include "Engine/Core/x/xBase.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/LinkAsset.h"

#include <cstdint>

/// Whether an event reaches a disabled receiver's callback.
enum ForceEvent : int { FE_YES = 0, FE_NO = 1 };

/// Built-in event ids.
constexpr unsigned int kEventEnable = 0x2C9D0683;
constexpr unsigned int kEventDisable = 0x71E42988;
constexpr unsigned int kEventDebugReset = 0x389E01C0;

/// Links deep a chain of deliveries may go; deeper links are dropped with a report, since a chain
/// leading back to its start would otherwise recurse without end.
constexpr int kEventChainMaxDepth = 64;

/// Delivers an event: Enable/Disable first, the callback when enabled, forced or DebugReset, then
/// the receiver's matching links in order, depth first, while it is enabled. `fromEvent` is not read.
void zEntEvent(xBase* from, unsigned int fromEvent, xBase* to, unsigned int toEvent, Zozu::EventAny* params, ForceEvent force);
/// The same with no sender, not forced.
void zEntEvent(xBase* to, unsigned int toEvent, Zozu::EventAny* params);
/// The same to the scene object with that id; nothing when there is none.
void zEntEvent(uint64_t id, unsigned int toEvent, Zozu::EventAny* params);

/// Runs only the receiver's callback, under the delivery's condition.
void zEntEventInternal(xBase* from, unsigned int fromEvent, xBase* to, unsigned int toEvent, Zozu::EventAny* params, ForceEvent force);
void zEntEventInternal(xBase* to, unsigned int toEvent, Zozu::EventAny* params, ForceEvent force);
/// The same without parameters and not forced.
void zEntEventInternal(xBase* to, unsigned int toEvent);

/// Whether an event that needs its parameter record came without one; reports it under the
/// receiver's kind ("counter", "timer", ...), and the receiver then changes nothing.
bool zEntEventParamsMissing(const char* kind, const xBase* to, unsigned int toEvent, const Zozu::EventAny* params);

/// Whether the event's parameters equal the link's source parameters in the fields its payload
/// type compares; no parameters, or a payload type that compares nothing, always match.
bool LinkParametersMatch(unsigned int event, const Zozu::EventAny* params, const Zozu::LinkAssetBaseNew* link);

/// Sends an event to every object of the current scene whose type derives from the scene object
/// type, groups excepted (their items get it directly); nothing without a scene.
void zEntEventAll(xBase* from, unsigned int fromEvent, unsigned int toEvent, Zozu::EventAny* params);
/// Sends an event to every object of exactly one type index in the current scene.
void zEntEventAllOfType(xBase* from, unsigned int fromEvent, unsigned int toEvent, Zozu::EventAny* params, unsigned int typeIndex,
                        ForceEvent force);
/// The same with no sender and no parameters, not forced.
void zEntEventAllOfType(unsigned int toEvent, unsigned int typeIndex);
/// The last broadcast to a type: its event, type index and the first parameter word (0 without
/// parameters); all 0 before any.
void zEntEventLastOfType(unsigned int& eventId, unsigned int& type, int& firstWord);
