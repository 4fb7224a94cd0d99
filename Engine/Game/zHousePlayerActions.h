#pragma once
// The house's ground and air moves: the game's idle, walk, run, jump and fall under the house's own
// names, with their states, transitions and behaviour unchanged.

#include "Engine/Game/zVYRNPlayerActionFall.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"

class zHousePlayerIdle final : public zPlayerIdleVYRN {};
class zHousePlayerWalk final : public zPlayerWalkVYRN {};
class zHousePlayerRun final : public zPlayerRunVYRN {};
class zHousePlayerJump final : public zPlayerJumpVYRN {};
class zHousePlayerFall final : public zPlayerFallVYRN {};
