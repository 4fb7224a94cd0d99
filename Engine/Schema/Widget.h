#pragma once
// Widget records: the on-screen pointer and the button-masher widget.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

/// The on-screen pointer; it has no type-hash field.
struct Pointer {
    uint8_t values[24];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return LinkAsset::Fix(fixup, at + offsetof(Pointer, EventLinksNew)); }
};
static_assert(offsetof(Pointer, EventLinksNew) == 24);

/// The button masher: which player's button it watches, the press rates of its bands (presses per
/// second, rising) and how the rate decays once the presses stop.
struct Button_Masher_Widget {
    xBaseAsset base;
    uid Player;
    BE<uint32_t> Button; ///< a ButtonType value
    BE<float> Low_Rate_Threshold;
    BE<float> Medium_Rate_Threshold;
    BE<float> High_Rate_Threshold;
    BE<float> Time_Before_Decay; ///< seconds without a completed press
    BE<float> Decay_Rate;        ///< presses per second lost per second; 0 drops the rate at once
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Button_Masher_Widget, EventLinksNew));
    }
    static World::Entity* Create(World::EntityHandleBase* handle, Button_Masher_Widget* asset);
};
static_assert(sizeof(Button_Masher_Widget) == 56 && offsetof(Button_Masher_Widget, Player) == 16 && offsetof(Button_Masher_Widget, Button) == 24 &&
              offsetof(Button_Masher_Widget, Low_Rate_Threshold) == 28 && offsetof(Button_Masher_Widget, Medium_Rate_Threshold) == 32 &&
              offsetof(Button_Masher_Widget, High_Rate_Threshold) == 36 && offsetof(Button_Masher_Widget, Time_Before_Decay) == 40 &&
              offsetof(Button_Masher_Widget, Decay_Rate) == 44 && offsetof(Button_Masher_Widget, EventLinksNew) == 48);

} // namespace Zozu
