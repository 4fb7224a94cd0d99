#pragma once
// What the plant and the worm ask of bodies besides the grab hazards' shared pieces: moving a
// character proxy's phantom to another collision layer, and whether a hazard's model has the bone it
// follows.

namespace PhysicsKit {
class PhysicsCharacterProxy;
}
namespace World {
class xOGModel;
}

/// The proxy's phantom goes to the collision layer and the world re-evaluates its pairs; nothing
/// without a proxy.
void zHazardPutPhantomOnLayer(PhysicsKit::PhysicsCharacterProxy* proxy, unsigned int layer);
/// The model's skeleton has the bone.
bool zHazardModelHasBone(const World::xOGModel* model, int bone);
