/*
 * Keeps the parsed INI files on one list and answers lookups by file, section and key. The single
 * manager lives in gManager between CreateConfigManager and DestroyConfigManager. A lookup picks
 * the file by name first and leaves section and key to that file. The text it returns belongs to
 * the file's entry, so it must not be used after the manager is destroyed.
 */
#include "Source/Engine/AssetManager/Configs/ConfigManager.h"

#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/Memory/MemHandle.h"

#include <cstring>

namespace Configs {

namespace {
ConfigManager* gManager = nullptr;
} // namespace

MemCB_INIData MemCB_INIData::instance;

void MemCB_INIData::Relocating(Domains::MemHandle* h) { h->lockFlags |= Domains::kMemRelocated; }

ConfigManager::~ConfigManager() {
    for (Util::NodeHeader* n = iniFileList.First(); n != iniFileList.End();) {
        INIFile* file = Util::NodeList<INIFile>::Of(n);
        // Step on before destroying: the link lies inside the record that Destroy frees.
        n = n->next;
        INIFile::Destroy(file);
    }
}

INIFile* ConfigManager::FindFile(const char* name) {
    for (Util::NodeHeader* n = iniFileList.First(); n != iniFileList.End(); n = n->next) {
        INIFile* file = Util::NodeList<INIFile>::Of(n);
        if (std::strcmp(file->iniName, name) == 0) return file;
    }
    return nullptr;
}

const char* ConfigManager::GetValue(const char* file, const char* section, const char* key) {
    INIFile* f = FindFile(file);
    return f ? f->GetValue(section, key) : nullptr;
}

ConfigManager* GetConfigManager() { return gManager; }

bool CreateConfigManager() {
    if (gManager) return true;
    gManager = AssetManager::New<ConfigManager>();
    return gManager != nullptr;
}

void DestroyConfigManager() {
    AssetManager::Delete(gManager);
    gManager = nullptr;
}

} // namespace Configs
