#pragma once

#include "Source/Engine/System/Module.h"

namespace UI {

/// The engine font module.
class FontModule : public System::Module {
public:
    FontModule();

    /// Id of the model that immediate UI text is drawn with.
    static unsigned long long prototypeID;
};

extern FontModule* fontModule;

} // namespace UI
