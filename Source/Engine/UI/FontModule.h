#pragma once

#include "Source/Engine/System/Module.h"

namespace UI {

/// The engine font module.
class FontModule : public System::Module {
public:
    FontModule();
};

extern FontModule* fontModule;

} // namespace UI
