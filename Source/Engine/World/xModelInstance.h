#pragma once
// The game's model state that every model instance carries. Only the part-visibility requests so
// far: the animation evaluation writes them and the model applies them.

#include <cstdint>

struct xModelInstance {
    /// One part's visibility requests.
    struct PartsVisibility {
        uint8_t partIndex;
        uint8_t stateMask;
    };
    /// `stateMask` bits.
    static constexpr uint8_t kVisShowRequested = 0x01;
    static constexpr uint8_t kVisHideRequested = 0x04;

    struct ModelVisibility {
        static constexpr int kMaxParts = 12;
        PartsVisibility visParts[kMaxParts];
        uint8_t visCount;
        bool disableVisibilityAnim;
    };
};
