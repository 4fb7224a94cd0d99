#include "Engine/Game/zBalloonGenerator.h"

void zVyrnSpring::Setup(float, int, const xVec3&, int) {}

void zVyrnSpring::Align(const xVec3& at, int) { root = at; }

zBalloonGenerator* zBalloonGenerator::GetInstance() {
    static zBalloonGenerator generator;
    return &generator;
}

zBalloonCluster* zBalloonGenerator::ActivateNextAvailable(xEnt*, const xVec3&, float, int) { return nullptr; }
