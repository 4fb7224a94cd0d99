#pragma once
// The INI files the loader read at start-up ("boot.ini"), kept for lookups by file, section and key.

#include "Source/Engine/AssetManager/Configs/INIFile.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"

namespace Configs {

class ConfigManager {
public:
    ~ConfigManager();
    /// Appends a parsed file; the manager frees it.
    void Add(INIFile* file) { iniFileList.PushBack(file); }
    /// The first file whose name equals `name` exactly, or null.
    INIFile* FindFile(const char* name);
    /// The value of a key of a section of a file, or null.
    const char* GetValue(const char* file, const char* section, const char* key);

    Util::NodeList<INIFile> iniFileList;
};

/// The manager; null outside the boot strap's life.
ConfigManager* GetConfigManager();
/// Makes the manager with no files (replacing none); false when the memory cannot be had.
bool CreateConfigManager();
/// Frees the manager and its files.
void DestroyConfigManager();

/// The owner of the boot INI text while it is read and parsed.
class MemCB_INIData : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle* h) override;
    static MemCB_INIData instance;
};

} // namespace Configs
