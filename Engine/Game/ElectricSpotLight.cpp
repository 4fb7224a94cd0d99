/*
 * Builds the base tube first and, only if that succeeds, looks up three stencil prototypes by
 * name; their results are not tested, so Create still returns true.
 */
#include "Engine/Game/ElectricSpotLight.h"

#include "Engine/Game/zVyrnImmDraw.h"

bool ElectricSpotLight::Create(int rows, int cols, float radiusIn, float widthIn, float dradius, bool withIndices) {
    if (!ElectricCylinder::Create(rows, cols, radiusIn, widthIn, dradius, withIndices)) return false;
    iStencilModelFront = zVyrnFindImmPrototype("StencilFront_ImmModel_Reference");
    iStencilModelBack = zVyrnFindImmPrototype("StencilBack_ImmModel_Reference");
    iStencilModelFinal = zVyrnFindImmPrototype("StencilFinal_ImmModel_Reference");
    return true;
}
