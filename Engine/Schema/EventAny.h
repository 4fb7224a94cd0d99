#pragma once
// Event parameter records: an event carries at most one, whose layout its payload type gives; the
// receiver reads it as that record. Stored in asset data, so their words are big-endian.

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

/// Any event's parameter record, seen without its layout.
struct EventAny {};

/// The parameter record of one signed 16-bit value ("Increment", "Decrement", "SetSubGameType"...).
/// Records lie on word boundaries in the asset data: the value is followed by two bytes of padding.
struct EventActionOneInt : EventAny {
    BE<int16_t> param0;
    uint8_t pad[2] = {};
};
static_assert(sizeof(EventActionOneInt) == 4);

/// The parameter record of one float (a timer's seconds, a script's clock or scale factor).
struct EventActionOneFloat : EventAny {
    BE<float> param0;
};
static_assert(sizeof(EventActionOneFloat) == 4);

/// The parameter record naming one object by its id ("Player Look At", "NPC Look At", ...).
struct EventActionEnt : EventAny {
    BE<uint64_t> id;
};
static_assert(sizeof(EventActionEnt) == 8);

/// "Set Count": the count, or the counter (by id, when not 0) whose count to copy.
struct EventActionSetCount : EventAny {
    BE<int16_t> value;
    uint8_t pad2[6];
    BE<uint64_t> id;
};
static_assert(sizeof(EventActionSetCount) == 16 && offsetof(EventActionSetCount, id) == 8);

/// "Count Is": the value a counter or a conditional reports, signed 16-bit, then padding.
struct EventNotifyCountIs : EventAny {
    BE<int16_t> Value;
    uint8_t pad2[2];
};
static_assert(sizeof(EventNotifyCountIs) == 4);

/// The records of the dispatcher's mode switches and state notices (the set-state actions and the
/// state-changed notifications of each game mode): the schema sub-state in the first word.
struct EventDispatcherState : EventAny {
    BE<int32_t> subState;
};
static_assert(sizeof(EventDispatcherState) == 4);

/// "Switch" to a placed camera: the viewport (counted from 1), whether to restart a camera already
/// shown, and the widget whose parameters it takes (0 for none).
struct EventActionSwitch : EventAny {
    BE<int32_t> viewport;
    uint8_t forceRestart;
    uint8_t pad[3];
    BE<uint64_t> paramWidgetAssetID;
};
static_assert(sizeof(EventActionSwitch) == 16 && offsetof(EventActionSwitch, forceRestart) == 4 &&
              offsetof(EventActionSwitch, paramWidgetAssetID) == 8);

/// "Camera Transition Begin" (and "Play"): a word first, for a transition the viewport counted from 1.
struct EventActionPlay : EventAny {
    BE<int32_t> param0;
};
static_assert(sizeof(EventActionPlay) == 4);

} // namespace Zozu
