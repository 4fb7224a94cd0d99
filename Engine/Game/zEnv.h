#pragma once
// The scene's environment object: the first environment record of a scene sets the physics world's
// bounds.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"

class LightKit;

class zEnv : public World::xOGEntity {
public:
    Zozu::xEnvAsset* envAsset = nullptr;
    LightKit* lightkitBSP = nullptr;
    LightKit* lightkitObject = nullptr;
};
