#pragma once

#include "Source/Engine/System/Module.h"

/// The sound module over the audio kit: stage 2 Startup, Shutdown and Update.
class zSoundModule : public System::Module {
public:
    zSoundModule();

    float masterVolumeCine = 1.0f; ///< scales the volume of full-screen movies
};

/// The sound module.
zSoundModule* GlobalGetSoundModule();
