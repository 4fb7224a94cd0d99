#pragma once
// The records of the effects the benchmarks run: full rain and a sphere of ageless particles.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zRainControl.h"
#include "Engine/Schema/EmitVolumeAsset.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstring>

/// Full rain falling a little sideways, fast enough that streaks leave and are replaced every frame.
inline void RainBenchRecord(Zozu::RainControl& r) {
    std::memset(&r, 0, sizeof r);
    r.base.baseType = Rain::zRainControl::kTypeIndex;
    r.intensity = 1.0f;
    r.direction[0] = 0.2f;
    r.direction[1] = -1.0f;
    r.ScreenEffect.speed = 2.0f;
    r.ScreenEffect.life = 0.5f;
    r.ScreenEffect.length = 24.0f;
    r.ScreenEffect.width = 2.0f;
    r.ScreenEffect.color.r = r.ScreenEffect.color.g = r.ScreenEffect.color.b = r.ScreenEffect.color.a = 0.8f;
}

/// Ageless particles in a sphere of radius 5 drifting slowly, sized and tinted along their life,
/// `perSecond` of them emitted a second.
inline Zozu::FXParticleSystem* ParticleBenchRecord(float perSecond) {
    auto* r = static_cast<Zozu::FXParticleSystem*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(Zozu::FXParticleSystem), 0, eMemMgrTag_Particle));
    r->base.baseType = FX::Particles::zFXParticleSystem::kTypeIndex;
    r->EmitRateMin = r->EmitRateMax = perSecond;
    r->Burst = 1;
    r->Rotation = Zozu::FXParticleSystem::RANDOM_INITIAL;
    r->RotationUpdate = Zozu::FXParticleSystem::ByAcceleration;
    r->RotationMin = 30.0f;
    r->RotationMax = 90.0f;
    r->VelocityMagnitude = 0.5f;
    r->SpeedScaleMin = 0.5f;
    r->SpeedScaleMax = 1.5f;
    r->textureDataType = Zozu::FXParticleSystem::FullTexture;
    r->Rows = r->Columns = 2;
    r->FPS = 8.0f;
    r->WidthMin = r->HeightMin = 0.5f;
    r->WidthMax = r->HeightMax = 1.0f;
    r->AlphaMin = 0.5f;
    r->AlphaMax = 1.0f;
    r->ColorMax[0] = r->ColorMax[1] = r->ColorMax[2] = 1.0f;
    r->cullPriority = -2147483647;
    auto& volume = const_cast<Zozu::EmitVolumeAsset&>(Zozu::EmitVolumeOf(*r));
    volume.type = static_cast<uint32_t>(Zozu::VolumeType::Sphere);
    volume.params.sphere.radius = 5.0f;
    return r;
}
