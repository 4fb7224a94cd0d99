#pragma once
// The condition variables: a fixed table of numbered read-outs of the game's state, which the
// conditionals compare. Some read a named object (a counter's count, a timer's time left, an
// object's enabled or visible state, a player's action), the others game-wide settings.

#include <cstdint>

class xBase;

/// A read-out: the object (or null) in, the value out.
using zVarEntryCB = uint32_t (*)(void* object);

/// Which object a variable reads.
enum zVarEntryObject : uint8_t {
    VAR_OBJECT_NONE = 0,   ///< global state; no object
    VAR_OBJECT_NAMED = 1,  ///< the object the conditional names, or none
    VAR_OBJECT_PLAYER = 2, ///< the object the conditional names, or the party's first player
};

/// One variable: its id, its read-out and the object it reads.
struct zVarEntry {
    uint32_t entry;
    zVarEntryCB varCB;
    zVarEntryObject object;
};

/// Rows of the variable table before its ending row.
constexpr int kVarEntryCount = 64;
/// The variables in table order, then a row with `entry` 0.
extern const zVarEntry zVarEntryTable[kVarEntryCount + 1];

/// The row of a variable id, searched in table order; null when there is none.
const zVarEntry* zVarEntryFind(uint32_t entry);
/// The object a row reads for a conditional naming `widget` (0 for none).
xBase* zVarEntryObjectFor(const zVarEntry& row, uint64_t widget);
