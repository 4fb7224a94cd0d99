#pragma once
// What pry points and rope cuts share: a box placed by a matrix in the record, inside which the
// character may start; an activity offer with its prompt, during which the use icon over the box
// hides as it does while the device is in use.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zInteractionVYRNWithIcons.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

struct zVyrnContextAction;
namespace Zozu {
struct InteractionVyrnWithIcons;
}

class zPryBox : public zInteractionVYRNWithIcons {
public:
    /// The user flag of the character's states in which the shake prompt may show.
    static constexpr uint32_t kShakePromptFlag = 0x4000;

    /// The icon follows its two switches.
    void TimeStep(float dt) override { UpdateIcons(dt); }

    /// Places the box from the record's matrix (rows of the world coordinates' factors and offset). A
    /// box with an edge of no length is refused with a message naming the device (`kind`) and never
    /// holds a point.
    void PlaceBox(const BE<float> (&field)[3][4], const char* kind);
    /// Where the player stands: its frame's position, or its own without a frame.
    static xVec3 PlayerPlace(const zPlayer* p);
    /// The point, taken into the box's frame, lies inside the unit box or on its surface.
    bool InBox(const xVec3& point) const;
    /// Both icon switches on; the icon of the picture over the box's centre, raised by the record's
    /// offset and 2.5.
    void PlaceIcon(const char* picture, const Zozu::InteractionVyrnWithIcons& record);
    /// When the player may start: hides the icon, shows the prompt `id` and takes an activity offer
    /// of it for this device (null when none is free). Otherwise the icon shows again unless a player
    /// is on his way; while one is, the prompt `shakePrompt` shows in states that carry the shake flag.
    zVyrnContextAction* OfferActivity(zPlayer* p, uint8_t id, uint8_t shakePrompt);

    xEntFrame frame{};      ///< its matrix is the box's placement
    bool boxUsable = false; ///< every edge of the box has a length
};
