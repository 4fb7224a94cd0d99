/*
 * Gives the two boot files their start, their steps and their handover. Begin points a whole-file
 * reader at the WORK volume, Update passes on its progress, and Finish takes the block over and
 * disposes of it. The text of the INI file is released once parsed, while the directory block
 * stays with its manager. A failure sets bootStrapFailure but does not stop the boot strapper from
 * going on to the next file.
 */
#include "Source/Engine/AssetManager/Loader/Drudges.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Configs/ConfigManager.h"
#include "Source/Engine/AssetManager/Loader/BootStrapper.h"
#include "Source/Engine/AssetManager/Loader/DomainDirMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/System/StartupConfig.h"

namespace Loader {

void DrudgeBootINI::Begin(BootStrapper*, IO::MediaFile* file) {
    loadWhole.Begin(System::config->loader.bootINIFile, file, &errorCB, Domains::MEMVOL_IDX_WORK, &Configs::MemCB_INIData::instance);
}

bool DrudgeBootINI::Update(BootStrapper*, IO::MediaFile*) { return loadWhole.Update(); }

void DrudgeBootINI::Finish(BootStrapper* boot, IO::MediaFile*) {
    // The handle and the size are taken out before Reset clears the reader; from here on this
    // method must release the block.
    Domains::MemHandle* text = loadWhole.memHandle;
    const int32_t size = loadWhole.fileSize;
    loadWhole.Reset();
    const char* name = System::config->loader.bootINIFile;
    // A missing block without a reported error is put down as an empty file.
    if (!text || !text->entry || errorCB.error != LOADERROR_NONE) {
        OSReport("boot strap: %s not read (%s)\n", name, errorCB.error != LOADERROR_NONE ? ErrorName(errorCB.error) : "empty");
        boot->bootStrapFailure = true;
        Domains::DynaMem::Release(text);
        return;
    }
    Configs::INIFile* ini = Configs::INIFile::Create(name);
    Configs::ConfigManager* manager = Configs::GetConfigManager();
    if (ini && manager && ini->Parse(static_cast<char*>(text->Data()), size)) {
        // The manager has the INI file from here, so it is destroyed only on the other branch.
        manager->Add(ini);
    } else {
        OSReport("boot strap: %s not kept: out of memory\n", name);
        Configs::INIFile::Destroy(ini);
        boot->bootStrapFailure = true;
    }
    Domains::DynaMem::Release(text);
}

void DrudgeDomDir::Begin(BootStrapper*, IO::MediaFile* file) {
    loadWhole.Begin(System::config->loader.domainPathDB, file, &errorCB, Domains::MEMVOL_IDX_WORK, GetMemCallbacks_DomainDirectory());
}

bool DrudgeDomDir::Update(BootStrapper*, IO::MediaFile*) { return loadWhole.Update(); }

void DrudgeDomDir::Finish(BootStrapper* boot, IO::MediaFile*) {
    Domains::MemHandle* dir = loadWhole.memHandle;
    const int32_t size = loadWhole.fileSize;
    loadWhole.Reset();
    // On success the directory manager owns the block, so this path must not release it.
    if (dir && dir->entry && errorCB.error == LOADERROR_NONE && RegisterDomainUIDDirectory(dir, size)) return;
    // A refused directory has been reported by the registration itself, so this line covers read
    // errors only.
    if (errorCB.error != LOADERROR_NONE) OSReport("boot strap: %s not read (%s)\n", System::config->loader.domainPathDB, ErrorName(errorCB.error));
    boot->bootStrapFailure = true;
    Domains::DynaMem::Release(dir);
}

} // namespace Loader
