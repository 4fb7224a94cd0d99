// One frame of the two animal partners turning on the spot beside a wall: each turns its phantom with
// its frame and tests the turned shape against the world; the wall is near enough that most turns
// collide and are undone with the push away. Goal: 0.5% of a 60 Hz frame for both.

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kAnimalTurnFrameGoalSeconds = 0.005 * (1.0 / 60.0);
constexpr float kAnimalTurnStep = 0.15f; // radians a frame

void AnimalWall(PhysicsKit::PhysicsWorld* world, const PhysicsKit::Vec3& at) {
    PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createBox({0.2f, 3.0f, 3.0f});
    PhysicsKit::BodyInfo info;
    info.shape = shape;
    info.position = at;
    info.motionType = PhysicsKit::MotionType::Fixed;
    world->addBody(PhysicsKit::PhysicsBody::create(info));
    shape->removeReference();
}

// The frame turned by `yaw` about the vertical, at its place.
void AnimalFaceYaw(xEntFrame& frame, float yaw) {
    frame.oldmat = frame.mat;
    frame.mat.right = {std::cos(yaw), 0.0f, -std::sin(yaw)};
    frame.mat.up = {0.0f, 1.0f, 0.0f};
    frame.mat.at = {std::sin(yaw), 0.0f, std::cos(yaw)};
}

template <typename Animal>
void AnimalStandBeside(Animal& animal, xEntFrame& frame, const xVec3& at) {
    animal.frame = &frame;
    frame.mat.pos = frame.oldmat.pos = at;
    AnimalFaceYaw(frame, 0.0f);
    animal.HavokSetup();
    animal.zPlayerFlags |= kPlayerFlagFloorReady;
}

void BM_AnimalProxiesTurnBesideAWall(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    System::TimeModule().Startup(0);
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    // Each wall stands a little more than the animal's half width to its side: its long body touches
    // it once turned across.
    AnimalWall(world, {0.9f, 1.0f, 0.0f});
    AnimalWall(world, {10.9f, 1.0f, 0.0f});
    auto dog = std::make_unique<zBoskPlayer>();
    auto bird = std::make_unique<zQuibPlayer>();
    xEntFrame dogFrame{}, birdFrame{};
    AnimalStandBeside(*dog, dogFrame, {0.0f, 0.0f, 0.0f});
    AnimalStandBeside(*bird, birdFrame, {10.0f, 0.0f, 0.0f});
    const float dt = 1.0f / 60.0f;
    float yaw = 0.0f;
    double restored = 0.0, turns = 0.0;
    for (auto _ : state) {
        yaw = std::fmod(yaw + kAnimalTurnStep, 6.2831853f);
        for (auto [animal, frame] : {std::pair<zVYRNPlayer*, xEntFrame*>{dog.get(), &dogFrame}, {bird.get(), &birdFrame}}) {
            const xVec3 at = frame->mat.pos;
            AnimalFaceYaw(*frame, yaw);
            if (animal == dog.get()) dog->RotateCharacterProxy(dt);
            else bird->RotateCharacterProxy(dt);
            restored += frame->mat.at.x != std::sin(yaw);
            turns += 1.0;
            // Back to the spot, proxy and all, so that the wall stays as near every frame.
            frame->mat.pos = frame->oldmat.pos = at;
            animal->pCharacterProxy->setPosition({at.x, at.y, at.z});
        }
    }
    state.counters["restored_share"] = restored / std::max(turns, 1.0);
    state.counters["goal_us"] = kAnimalTurnFrameGoalSeconds * 1e6;
    dog->Exit();
    bird->Exit();
    Physics::HavokShutdown();
}
BENCHMARK(BM_AnimalProxiesTurnBesideAWall)->Unit(benchmark::kMicrosecond);

} // namespace
