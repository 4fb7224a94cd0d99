/*
 * Two helpers that accept null: one moves a proxy's phantom to another collision layer, the other
 * checks a bone index against the skeleton of the model's prototype.
 */
#include "Engine/Game/zHazardBodies.h"

#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/World/xOGModel.h"

void zHazardPutPhantomOnLayer(PhysicsKit::PhysicsCharacterProxy* proxy, unsigned int layer) {
    PhysicsKit::PhysicsPhantom* phantom = proxy ? proxy->shapePhantom() : nullptr;
    if (!phantom) return;
    phantom->setFilterInfo(layer);
    // A phantom in no world has no pairs to re-evaluate, so it just keeps the new layer.
    if (PhysicsKit::PhysicsWorld* world = phantom->world()) world->updateCollisionFilter(phantom);
}

bool zHazardModelHasBone(const World::xOGModel* model, int bone) {
    if (!model) return false;
    const Graphics::Model& drawn = model->mModelArt.model;
    const Graphics::Skeleton* skeleton = drawn.modelProto ? drawn.modelProto->desc.skeleton : nullptr;
    return skeleton && bone >= 0 && bone < skeleton->skinJointTotal;
}
