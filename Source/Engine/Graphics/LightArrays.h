#pragma once
// The light arrays every viewport builds from its scene's point and spot lights before a batch is
// gathered: the lights in groups of four side by side for sphere-overlap tests, split into lights
// that light sectors list and the others, and the hardware lights of the scene lights and the
// light kits. A renderable's light list is collected from them.

#include "Platform/Console/GX/GXTypes.h"
#include "Source/Engine/Graphics/LightingState.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class LightKitManager;
class LightPointSpot;

/// Four point lights side by side.
struct LightPointSoA {
    /// hits[j] = 1 when lane j's mask shares a bit with `mask` and the sphere (centre, radius in w)
    /// reaches within the light's reach of its position; else 0.
    void Overlap(unsigned* hits, const Math::Vector4* sphere, unsigned short mask) const;

    Math::Vector4 posx, posy, posz, rad;
    uint16_t sceneIdx[4];
    uint16_t lightMask[4];
};

/// Four spot lights side by side.
struct LightSpotSoA {
    /// hits[j] = 1 when the masks share a bit, the sphere reaches within the reach, does not lie
    /// wholly behind the light and touches its cone; else 0.
    void Overlap(unsigned* hits, const Math::Vector4* sphere, unsigned short mask) const;

    Math::Vector4 posx, posy, posz, rad, dirx, diry, dirz, spotCosSqr, spotSin;
    uint16_t sceneIdx[4];
    uint16_t lightMask[4];
};

class LightArrays {
public:
    static constexpr int kLanes = 4;
    static constexpr int kBlocks = 16;
    /// Lights of one kind (sector or other, point or spot) the arrays hold, and scene lights that
    /// can be indexed at all.
    static constexpr int kMaxPerKind = kBlocks * kLanes;
    static constexpr int kMaxSceneLights = 64;
    /// Hardware lights a light kit has a block of; its two directional lights are the last two.
    static constexpr int kKitLights = 4;

    /// Bytes of the hardware light array of these many scene lights and light kits.
    static int HardwareBytes(int sceneLights, int kits) { return (sceneLights + kKitLights * kits) * static_cast<int>(sizeof(GXLightObj)); }

    /// Rebuilds the arrays for one viewport from the scene's lights (scene index = position in
    /// `lights`): clears the light sectors' matches, places each light that the viewport sees and
    /// that is not black into the sector or the other arrays of its kind, and pads the last groups.
    /// When `hardware` is set (HardwareBytes of `count` lights and the manager's kits) it also fills
    /// the lights' hardware lights, in the camera's space, and the kits' two directional lights
    /// from index `count` on. Lights beyond 64 of a kind or beyond the scene's 64th are left out,
    /// with a report when their number changes.
    void Build(LightPointSpot* const* lights, int count, uint16_t viewportVisibleMask, const Math::Matrix43& invCameraMat,
               GXLightObj* hardware, const LightKitManager* kits);

    /// Collects at most seven lights for a renderable's bound sphere: its light sector's lights (or
    /// else the overlapping sector lights, points before spots), then the other overlapping points
    /// and spots, each only when the light masks share a bit.
    void RefreshLightState(LightingState& state, const Math::Vector4& sphere) const;

    LightPointSoA lightPointSec[kBlocks];
    LightSpotSoA lightSpotSec[kBlocks];
    LightPointSoA lightPointDyn[kBlocks];
    LightSpotSoA lightSpotDyn[kBlocks];
    int pointSecCount = 0;
    int spotSecCount = 0;
    int pointDynCount = 0;
    int spotDynCount = 0;
    uint16_t lightSceneMasks[kMaxSceneLights] = {}; ///< each scene light's mask by scene index

private:
    int lastLeftOut_ = 0;
};

/// The arrays all viewports share; each viewport rebuilds them for its batch.
extern LightArrays g_viewportLights;

} // namespace Graphics
