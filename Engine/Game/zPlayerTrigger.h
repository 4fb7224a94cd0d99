#pragma once
// What the players' trigger sweep asks of the scene's player triggers ("Trigger: Player"). The
// triggers register the answers at scene start; without them a scene has no player triggers and the
// sweep sends no trigger event.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xEnt;
class zPlayer;

/// Shape kinds of a player trigger, its entity subtype.
enum zPlayerTriggerShape : uint8_t {
    kPlayerTriggerBox = 0,
    kPlayerTriggerSphere = 1,
    kPlayerTriggerCylinder = 2,
    kPlayerTriggerCircle = 3,
    kPlayerTriggerPolygon = 4,
};

struct zPlayerTriggerServices {
    /// The current scene's player triggers, in list order.
    int (*count)() = nullptr;
    xEnt* (*at)(int index) = nullptr;
    /// The mask of the players inside the trigger, which the sweep reads and writes.
    uint32_t* (*entered)(xEnt* trigger) = nullptr;
    /// A sphere trigger's radius.
    float (*sphereRadius)(const xEnt* trigger) = nullptr;
    /// Whether the trigger is entered and left from one side only, and that side's direction.
    bool (*direction)(const xEnt* trigger, xVec3* trigDir) = nullptr;
    /// The segment test of a polygon trigger's volume; `inside` tells whether `end` lies in it.
    bool (*polygonRayHits)(const xEnt* trigger, const xVec3& start, const xVec3& end, bool& inside) = nullptr;
    /// The trigger's own point test, by every shape.
    bool (*pointIntersects)(const xEnt* trigger, const xVec3& point) = nullptr;
};

extern zPlayerTriggerServices gPlayerTriggerServices;

/// Whether the point lies in the player trigger's volume, by its shape; without the trigger's own
/// test, cylinders and circles hold no point.
bool zPlayerTriggerPointIntersects(const xEnt* trigger, const xVec3& point);
/// The current scene's player trigger of that id, or null.
xEnt* zPlayerTriggerFind(uint64_t id);

/// One player's path of this frame, tested against each trigger.
struct zPlayer_CollideTrigger_CB {
    zPlayer* player;
    uint32_t playerMask; ///< the player's bit in the triggers' masks
    xVec3 start_pos;
    xVec3 end_pos;
    xVec3 frame_dir; ///< unit direction of the path; the facing when the player stands still
    float frame_dist;
};
