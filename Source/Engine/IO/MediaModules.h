#pragma once
// The media modules: media handlers, the local-file-system handler, network and the system cache.

#include "Source/Engine/System/Module.h"

namespace IO {

class MediaModule : public System::Module {
public:
    MediaModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
class MediaModuleLFS : public System::Module {
public:
    MediaModuleLFS();
    const System::RelativePriority* GetPriority(int& count) const override;
};
class NetworkModule : public System::Module {
public:
    NetworkModule();
};
/// The system cache's module: constructed, never registered, so no event reaches it.
class SystemCacheModule : public System::Module {
public:
    SystemCacheModule();
};

extern MediaModule* mediaModule;
extern MediaModuleLFS* mediaDeviceLFSModule;
extern NetworkModule* networkModule;
extern SystemCacheModule* systemCacheModule;

} // namespace IO
