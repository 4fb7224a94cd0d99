#pragma once
// The push/pull object as the push/pull action reads it: the object it moves, the spots where
// characters take hold of it, and which character holds which spot with the stick pointing where in
// the object's frame.
// Waits for Interactive devices: the push/pull device itself (its record, its context offer, taking
// and leaving the spots, the stick directions and moving the object); until then no scene has one
// and a character holds one only when a caller hands it over.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"

class xEnt;

class zPushPull : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 4;
    /// The most characters one object takes.
    static constexpr int kMaxAttached = 4;

    /// A spot to take hold of, in the object's frame.
    struct AttachPoint {
        xVec3 localPosition{0.0f, 0.0f, 0.0f};
        xVec3 localFacing{0.0f, 0.0f, 1.0f};
        bool occupied = false;
    };
    /// A character holding a spot; `localStickDir` is its stick in the object's frame, zero while
    /// the stick rests.
    struct AttachRecord {
        zPlayer* player = nullptr;
        int32_t attachPoint = 0;
        xVec3 localStickDir{0.0f, 0.0f, 0.0f};
    };

    zPushPull() { type = kInteractionType; }

    /// The record of the player among the first CharactersNeeded, or null.
    const AttachRecord* RecordOf(const zPlayer* p) const;
    /// The spot a record holds, or null when its index names none.
    const AttachPoint* PointOf(const AttachRecord& record) const;

    bool viss = true;                    ///< the object is shown
    int32_t CharactersNeeded = 1;        ///< from its record: how many characters take hold
    AttachRecord attached[kMaxAttached]; ///< who holds which spot
    AttachPoint* attachPoints = nullptr; ///< the object's spots
    int32_t attachPointCount = 0;
    xEnt* theObject = nullptr;           ///< the moved object, whose frame places the spots
};
