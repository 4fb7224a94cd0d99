#pragma once
// Ids of the actions only the two humans have. They follow the game-level ids; other characters use
// the same numbers for actions of their own.

#include <cstdint>

namespace zVYRNHumanActionID {
constexpr uint32_t RopeTie = 0x28;
constexpr uint32_t VineSwing = 0x29;
constexpr uint32_t CombatBlock = 0x2A;
constexpr uint32_t CombatTaunt = 0x2B;
constexpr uint32_t CombatFinisher = 0x2C;
constexpr uint32_t SpiderAttached = 0x2D;
constexpr uint32_t AIFakeFightDog = 0x2E;
} // namespace zVYRNHumanActionID
