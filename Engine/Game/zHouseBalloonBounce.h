#pragma once
// A balloon of the flying house that bounces the characters landing on it, as the balloon-bounce
// action reads it: its record (the bounce height) and its animation table kind.
// Waits for Interactive devices: the balloon itself (its creation from its record, the bounce
// sphere, its presence offer and the setting of the player's hbb, its per-character animations);
// until then no scene has one and a character bounces only when a caller hands one over.

#include "Engine/Game/zInteractionVYRN.h"

struct xAnimTable;
namespace Zozu {
struct zHouseBalloonBounceAsset;
}

class zHouseBalloonBounce : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 34;

    zHouseBalloonBounce() { type = kInteractionType; }

    static xAnimTable* CreateAnimTable(unsigned long long setId);
    static void RemoveAnimTable(unsigned long long setId);

    const Zozu::zHouseBalloonBounceAsset* asset = nullptr; ///< the record, or null
};
