#pragma once
// Lens-flare spawn points: a bright source in the level that each active viewport sees through a
// small disc of sample points. Every frame the points are tested with rays from the camera under a
// shared budget that rotates over the flares; the verdicts, the source's strength over distance and
// the points' place on the screen give the alpha handed to the drawing hook.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zViewport.h"

namespace GradientCurve {
class zGradientCurve;
}
namespace World {
class ImmediatePrototypeEntity;
}
namespace Zozu {
struct LensFlareSpawnPt;
}

class zLensFlareSpawnPt : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 102;
    static constexpr unsigned int kEventShow = 0x27858BA2;
    static constexpr unsigned int kEventHide = 0xAE72E9E5;
    /// Rays started per frame before the later flares keep their stored verdicts.
    static constexpr int kRayCastBudget = 5;

    /// One sample point and, per viewport, whether its last ray reached it unblocked.
    struct sPoint {
        xVec3 pos;
        bool lastRayCastValue[kViewportCount];
    };
    /// One drawn element: its prototype and its curves (each may be null).
    struct sSpot {
        World::ImmediatePrototypeEntity* ent;
        const ::GradientCurve::zGradientCurve* sizeCurve;
        const ::GradientCurve::zGradientCurve* rotCurve;
    };

    void Init(const Zozu::LensFlareSpawnPt* inAsset);
    /// The per-frame pass over the current scene's flares.
    static void UpdateAll(float dt);
    /// One flare for one viewport: true when it shows, with `screenPt` and `alpha` set.
    bool ComputeLensFlare(int viewport, bool allowRayCasts);
    /// The strength at a camera distance: 1 without a falloff curve.
    float Strength(float distance) const;
    /// Rays started so far in this frame's pass.
    static int RayCastCount();

    const Zozu::LensFlareSpawnPt* asset = nullptr;
    sPoint* points = nullptr;
    uint32_t numPoints = 0;
    xVec2 screenPt{};
    float alpha = 0.0f;
    bool visible = false;
    const ::GradientCurve::zGradientCurve* alphaFalloffCurve = nullptr;
    sSpot* spots = nullptr;
    uint32_t numSpots = 0;

private:
    bool CastIsClear(const xVec3& from, const xVec3& to) const;
};

/// Draws one flare in one viewport at its screen point with its alpha.
using zLensFlareDrawHook = void (*)(const zLensFlareSpawnPt& flare, int viewport, const xVec2& screenPt, float alpha);
/// Replaces the drawing hook (null: the game's own); returns the one it replaces.
zLensFlareDrawHook zLensFlareSetDrawHook(zLensFlareDrawHook hook);
