#pragma once
// The textures of the players' overhead icons: found once by name hash and shared by every player.
// The players' scene set-up fills the cache with the context icons and the player and block markers.

#include <cstdint>

namespace World {
class EntityHandleBase;
}

class OverheadIcon {
public:
    static constexpr int kCacheSize = 16;
    struct Entry {
        uint32_t hash;
        const World::EntityHandleBase* texture; ///< null when no loaded texture goes by the name
    };

    static void Clear() { total = 0; }
    /// The cached entry of the name hash, adding it when missing; null when a missing one no longer fits.
    static const Entry* Add(uint32_t hash);
    static const Entry* Find(uint32_t hash);

    static Entry cache[kCacheSize];
    static int total;
};
