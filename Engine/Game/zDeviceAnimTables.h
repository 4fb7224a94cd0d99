#pragma once
// The animation tables of the interactive device kinds that animation sets feed: each kind keeps a
// list of tables, one per animation set id, made on first request and unlinked when the set goes.
// The springboard and the floating bridge build their own.

#include "Engine/Game/zHouseBalloonBounce.h"
#include "Engine/Game/zSpringboard.h"
#include "Engine/Game/zVyrnFloatingBridge.h"

#include <cstdint>

struct xAnimTable;

/// Makes the three kinds the owners of their animation-set types.
void zDeviceAnimTablesRegister();
