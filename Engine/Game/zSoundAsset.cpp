#include "Engine/Game/zSoundAsset.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zSoundModule.h"
#include "Source/Engine/System/Game.h"

const int32_t* zSoundAsset::Init(const char* name, const int32_t* indices, bool isStreamed) {
    soundSourceName = nullptr;
    indicesCount = 0;
    event = nullptr;
    if (!name || name[0] == '\0') return indices ? indices + 1 + (indices[0] > 0 ? indices[0] : 0) : nullptr;
    if (!indices || indices[0] <= 0 || indices[0] > kMaxIndices) return nullptr;
    streamed = isStreamed;
    soundSourceName = name;
    indicesCount = indices[0];
    for (int i = 0; i < indicesCount; ++i) indicesTree[i] = indices[1 + i];
    return indices + 1 + indicesCount;
}

bool zSoundAsset::IsInitialized() const { return soundSourceName != nullptr && indicesCount > 0; }

void zSoundAsset::Play(unsigned int variation) {
    if (!IsInitialized()) {
        event = nullptr;
        return;
    }
    if (!(event && !event->looping && event->playing)) event = GlobalGetSoundModule()->Play(this, 0, static_cast<int>(variation), nullptr, 0);
    if (!event) return;
    event->variation = variation;
    event->stopping = false;
    Update3DPosition();
}

void zSoundAsset::Stop(bool immediate) {
    if (!event) return;
    event->stopping = true;
    if (!immediate) return;
    GlobalGetSoundModule()->Stop(event);
    event = nullptr;
}

void zSoundAsset::SetPosition(const xVec3* position) {
    pos = position;
    Update3DPosition();
}

void zSoundAsset::Update3DPosition() {
    if (event && pos) event->position = *pos;
}

uint32_t zSoundAssetTraceID(const zSoundAsset& asset) { return asset.soundSourceName ? xStrHash(asset.soundSourceName) : 0; }
