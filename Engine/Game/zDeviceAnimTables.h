#pragma once
// The animation tables of the interactive device kinds that animation sets feed: each kind keeps a
// list of tables, one per animation set id, made on first request and unlinked when the set goes.

#include <cstdint>

struct xAnimTable;

namespace zSpringboard {
xAnimTable* CreateAnimTable(unsigned long long setId);
void RemoveAnimTable(unsigned long long setId);
} // namespace zSpringboard
namespace zHouseBalloonBounce {
xAnimTable* CreateAnimTable(unsigned long long setId);
void RemoveAnimTable(unsigned long long setId);
} // namespace zHouseBalloonBounce
namespace zUpFloatingBridge {
xAnimTable* CreateAnimTable(unsigned long long setId);
void RemoveAnimTable(unsigned long long setId);
} // namespace zUpFloatingBridge

/// Makes the three kinds the owners of their animation-set types.
void zDeviceAnimTablesRegister();
