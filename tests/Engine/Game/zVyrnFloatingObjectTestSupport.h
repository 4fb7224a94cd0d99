#pragma once
// A floating-object generator built from a record in memory: its objects are spheres of radius 1
// (their model is not loaded) of mass 2, crates sink at 1 unit a second under balloons that live 30 s.

#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"
#include "Engine/Schema/TraversalPointRecords.h"

#include <cstring>

inline void FloatingSet(Zozu::vec3& v, float x, float y, float z) {
    v.x = x;
    v.y = y;
    v.z = z;
}

/// A record the tests may change before `Build`.
inline Zozu::zVyrnFloatingObjectGeneratorAsset FloatingGeneratorRecord() {
    Zozu::zVyrnFloatingObjectGeneratorAsset r;
    std::memset(&r, 0, sizeof r);
    r.base.id = 0x00000002000C4000ull;
    r.base.baseType = zVyrnFloatingObjectGenerator::kBaseType;
    FloatingSet(r.interactPos, 0.0f, 0.0f, 0.0f);
    r.interactRadius = 2.0f;
    r.rpmAsset.modelInstance.modelPrototypeID = 0x00000002000C4001ull;
    r.rpmAsset.mass = 2.0f;
    FloatingSet(r.objAttachPoint, 0.0f, 1.0f, 0.0f);
    r.velDown = 1.0f;
    r.linDamp = 0.0f;
    r.meleeSpeedFactor = 3.0f;
    FloatingSet(r.balloonPos, 0.0f, 50.0f, 0.0f);
    r.lifeSpan = 30.0f;
    r.numBalloons = 1;
    r.cordLength = 2.0f;
    r.cordForceUp = 5.0f;
    r.cordNodes = 4;
    return r;
}

/// Initialises and sets up the generator from the record (which must outlive it).
inline void FloatingGeneratorBuild(zVyrnFloatingObjectGenerator& generator, const Zozu::zVyrnFloatingObjectGeneratorAsset& record) {
    generator.Init(&record);
    generator.Setup();
}
