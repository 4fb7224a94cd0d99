#pragma once

#include "Source/Engine/System/Module.h"

namespace Scaleform {

/// The UI movie layer's module: stage 0 Startup and SwapUpdate, stage 3 Update.
class ScaleformModule : public System::Module {
public:
    ScaleformModule();
    /// Draws only the layer's custom texts (over a full-screen movie's frame).
    void displayCustomTextsOnly();
    /// Draws the movie views of the display layer the mask selects (0x10, 0x20, 0x40, 0x80: layers 0
    /// to 3; any other mask layer 4 with the custom texts) into the current UI viewport, then puts the
    /// pipe back into the renderer's defaults; nothing while the layer is off.
    void display(unsigned int visibleMask);
};

extern ScaleformModule* scaleformModule;

} // namespace Scaleform
