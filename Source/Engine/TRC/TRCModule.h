#pragma once
// The console rules as the frame loop and the program entry reach them.

#include "Source/Engine/System/Module.h"

namespace TRC {

/// The console-rules module: stage 0 Startup, stage 2 Update after the pad modules.
class TRCModule : public System::Module {
public:
    TRCModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};

extern TRCModule* trcModule;

/// Frames until a forced disc test read (the read happens when the counter reaches 1).
extern int doForcedDVDCheck;

/// The console's reset-button and power-button callbacks.
void ResetCallback();
void PowerCallback();
/// Carries out a pending reset or power request; may end the program.
void ProcessShutdown();
/// True once a shut-down has been requested; never withdrawn.
bool IsShutdownInProgress();

} // namespace TRC
