#pragma once
// The ribbon asset's entity: turns the asset into a ribbon configuration and lends pool ribbons
// that draw with it.

#include "Engine/Core/x/xFXRibbon.h"
#include "Engine/Core/x/xOGEntity.h"

struct xMat4x3;

namespace Zozu {
struct Ribbon;
}

class zRibbon : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 235;

    /// (Re)reads the asset: its curve copied into the scene's memory (one white node when it has
    /// none, or when that memory runs out) and the configuration built from it.
    void init(const Zozu::Ribbon* record);
    /// A pool ribbon configured with this asset; null when the pool has none.
    xFXRibbon* createRibbon();
    /// Empties the ribbon and gives it back to the pool.
    void destroyRibbon(xFXRibbon* ribbon);
    /// A joint at the frame's position: its width direction is the frame's up row, or worked out
    /// from the neighbours when the asset asks for it.
    void emit(xFXRibbon* ribbon, const xMat4x3& frame) const;
    /// Whether the asset has the width direction worked out from the neighbouring joints.
    bool AutoCalcNorm() const;

    /// The spawn point's look at an object: a ribbon entity, else null.
    static zRibbon* Of(xBase* object);

    const Zozu::Ribbon* asset = nullptr;
    xFXRibbon::config_type config{};
    xFXRibbon::curve_node* curveNodes = nullptr;
};
