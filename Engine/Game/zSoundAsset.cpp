#include "Engine/Game/zSoundAsset.h"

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
    running_ = zSoundEvent{};
    running_.variation = variation;
    if (pos) running_.position = *pos;
    event = &running_;
}

void zSoundAsset::Stop(bool immediate) {
    if (!event) return;
    event->stopping = true;
    if (immediate) event = nullptr;
}

void zSoundAsset::SetPosition(const xVec3* position) {
    if (event && position) event->position = *position;
}
