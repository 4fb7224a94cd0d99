#pragma once

#include "Source/Engine/System/Module.h"

namespace ZevaroDE {

/// The game's engine module: advances the game application once per engine update (stage 2).
class zMainOGModule : public System::Module {
public:
    zMainOGModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};

extern zMainOGModule* zevaroDEModule;

} // namespace ZevaroDE
