#pragma once
// The animation tables of the interactive device kinds that animation sets feed: each kind keeps a
// list of tables, one per animation set id, made on first request and unlinked when the set goes.
// The springboard and the bridge hold only these tables until the devices themselves are built.

#include "Engine/Game/zHouseBalloonBounce.h"

#include <cstdint>

struct xAnimTable;

class zSpringboard {
public:
    static xAnimTable* CreateAnimTable(unsigned long long setId);
    static void RemoveAnimTable(unsigned long long setId);
};
class zUpFloatingBridge {
public:
    static xAnimTable* CreateAnimTable(unsigned long long setId);
    static void RemoveAnimTable(unsigned long long setId);
};

/// Makes the three kinds the owners of their animation-set types.
void zDeviceAnimTablesRegister();
