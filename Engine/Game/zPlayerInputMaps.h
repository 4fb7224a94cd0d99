#pragma once
// The button maps: for each action, the pad type it belongs to and the buttons that trigger it. The Wii
// map serves Wii controllers; the default map serves the AI input and every other layout.

#include "Engine/Game/zPlayerInput.h"

namespace zPlayerInputNS {

/// One map row.
struct ButtonMap {
    int32_t buttonType;  ///< a PadType
    int32_t buttonCombo; ///< a mask of button bits
};

extern const ButtonMap wiiButtonMap[kActionCount];
extern const ButtonMap defaultButtonMap[kDefaultMapRows];

/// The Wii row of an action; null for a value outside the map.
const ButtonMap* WiiMapRow(int which);
/// The default row of an action; null for a value outside the map (the last eight actions have none).
const ButtonMap* DefaultMapRow(int which);

} // namespace zPlayerInputNS
