#pragma once
// The scene's gesture tables (input mapping assets): each entry names a context action and the
// gesture that performs it in this scene. A table is read whole before any of it is used: a count or
// offset that leaves the blob refuses the table, while an entry naming no known context action,
// button or kind of input is skipped with a message and the rest of the table still applies.

#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cstdint>

/// The asset type of the gesture tables.
constexpr uint32_t kGestureTableAssetType = Util::RTTID_IndexOfName("InputMapping");

/// Reads the gesture table record of `size` bytes; its stored pointers count from `base` (0 for the
/// bytes as stored, the record's engine address once fixed up). A table the scene uses (flag bit 0)
/// writes its gestures over their entries of `map`, converted: tilt angles from degrees to radians,
/// swing magnitudes scaled to the pad and capped at 1. False, with a message naming the table by
/// `name`, when the table is refused; `map` is then left as it was.
bool zVyrnGestureTableRead(const unsigned char* record, uint32_t size, uint32_t base, const char* name,
                           GestureData (&map)[Zozu::END_eContextActionID_ENUM]);

/// Every gesture table of the loaded scenes, in asset order, over WiiGestureMap.
void zVyrnGestureTablesApply();
