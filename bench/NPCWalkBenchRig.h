#pragma once
// NPCs that walk by their bodies' velocity on a root-motion clip: the clip's bytes and what each
// such NPC holds, shared by the benchmarks that make them.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline void WalkClipPutFloat(std::vector<unsigned char>& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

/// A one-second walk at 30 frames a second: 1 unit forward and a quarter turn, on translation and
/// yaw tracks.
inline std::vector<unsigned char> WalkClip() {
    std::vector<unsigned char> b;
    WalkClipPutFloat(b, 1.0f);
    WalkClipPutFloat(b, 30.0f);
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(30u >> s));
    b.resize(0x32, 0);
    b.push_back(0);
    b.push_back(0x30);
    b.resize(0x3C, 0);
    for (int f = 0; f <= 30; ++f) {
        WalkClipPutFloat(b, 0.0f);
        WalkClipPutFloat(b, 0.0f);
        WalkClipPutFloat(b, static_cast<float>(f) / 30.0f);
        WalkClipPutFloat(b, 1.5707964f * static_cast<float>(f) / 30.0f);
    }
    return b;
}

/// One walking NPC: its record, its NPC and body, its model and the clip's play state.
struct WalkingBenchNPC {
    Zozu::NPCAsset asset{};
    zNPCBase npc;
    zNPCEntity body;
    World::xOGModel model;
    xAnimPlay play{};
    xAnimSingle single{};
    xAnimState state{};
    xAnimFile file{};
    void* blobs[1] = {};
};
