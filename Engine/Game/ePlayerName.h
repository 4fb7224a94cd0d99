#pragma once
// The playable characters; per-character tables are indexed by them.

enum ePlayerName {
    PLAYER_OSRIC = 0,
    PLAYER_JORY = 1,
    PLAYER_BOSK = 2,
    PLAYER_QUIB = 3,
    PLAYER_HOUSE = 4,
    PLAYER_BIPLANE = 5,
    PLAYER_TESSIK = 6,
    PLAYER_PAVRO = 7,
    PLAYER_KALVANE = 8,
    PLAYER_UNKNOWN = 9,
};
