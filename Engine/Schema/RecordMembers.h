#pragma once
// The engine's record member shapes as the game's records name them.

#include "Source/Engine/World/RecordMembers.h"

namespace Zozu {

using World::ArrayMember;
using World::TypedPointer;
using World::uid;

} // namespace Zozu
