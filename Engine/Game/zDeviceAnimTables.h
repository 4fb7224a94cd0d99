#pragma once
// The animation-set owner of the interactive device kinds whose tables animation sets feed: the
// springboard, the house balloon bounce and the floating bridge each build theirs.

#include "Engine/Game/zHouseBalloonBounce.h"
#include "Engine/Game/zSpringboard.h"
#include "Engine/Game/zVyrnFloatingBridge.h"

#include <cstdint>

/// Makes the three kinds the owners of their animation-set types.
void zDeviceAnimTablesRegister();
