/*
 * Turns a marker's record into a position and finds the wall net beneath it once, in Setup, so the
 * net and triangle stay as found until Setup runs again.
 */
#include "Engine/Game/zNavMarker.h"

#include "Engine/Game/zIWallNet.h"

World::Entity* Zozu::NavMarker::Create(World::EntityHandleBase* handle, NavMarker* asset) {
    const bool holds = World::xOGEntityRecordFits(handle, asset);
    return World::xOGEntityCreate<zNavMarker>(handle, asset, holds, "the nav marker record is short");
}

void zNavMarker::Init(Zozu::NavMarker* record) {
    xBaseInit(this, &record->base);
    asset = record;
}

void zNavMarker::Setup() {
    // Filled in first, because the net search below starts from it.
    pos = {asset->Pos[0].Get(), asset->Pos[1].Get(), asset->Pos[2].Get()};
    int triangle = 255;
    wallNet = zIWallNet::FindWallNet(pos, eWallNetUserType_Player, nullptr, &triangle, false);
    triID = triangle;
}

void zNavMarker_Setup(xBase* marker) { static_cast<zNavMarker*>(marker)->Setup(); }
