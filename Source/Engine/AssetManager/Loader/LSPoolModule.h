#pragma once
// The load-stream module: a pool of 16 load streams made at start, whose phases it steps once per
// frame while they are in use.

#include "Source/Engine/AssetManager/Loader/LoadStream.h"
#include "Source/Engine/System/Module.h"

namespace Loader {

class LSPoolModule : public System::Module {
public:
    static constexpr int kStreams = 16;

    LSPoolModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Shutdown(int stage) override;
    void Update(int stage) override;

    /// A fresh stream from the pool; null (with a report) when all are in use.
    LoadStream* Take();
    /// Returns a stream whose work has ended, releasing its meta records.
    void Give(LoadStream* stream);

    LoadStream* streamList[kStreams] = {};
};

extern LSPoolModule* lsPoolModule;

} // namespace Loader
