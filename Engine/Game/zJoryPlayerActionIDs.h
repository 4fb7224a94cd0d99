#pragma once
// Ids of the boy's own actions in his table. They follow the humans' ids; the old man uses the same
// numbers for actions of his own.

#include <cstdint>

namespace zJoryActionID {
constexpr uint32_t Dangle = 0x2F;
constexpr uint32_t CaneUp = 0x30;
constexpr uint32_t QuibSwing = 0x31;
constexpr uint32_t RopeCut = 0x32;
constexpr uint32_t JoryRope = 0x33;
constexpr uint32_t LedgeShimmy = 0x34;
constexpr uint32_t BugleIn = 0x35;
constexpr uint32_t BugleOut = 0x36;
constexpr uint32_t BugleIdle = 0x37;
constexpr uint32_t BugleWalk = 0x38;
constexpr uint32_t BugleJump = 0x39;
constexpr uint32_t BugleFall = 0x3A;
constexpr uint32_t BugleLand = 0x3B;
constexpr uint32_t NetIn = 0x3C;
constexpr uint32_t NetOut = 0x3D;
constexpr uint32_t NetIdle = 0x3E;
constexpr uint32_t NetRun = 0x3F;
constexpr uint32_t NetJump = 0x40;
constexpr uint32_t NetFall = 0x41;
constexpr uint32_t NetLand = 0x42;
constexpr uint32_t NetSwing = 0x43;
constexpr uint32_t Canteen = 0x44;
} // namespace zJoryActionID
