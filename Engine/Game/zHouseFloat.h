#pragma once
// The flying house's float: it lifts a character along a course from startPos to endPos and lets it
// go again. The player's houseFloat links it while it carries the character.
//
// Waits for Interactive devices: the float device itself (its record, its lift timing, the course
// it moves the character along, the link it sets and clears); until it lands, whoever makes a float
// fills these fields and links the player.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"

class zHouseFloat : public zInteractionVYRN {
public:
    float liftTime = 0.0f; ///< a character may start floating while it is 0 or more
    xVec3 startPos{0.0f, 0.0f, 0.0f};
    xVec3 endPos{0.0f, 0.0f, 0.0f};
};
