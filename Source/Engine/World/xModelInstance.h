#pragma once
// The game's model state that every model instance carries. Only the part-visibility requests so
// far: the animation evaluation writes them and the model applies them (xModelUpdatePartsVis).

#include <cstdint>

struct xModelInstance {
    /// One part's visibility requests.
    struct PartsVisibility {
        uint8_t partIndex;
        uint8_t stateMask;
    };
    /// `stateMask` bits: requests of this frame's evaluation, what the model has done about them,
    /// and the requests that hold over the animation's.
    static constexpr uint8_t kVisShowRequested = 0x01;
    static constexpr uint8_t kVisShown = 0x02;
    static constexpr uint8_t kVisHideRequested = 0x04;
    static constexpr uint8_t kVisHidden = 0x08;
    static constexpr uint8_t kVisForceShow = 0x10;
    static constexpr uint8_t kVisForceHide = 0x20;

    struct ModelVisibility {
        static constexpr int kMaxParts = 12;
        PartsVisibility visParts[kMaxParts];
        uint8_t visCount;            ///< entries in use
        bool disableVisibilityAnim;  ///< set while the model is hidden: the animation's requests wait
    };
};
