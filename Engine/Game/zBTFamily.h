#pragma once
// The families of behaviour-tree actions and conditions: which owner kind a leaf object binds to.

#include <cstdint>

enum BT_FAMILY : int32_t {
    eBT_STANDARD_FAMILY = 0,
    eBT_PLAYER_FAMILY = 1,
    eBT_VYRN_LASER_TURRET_FAMILY = 2,
    eBT_NPC_FAMILY = 3,
    eBT_NPC_BIPLANE_FAMILY = 4,
    eBT_NPC_JET_FAMILY = 5,
};
