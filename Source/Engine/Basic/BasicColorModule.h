#pragma once

#include "Source/Engine/System/Module.h"

/// Takes part in Startup of stage 0 and does nothing there.
class BasicColorModule : public System::Module {
public:
    BasicColorModule();
};

namespace Basic {
extern BasicColorModule* colorModule;
}
