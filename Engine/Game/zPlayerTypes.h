#pragma once
// The player types' name hashes, the outfit variations and the players' rumble owner id.

#include <cstdint>

/// Player types of the two multiplayer characters.
constexpr int kPLYMPlayerTypeCount = 17;
constexpr int kPLYVPlayerTypeCount = 12;

/// Name hashes of the player types, in table order ("PLYM_RED" first).
extern const uint32_t ePLYMPlayerTypeHashes[kPLYMPlayerTypeCount];
extern const uint32_t ePLYVPlayerTypeHashes[kPLYVPlayerTypeCount];

namespace zJoryPlayerActionsNS {
/// Name hashes of the outfit variations "Backpack" and "Pants".
extern const uint32_t VARIATION_BACKPACK;
extern const uint32_t VARIATION_PANTS;
} // namespace zJoryPlayerActionsNS

/// The players' rumble owner id: "PLYJ" packed big-endian.
constexpr uint32_t PLAYER_RUMBLE_ID = 0x504C594A;
