#pragma once

#include "Source/Engine/System/Module.h"

namespace Scaleform {

/// The UI movie layer's module: stage 0 Startup and SwapUpdate, stage 3 Update.
class ScaleformModule : public System::Module {
public:
    ScaleformModule();
    /// Draws only the layer's custom texts (over a full-screen movie's frame).
    void displayCustomTextsOnly();
};

extern ScaleformModule* scaleformModule;

} // namespace Scaleform
