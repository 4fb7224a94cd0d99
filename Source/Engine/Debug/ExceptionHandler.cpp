/*
 * Loads the map file at Startup if active has been set by then, and gives its two blocks back to
 * the main global heap on destruction.
 */
#include "Source/Engine/Debug/ExceptionHandler.h"

#include "Source/Engine/IO/MediaModules.h"
#include "Source/Engine/Memory/GlobalHeap.h"

namespace Debug {

ExceptionHandler::ExceptionHandler() { events.stage[0] = System::kEventStartup; }

ExceptionHandler::~ExceptionHandler() {
    active = false;
    if (mapFileData.mapFuncStrings) {
        Memory::FreeGlobalHeap(mapFileData.mapFuncStrings, Memory::GlobalHeapMain);
        mapFileData.mapFuncStrings = nullptr;
    }
    if (mapFileData.mapFuncList) {
        Memory::FreeGlobalHeap(mapFileData.mapFuncList, Memory::GlobalHeapMain);
        mapFileData.mapFuncList = nullptr;
    }
}

const System::RelativePriority* ExceptionHandler::GetPriority(int& count) const {
    // Static because the returned table must outlive the call; it is refilled each time with the
    // current media module pointer.
    static System::RelativePriority r[1];
    r[0] = {System::PRIORITY_AFTER, IO::mediaModule, System::kEventStartup};
    return System::RelationTable(r, count);
}

void ExceptionHandler::Startup(int) {
    if (active) mapFileData.LoadMapFile();
}

} // namespace Debug
