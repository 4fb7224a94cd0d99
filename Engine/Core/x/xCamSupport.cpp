/*
 * Tracks the orbit origin and offsets the pivot against its vertical moves.
 */
#include "Engine/Core/x/xCamSupport.h"

#include <algorithm>

xCamSupportLOSBar::config xCamSupportLOSBar::cfg = kCamLOSBarFramingConfig;

void xCamSupportLOSBar::reset(const xVec3& newOrigin, const xVec3& stern) {
    origin = newOrigin;
    stern_loc = stern;
    rail_yoffset = cfg.rail_ymin;
}

void xCamSupportLOSBar::begin_update(const xVec3& newOrigin) {
    last_origin = origin;
    last_stern_loc = stern_loc;
    last_rail_yoffset = rail_yoffset;
    const float rise = newOrigin.y - origin.y;
    origin = newOrigin;
    // From -1.0, a rise of 0.5 gives -1.5; a rise of 1 stops at -1.6.
    rail_yoffset = std::clamp(rail_yoffset - rise, cfg.rail_ymin, cfg.rail_ymax);
}
