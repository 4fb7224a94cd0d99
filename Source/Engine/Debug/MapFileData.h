#pragma once

#include <cstdint>

namespace Debug {

/// One function of a map file.
struct MapFuncEntry {
    uint64_t address;
    const char* name;
};

/// A map file of the program's functions, for the exception handler.
struct MapFileData {
    /// Reads the map file named by mapFilename under the content root; nothing without a name.
    void LoadMapFile();

    const char* mapFilename = nullptr; ///< null: no map file
    uint32_t mapFuncCount = 0;
    char* mapFuncStrings = nullptr;       ///< the loaded text
    MapFuncEntry* mapFuncList = nullptr;
};

} // namespace Debug
