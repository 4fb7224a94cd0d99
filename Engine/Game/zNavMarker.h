#pragma once
// A point a nav link starts or ends at, with the player-usable wall net under it found at set-up.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/Navigation.h"

#include <cstdint>

class zWallNet;

/// The type index of nav markers.
constexpr uint32_t kNavMarkerTypeIndex = 0x9f;

class zNavMarker : public World::xOGEntity {
public:
    void Init(Zozu::NavMarker* asset);
    /// The position from the record and the first player-usable net, on or off, under it.
    void Setup();

    Zozu::NavMarker* asset = nullptr;
    xVec3 pos{};
    zWallNet* wallNet = nullptr; ///< null when the marker is over no net
    int32_t triID = 0;
};

/// The scene set-up of a nav marker.
void zNavMarker_Setup(xBase* marker);
