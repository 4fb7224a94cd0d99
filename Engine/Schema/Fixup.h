#pragma once
// The engine's record fixup as the game's records name it.

#include "Source/Engine/World/Fixup.h"

namespace Zozu {

using World::Fixup;
using World::RecordFix;

} // namespace Zozu
