#pragma once
// Makes a string table of the given blob the active one for a test's scope, as a loaded level's
// table would be, and puts the previous state back after.

#include "Source/Engine/World/StringsAssetBlobEntity.h"

class ActiveStringTable {
public:
    /// An empty table by default: every key misses, as in a table that lacks them.
    explicit ActiveStringTable(const void* blob = kEmptyTable) : saved_(World::StringsAssetBlobEntity::strings), savedInitialized_(World::StringsAssetBlobEntity::initialized) {
        table_.asset = static_cast<const World::StringsBlobAsset*>(blob);
        World::StringsAssetBlobEntity::strings = &table_;
        World::StringsAssetBlobEntity::initialized = true;
    }
    ~ActiveStringTable() {
        World::StringsAssetBlobEntity::strings = saved_;
        World::StringsAssetBlobEntity::initialized = savedInitialized_;
    }
    ActiveStringTable(const ActiveStringTable&) = delete;
    ActiveStringTable& operator=(const ActiveStringTable&) = delete;

private:
    alignas(4) static constexpr unsigned char kEmptyTable[8] = {};
    World::StringsAssetBlobEntity table_;
    World::StringsAssetBlobEntity* saved_;
    bool savedInitialized_;
};
