#pragma once
// An input mapping override: its list of actions, each naming a context action and the Wii gesture
// that performs it, and whether the scene uses it.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

/// One mapped action: the context action (0: an empty entry) and its gesture input record.
struct InputMappingAction {
    uint8_t contextAction;
    uint8_t values[7];
    Pointer32<unsigned char> word8; ///< the gesture input record

    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(InputMappingAction, word8), "ActionsArray.word8"); }
};
static_assert(sizeof(InputMappingAction) == 12 && offsetof(InputMappingAction, word8) == 8);

struct InputMappingAsset {
    ArrayMember ActionsArray; ///< InputMappingAction; the count is signed
    uint8_t values[6];
    BE<uint16_t> Flags; ///< bit 0: the scene uses the mapping

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(InputMappingAsset, ActionsArray), sizeof(InputMappingAction), &InputMappingAction::Fix, "ActionsArray.data");
    }
};
static_assert(sizeof(InputMappingAsset) == 16 && offsetof(InputMappingAsset, Flags) == 14);

/// The gesture input record an action points to: the kind of input (ePadInput), then by kind a
/// button word (high byte the button, low byte press/release/hold), or a pad, the tilt, swing or
/// shake direction and a float value, or a pad and a shake count.
struct GestureInputRecord {
    BE<uint32_t> inputType;
    uint8_t pad;   ///< for a button: the button
    uint8_t kind;  ///< for a button: press, release or hold
    uint8_t values[2];
    BE<uint32_t> value; ///< a float (angle, magnitude, speed) or the shake count
};
static_assert(sizeof(GestureInputRecord) == 12 && offsetof(GestureInputRecord, pad) == 4 && offsetof(GestureInputRecord, kind) == 5 &&
              offsetof(GestureInputRecord, value) == 8);

} // namespace Zozu
