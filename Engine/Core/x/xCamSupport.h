#pragma once
// The line-of-sight bar the framing cameras carry: a segment from the pivot they orbit to the camera
// (the stern). The pivot rides a vertical rail above the orbit origin so that its height stays steady
// while the origin bobs up and down, within a band.

#include "Engine/Core/x/xVec3.h"

class xCamSupportLOSBar {
public:
    /// Shared by every bar; whichever camera resets a bar writes it first.
    struct config {
        float rail_ymin, rail_ymax; ///< the band of `rail_yoffset`
        float pivot_bar_radius;
        float compress_bar_radius;
        float compress_ball_radius;
        float compress_dist_min;
    };
    static config cfg;

    /// A fresh bar from the orbit origin to the stern, its pivot at the bottom of the rail band.
    void reset(const xVec3& newOrigin, const xVec3& stern);
    /// The current values become the last ones; the pivot sinks by what the origin rose (or rises by
    /// what it fell), held inside the rail band.
    void begin_update(const xVec3& newOrigin);
    /// Would measure the stern against the ends of the rail band for the sweep of `collide_pivot`;
    /// with no sweep, nothing reads the measure, so nothing is kept.
    void precollide() {}
    /// Whether the bar had to move to keep the segment clear. No sweep feeds it, so never.
    bool collide_pivot() { return false; }
    /// The point the camera orbits: the origin lifted by the rail offset.
    xVec3 pivot() const { return {origin.x, origin.y + rail_yoffset, origin.z}; }

    xVec3 origin{};
    xVec3 last_origin{};
    xVec3 stern_loc{};
    xVec3 last_stern_loc{};
    float rail_yoffset = 0.0f;
    float last_rail_yoffset = 0.0f;
};

/// The band, radii and compression distance the two-player and point-of-interest cameras use.
constexpr xCamSupportLOSBar::config kCamLOSBarFramingConfig = {-1.6f, 0.0f, 0.5f, 0.7f, 0.495f, 3.0f};
