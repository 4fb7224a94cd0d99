#pragma once

#include "Source/Engine/System/Module.h"

namespace Scaleform {

/// The UI movie layer's module: stage 0 Startup and SwapUpdate, stage 3 Update.
class ScaleformModule : public System::Module {
public:
    ScaleformModule();
};

extern ScaleformModule* scaleformModule;

} // namespace Scaleform
