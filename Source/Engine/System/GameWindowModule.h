#pragma once

#include "Source/Engine/System/Module.h"

namespace System {

/// Takes part in no event: the program object touches it and nothing calls it.
class GameWindowModule : public Module {};

extern GameWindowModule* gameWindowModule;

} // namespace System
