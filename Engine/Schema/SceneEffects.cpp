/*
 * Fixes particle and object system records, whose stored type words decide which members hold
 * pointers. Each type is read before the member it governs, and the first failure ends the fixup.
 */
#include "Engine/Schema/SceneEffects.h"

#include "Engine/Schema/ParticleMotionRecords.h"

namespace Zozu {

bool FXParticleSystem::Fix(Fixup& f, uint32_t at) {
    // Names and sizes share one index, which must follow the declaration order of the seven
    // adjacent list members.
    static const char* const kMotion[] = {"AccelerationSystems.data", "TurbulenceSystems.data", "Attractors.data", "WindSystems.data",
                                          "VortexSystems.data",       "CollisionSystems.data",  "AttachSystems.data"};
    static const uint32_t kMotionBytes[] = {sizeof(AccelerationEffect), sizeof(TurbulenceEffect), sizeof(AttractorEffect), sizeof(WindEffect),
                                            sizeof(VortexEffect),       sizeof(CollisionEffect),  sizeof(AttachEffect)};
    uint32_t textureType = 0, volumeType = 0;
    if (!xBaseAsset::Fix(f, at) || !f.Read(at + offsetof(FXParticleSystem, textureDataType), 4, "TextureData.type", textureType)) return false;
    // With UseCells these same two words hold StartFrame and EndFrame, so relocating them would
    // corrupt the end frame.
    if (textureType == UseCoordList && !f.Always(at + offsetof(FXParticleSystem, UVCoords.data), "UVCoords.data")) return false;
    // Steps through the lists 8 bytes apart: i = 6 gives 200 + 48 = 248, AttachSystems.
    for (uint32_t i = 0; i < 7; ++i) {
        // Every motion list must lie inside the blob: its readers take count records from its data.
        if (!f.Array(at + offsetof(FXParticleSystem, AccelerationSystems) + i * sizeof(ArrayMember), kMotionBytes[i], nullptr, kMotion[i])) {
            return false;
        }
    }
    if (!f.Read(at + offsetof(FXParticleSystem, volumeType), 4, "volume_data.type", volumeType)) return false;
    // Other volume kinds succeed here with ModelInstances left as stored.
    return volumeType != static_cast<uint32_t>(VolumeType::Model) || World::ModelInstanceAsset::Fix(f, at + offsetof(FXParticleSystem, ModelInstances));
}

bool FXObjectSystem::Fix(Fixup& f, uint32_t at) {
    uint32_t volumeType = 0;
    // Model is fixed for every record, whereas ModelInstances below depends on the volume type.
    if (!xBaseAsset::Fix(f, at) || !World::ModelInstanceAsset::Fix(f, at + offsetof(FXObjectSystem, Model)) ||
        !f.Read(at + offsetof(FXObjectSystem, volumeType), 4, "volume_data.type", volumeType)) {
        return false;
    }
    return volumeType != static_cast<uint32_t>(VolumeType::Model) || World::ModelInstanceAsset::Fix(f, at + offsetof(FXObjectSystem, ModelInstances));
}

} // namespace Zozu
