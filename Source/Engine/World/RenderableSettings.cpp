/*
 * Relocates a renderable's parameter list, reading the count byte first because it tells how many
 * MaterialParam records to fix.
 */
#include "Source/Engine/World/RenderableSettings.h"

bool RenderableSettings::Fix(World::Fixup& fixup, uint32_t at) {
    uint32_t count = 0;
    return fixup.Read(at + offsetof(RenderableSettings, rendParamCount), 1, "rendParamCount", count) &&
           fixup.List(at + offsetof(RenderableSettings, rendParams), count, sizeof(World::MaterialParam), &World::MaterialParam::Fix, "rendParams");
}
