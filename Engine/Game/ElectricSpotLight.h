#pragma once
// A spot-light cone: drawn as the laser tube; it also finds the three stencil prototypes of the
// spot light, which the drawing does not use.

#include "Engine/Game/ElectricCylinder.h"

class ElectricSpotLight : public ElectricCylinder {
public:
    bool Create(int rows, int cols, float radius, float width, float dradius, bool withIndices) override;

    World::ImmediatePrototypeEntity* iStencilModelFront = nullptr;
    World::ImmediatePrototypeEntity* iStencilModelBack = nullptr;
    World::ImmediatePrototypeEntity* iStencilModelFinal = nullptr;
};
