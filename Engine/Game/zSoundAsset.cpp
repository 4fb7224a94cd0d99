#include "Engine/Game/zSoundAsset.h"

#include "Engine/Core/x/xString.h"

void zSoundAsset::SetPosition(const xVec3* position) {
    pos = position;
    Update3DPosition();
}

void zSoundAsset::Update3DPosition() {
    if (event && pos) event->position = *pos;
}

bool zSoundAsset::IsLoopingEvent() const { return event && event->looping; }

uint32_t zSoundAssetTraceID(const zSoundAsset& asset) { return asset.soundSourceName ? xStrHash(asset.soundSourceName) : 0; }
