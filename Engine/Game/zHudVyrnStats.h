#pragma once
// The multiplayer match statistics that the HUD keeps and the menu movies read and set: the HUD
// fills the scores as they change and the results when a match is over.

#include <cstdint>

struct MultiplayerStats {
    int32_t numPlayers = 0; ///< playing slots
    int32_t gameType = 0;
    bool gameStarted = false;
    int32_t playerNum[4] = {}; ///< slot of the k-th playing player
    int32_t charType[4] = {};  ///< plane model - 1 of the k-th player
    int32_t team[4] = {};      ///< team of the k-th player
    int32_t result[4] = {};    ///< per slot
    int32_t score[4] = {};     ///< per slot
};

namespace zHudVyrnNS {
extern MultiplayerStats mpStats;
} // namespace zHudVyrnNS
