#pragma once

#include "Source/Engine/System/Module.h"

/// Takes part in Startup and Shutdown of stage 0 and does nothing in either.
class UtilModule : public System::Module {
public:
    UtilModule();
};

namespace Util {
extern UtilModule* utilModule;
}
