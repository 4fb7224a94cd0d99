#pragma once
// The media modules: the media handlers and their threads, the local-file-system handler, network
// and the system cache.

#include "Source/Engine/IO/MediaHandler.h"
#include "Source/Engine/System/Module.h"

namespace IO {

class MediaHandlerLFS;

/// Owns the mogul; gives every handler its channel and its "MediaHandler" thread in Startup stage 1
/// and halts them at Shutdown.
class MediaModule : public System::Module {
public:
    MediaModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Shutdown(int stage) override;

    MediaMogul* mogul = nullptr;
};

/// Creates the local-file-system handler and adds it to the mogul's handlers.
class MediaModuleLFS : public System::Module {
public:
    MediaModuleLFS();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Shutdown(int stage) override;

    MediaHandlerLFS* handlerLFS = nullptr;
};

/// Its Startup and Shutdown do nothing.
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
