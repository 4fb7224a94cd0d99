/*
 * Declares the module classes of the input/output layer. A constructor states which events a
 * module wants in which stage, and GetPriority, where it is overridden, places the module before
 * or after another one for a given event. The pointers at the end let those relations name a
 * module without access to its instance.
 */
#pragma once
// The input/output modules: files, the large-file device, media handlers, network and pads.

#include "Source/Engine/System/Module.h"

namespace IO {

class ConsolePadDeviceModule : public System::Module {
public:
    ConsolePadDeviceModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
// Has no relations of its own; the large-file device's module places itself relative to this one.
class FileModule : public System::Module {
public:
    FileModule();
};
class MediaModuleLFS : public System::Module {
public:
    MediaModuleLFS();
    const System::RelativePriority* GetPriority(int& count) const override;
};
class MediaModule : public System::Module {
public:
    MediaModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
class NetworkModule : public System::Module {
public:
    NetworkModule();
};
class PadModule : public System::Module {
public:
    PadModule();
};
class LFDeviceModule : public System::Module {
public:
    LFDeviceModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
/// The system cache's module: constructed, never registered, so no event reaches it.
class SystemCacheModule : public System::Module {
public:
    SystemCacheModule();
};

// The instances have static storage: use these pointers, but do not delete through them.
extern ConsolePadDeviceModule* consolePadModule;
extern FileModule* fileModule;
extern MediaModuleLFS* mediaDeviceLFSModule;
extern MediaModule* mediaModule;
extern NetworkModule* networkModule;
extern PadModule* padModule;
extern LFDeviceModule* lfstreamModule;
extern SystemCacheModule* systemCacheModule;

} // namespace IO
