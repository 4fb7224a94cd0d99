#pragma once
// The animation tables of the interactive device kinds that animation sets feed: each kind keeps a
// list of tables, one per animation set id, made on first request and unlinked when the set goes.
// The bridge holds only these tables until the device itself is built; the springboard and the house
// balloon bounce build their own.

#include "Engine/Game/zHouseBalloonBounce.h"
#include "Engine/Game/zSpringboard.h"

#include <cstdint>

struct xAnimTable;

class zUpFloatingBridge {
public:
    static xAnimTable* CreateAnimTable(unsigned long long setId);
    static void RemoveAnimTable(unsigned long long setId);
};

/// Makes the three kinds the owners of their animation-set types.
void zDeviceAnimTablesRegister();
