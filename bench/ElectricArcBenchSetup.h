#pragma once
// The electric arcs of the frame benchmarks: 8 arcs, each with a jittered bolt or a pulsing laser of
// 16 rings of 8 vertices between two points 10 apart, their rays crossing a physics world with a wall
// across half of them. No drawing prototype is loaded, so the vertex writes are left out.

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/ElectricArc.h"
#include "Engine/Game/ElectricPoint.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <cstring>
#include <new>

namespace ElectricArcBenchSetup {

constexpr int kElectricArcBenchArcs = 8;

template <typename T>
inline T* ElectricArcBenchNew() {
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), alignof(T), eMemMgrTag_EntityMisc);
    std::memset(block, 0, sizeof(T));
    return new (block) T();
}

/// Puts the wall in the physics world (started by the caller) and makes the arcs; the wall's shape,
/// which the caller lets go of at the end.
inline PhysicsKit::PhysicsShape* ElectricArcBenchMake(ElectricArc* (&arcs)[kElectricArcBenchArcs]) {
    PhysicsKit::PhysicsShape* wall = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{0.25f, 5.0f, 3.0f}, 0.0f);
    PhysicsKit::BodyInfo info;
    info.shape = wall;
    info.position = PhysicsKit::Vec3{5.0f, 3.75f, 0.0f};
    info.motionType = PhysicsKit::MotionType::Fixed;
    PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
    xHavok_GetWorld()->addBody(body);
    body->removeReference();
    for (int i = 0; i < kElectricArcBenchArcs; ++i) {
        auto* cylinder = static_cast<Zozu::ElectricArcAsset::Cylinder*>(
            xMemAlloc(Memory::GlobalHeapMain, sizeof(Zozu::ElectricArcAsset::Cylinder), 8, eMemMgrTag_ElectricArc));
        std::memset(cylinder, 0, sizeof *cylinder);
        cylinder->rows = 16;
        cylinder->cols = 8;
        cylinder->radius = 0.1f;
        cylinder->width = 1.0f;
        cylinder->frequency = 4;
        cylinder->scale = 1.0f;
        cylinder->scaleVariation = 0.2f;
        cylinder->reference = -1;
        cylinder->flags = 1;
        auto* asset = static_cast<Zozu::ElectricArcAsset*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(Zozu::ElectricArcAsset), 8, eMemMgrTag_ElectricArc));
        std::memset(asset, 0, sizeof *asset);
        asset->base.id = 0x200000F50ull + static_cast<uint64_t>(i);
        asset->Geoms.count = 1;
        asset->Geoms.data.Set(reinterpret_cast<unsigned char*>(cylinder));
        asset->Mode = static_cast<uint32_t>(i & 1);
        asset->DamageTimer = 0.0f;
        auto* p1 = ElectricArcBenchNew<ElectricPoint>();
        auto* p2 = ElectricArcBenchNew<ElectricPoint>();
        const float y = 2.5f * static_cast<float>(i);
        p1->matrix.pos = {0.0f, y, 0.0f};
        p2->matrix.pos = {10.0f, y, 0.0f};
        ElectricArc* arc = ElectricArcBenchNew<ElectricArc>();
        arc->Init(asset);
        arc->Setup();
        arc->p1 = p1;
        arc->p2 = p2;
        arc->active = true;
        arcs[i] = arc;
    }
    return wall;
}

/// One 60 Hz frame of the arcs; a grow-in restarts every 60th frame, so the drawn end moves as in a level.
inline void ElectricArcBenchFrame(ElectricArc* (&arcs)[kElectricArcBenchArcs], int frame) {
    if (frame % 60 == 0)
        for (ElectricArc* arc : arcs) arc->activateTimer = arc->t = 0.5f;
    for (ElectricArc* arc : arcs) arc->Update(1.0f / 60.0f);
}

} // namespace ElectricArcBenchSetup
