#pragma once
// The engine's type-name hash as the game's records name it.

#include "Source/Engine/Util/WmlTypeID.h"

namespace Zozu {

using Util::WmlTypeID;

} // namespace Zozu
