#pragma once
// A sound mask: level quads that muffle sound. The object has no behaviour of its own; the scene's
// masks become one occlusion geometry of the audio kit (zSoundMaskGeometry).

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/SoundMask.h"

class zSoundMask : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 168;

    const Zozu::zSoundMaskAsset* asset = nullptr;
};
