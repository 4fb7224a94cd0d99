#pragma once

#include "Source/Engine/Debug/MapFileData.h"
#include "Source/Engine/System/Module.h"

namespace Debug {

/// A debugging aid that loads the program's map file at start-up when active. The program defines
/// it but makes no instance.
class ExceptionHandler : public System::Module {
public:
    /// Takes part in Startup of stage 0.
    ExceptionHandler();
    /// Clears active and frees the map file's text and entries.
    ~ExceptionHandler() override;
    /// After the media module for Startup.
    const System::RelativePriority* GetPriority(int& count) const override;
    /// Loads the map file when active.
    void Startup(int stage) override;

    bool active = false;
    MapFileData mapFileData;
};

} // namespace Debug
