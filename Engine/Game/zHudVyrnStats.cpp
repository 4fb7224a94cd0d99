/*
 * Defines the single mpStats instance, which starts with every field zero or false.
 */
#include "Engine/Game/zHudVyrnStats.h"

namespace zHudVyrnNS {
MultiplayerStats mpStats;
} // namespace zHudVyrnNS
