#pragma once
// Light sectors: the bounds of the lights that a model's static geometry is lit by. Every batch the
// scene's lights are matched against the attached sectors, and each sector light records the scene
// index of the light that matches it, so static renderables find their lights by table lookup.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class LightPointSpot;

class LightSectorData : public Node {
public:
    /// A sector light that no scene light matches.
    static constexpr uint8_t kNoLight = 0xFF;

    LightSectorData() { type = T_LightSectorData; }

    /// Takes part in matching; a sector beyond the manager's room is refused with a report.
    void RenderAttach() override;
    /// Leaves matching; nothing when it is not attached.
    void RenderDetach() override;
    /// Every sector light matches no scene light.
    void ClearIndices();

    uint16_t pointCount = 0;
    uint16_t spotCount = 0;
    uint8_t* sceneIndex = nullptr;            ///< pointCount + spotCount entries, points first
    const Math::Vector4* pointBound = nullptr; ///< per point light (x, y, z, reach)
    const Math::Vector4* spotBound = nullptr;  ///< per spot light (x, y, z, reach), (direction, cos half-angle)
};

class LightSectorManager {
public:
    static constexpr int kMaxSectors = 16;
    /// Largest difference of a compared component for a light to match a bound.
    static constexpr float kMatchTolerance = 1e-5f;

    /// Appends a sector (one already attached stays where it is); false with a report when 16 are
    /// attached already.
    bool Attach(LightSectorData* sector);
    /// Moves the last sector into the place of this one; false when it is not attached.
    bool Detach(LightSectorData* sector);
    /// Every sector light of every sector matches no scene light.
    void ClearIndices();
    /// Records a point light as scene light `index` in every sector that lists it (the first match
    /// within a sector); true when at least one sector did.
    bool SectorLightPoint(const LightPointSpot* light, uint8_t index);
    /// The same for a spot light, whose direction and cone must match too.
    bool SectorLightSpot(const LightPointSpot* light, uint8_t index);

    int dataCount = 0;
    LightSectorData* dataList[kMaxSectors] = {};
};

extern LightSectorManager g_lightSectorManager;

} // namespace Graphics
