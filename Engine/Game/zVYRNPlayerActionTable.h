#pragma once
// What the four characters' action tables share: the actions every character makes alike, the check
// that a making order fills a table, and the making of a table in its order.

#include <cstddef>
#include <cstdint>
#include <span>

class zPlayer;
class zPlayerAction;

/// Makes the action of an id on the main heap; null when the heap is full or the id has none.
using zVYRNActionMaker = zPlayerAction* (*)(uint32_t id);

/// The action that every character makes alike for the id (the engine-level and game-level moves
/// without a character's own version, and the device actions); null for any other id.
zPlayerAction* zVYRNSharedActionNew(uint32_t id);

/// Whether the ids of `order` and `more` together name every id below `count` exactly once.
constexpr bool zVYRNActionOrderFillsTable(std::span<const uint8_t> order, std::span<const uint8_t> more, std::size_t count) {
    bool seen[256] = {};
    if (count > std::size(seen)) return false;
    for (const auto& ids : {order, more})
        for (uint8_t id : ids) {
            if (id >= count || seen[id]) return false;
            seen[id] = true;
        }
    return true;
}

/// Gives the player's table of `count` entries the actions of `order`, made in that order by `make`.
void zVYRNInitActionTable(zPlayer* player, std::size_t count, std::span<const uint8_t> order, zVYRNActionMaker make);
