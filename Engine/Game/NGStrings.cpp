#include "Engine/Game/NGStrings.h"

#include "Engine/Core/x/xTextAsset.h"
#include "Source/Engine/TRC/GameStrings.h"
#include "Source/Engine/World/StringsAssetBlobEntity.h"

#include <cstring>

namespace NGStrings {

const char* findString(const char* key, uint32_t* length) { return findString(xTextKeyHash(key), length); }

const char* findString(uint32_t hash, uint32_t* length) {
    const World::StringsAssetBlobEntity* active = World::StringsAssetBlobEntity::strings;
    if (!active) {
        // A build whose packs lack the language's table shows this everywhere instead of failing.
        static constexpr char kWrongLanguage[] = "WRONG LANGUAGE PACKED!";
        if (length) *length = sizeof kWrongLanguage - 1;
        return kWrongLanguage;
    }
    const World::StringsBlobAsset* table = active->asset;
    const int i = xTextAssetBinaryLookup(table->Keys(), hash, &xTextAssetCompFn, table->count);
    if (i < 0) return nullptr;
    const char* text = table->Text(static_cast<uint32_t>(i));
    if (length) *length = static_cast<uint32_t>(std::strlen(text));
    return text;
}

} // namespace NGStrings

namespace {
// The console rules find their texts in the game's tables from the start of the program.
const bool gStringsRegistered = [] {
    TRC::RegisterGameStrings(static_cast<const char* (*)(uint32_t, uint32_t*)>(&NGStrings::findString));
    return true;
}();
} // namespace
