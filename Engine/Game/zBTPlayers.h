#pragma once
// How behaviour-tree records name players: by index in the global player list, or by the leaf
// records' own character byte (0 boy, 1 old man, 2 bird, 3 dog).

#include <cstdint>

class zPlayer;

/// The player at `index` in the global list when 0 <= index < the number of players, else null.
zPlayer* zBTPlayerByIndex(int64_t index);
/// The first listed player who is the character the byte names; null for other bytes or when absent.
zPlayer* zBTPlayerByCharacterByte(uint32_t characterByte);
