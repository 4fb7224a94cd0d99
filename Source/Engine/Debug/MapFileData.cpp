#include "Source/Engine/Debug/MapFileData.h"

namespace Debug {

// Waits for the file layer (IO::File): until it exists no map file can be opened, and the load ends
// as it does after a failed open, reading nothing and keeping the entries as they are.
void MapFileData::LoadMapFile() {}

} // namespace Debug
