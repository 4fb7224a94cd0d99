#pragma once

#include "Source/Engine/System/Module.h"

/// The sound module over the audio kit: stage 2 Startup, Shutdown and Update.
class zSoundModule : public System::Module {
public:
    zSoundModule();
};
