#pragma once
// Finding animation blobs by asset id for the level's animation lists and packages.

#include <cstdint>

/// The loaded compressed animation blob of that id, or null when there is none; an id that names
/// something else, or a blob too short for its own tables, is reported and not used.
void* zAnimBlobFind(uint64_t id);
