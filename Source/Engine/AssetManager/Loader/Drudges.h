#pragma once
// The boot strap's workers, one per boot file: each reads its file whole and then hands it on.

#include "Source/Engine/AssetManager/Loader/LoadErrorCB.h"
#include "Source/Engine/AssetManager/Loader/WholeFile.h"

namespace IO {
class MediaFile;
}

namespace Loader {

class BootStrapper;

/// Keeps the last error reported to it; LOADERROR_NONE while none came.
class DrudgeLoadErrorCB : public LoadErrorCB {
public:
    void HandleError(enError e) override { error = e; }
    enError error = LOADERROR_NONE;
};

class DrudgeBase {
public:
    virtual ~DrudgeBase() = default;
    virtual void Begin(BootStrapper*, IO::MediaFile*) {}
    virtual void Finish(BootStrapper*, IO::MediaFile*) {}
    /// One step; true when done.
    virtual bool Update(BootStrapper*, IO::MediaFile*) { return true; }

    bool justBorn = true;
    DrudgeLoadErrorCB errorCB;
};

/// Reads the boot INI file into the WORK volume and parses it into the configuration manager.
class DrudgeBootINI : public DrudgeBase {
public:
    void Begin(BootStrapper* boot, IO::MediaFile* file) override;
    void Finish(BootStrapper* boot, IO::MediaFile* file) override;
    bool Update(BootStrapper* boot, IO::MediaFile* file) override;

    WholeFile loadWhole;
};

/// Reads the domain directory into the WORK volume and registers it.
class DrudgeDomDir : public DrudgeBase {
public:
    void Begin(BootStrapper* boot, IO::MediaFile* file) override;
    void Finish(BootStrapper* boot, IO::MediaFile* file) override;
    bool Update(BootStrapper* boot, IO::MediaFile* file) override;

    WholeFile loadWhole;
};

} // namespace Loader
