#pragma once

#include "Source/Engine/System/Module.h"

/// The full-screen movie player's module: stage 2 Startup, Shutdown and Update.
class CinematicModule : public System::Module {
public:
    CinematicModule();
};

namespace Video {
extern CinematicModule* cinematicModule;
}
