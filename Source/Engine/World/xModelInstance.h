#pragma once
// The game's model state that every model instance carries: the part-visibility requests the
// animation evaluation writes and the model applies, and the nodes by which the instances of its
// reference models play animations of their own.

#include <cstdint>

/// An animation file, declared with the game's animation code.
struct xAnimFile;

struct xModelInstance {
    /// One reference-model instance of the model's prototype and the animation it plays.
    struct RefInstanceAnimation {
        void* forUseByMemPool;
        RefInstanceAnimation* next;     ///< every node of the model, in instance order
        RefInstanceAnimation* nextAnim; ///< the ring (enabled or disabled) it belongs to
        RefInstanceAnimation* lastAnim;
        uint32_t looping : 1;
        uint32_t enabled : 1;
        uint32_t refModelProtoInstanceNum : 16; ///< instance number across the prototype's reference entries
        uint32_t currentLODDistance : 14;
        float time;         ///< seconds
        xAnimFile* animFile; ///< null while unbound
    };

    /// One animation shared by every reference instance that plays it (defined with the game's
    /// animation code, which owns the pool).
    struct RefUniqueAnimation;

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
