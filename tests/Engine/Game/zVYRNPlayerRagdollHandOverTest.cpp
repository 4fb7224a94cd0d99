// A game-level player in ragdoll: its proxy collides with nothing while the bodies take over and
// collides again once the ragdoll is fully off; the caller's listener hears every call afterwards.
#include "Engine/Game/zVYRNPlayerRagdollHandOver.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"
#include "tests/Platform/Physics/BallProxyTestSupport.h"

#include <string>

namespace {

// Takes one player into ragdoll and back, first with a ball proxy and then with none. The recorder
// appends one word per callback to a string, so a single comparison checks that the hand-over
// forwards both calls, once each and in order. The proxy's layer is read back from its phantom's
// filter info after each call.
class RagdollHandOverRecorder : public RagdollCallbackListener {
public:
    void RagdollFullyOff(xEnt*) override { heard += "off "; }
    void RagdollTransitioningOn(xEnt*) override { heard += "on "; }
    std::string heard;
};

class zVYRNPlayerRagdollHandOverTest : public EngineTest {};

TEST_F(zVYRNPlayerRagdollHandOverTest, TheProxyLeavesTheCollisionLayersWhileTheRagdollRunsAndTheCallerHearsAfter) {
    Physics::HavokStartup();
    PhysicsKit::PhysicsShape* ball = PhysicsKit::PhysicsShape::createSphere(0.5f);
    for (bool withProxy : {true, false}) {
        zPlayer player;
        // With a null proxy there is no layer to change, but the floor must still be cleared and
        // both calls still reach the listener.
        PhysicsKit::PhysicsCharacterProxy* proxy = withProxy ? MakeBallProxy(xHavok_GetWorld(), ball, PhysicsKit::Vec3{}, 0.7f) : nullptr;
        player.pCharacterProxy = proxy;
        // The floor starts out as a non-null object of another type, so the cleared FLOOR_XENT
        // below is a real change.
        player.floor_object = {FLOOR_XBASE, &player};
        RagdollHandOverRecorder recorder;
        zVYRNPlayerRagdollHandOver handOver(&player);
        handOver.nonPlayerRagdollListener = &recorder;
        handOver.RagdollTransitioningOn(&player);
        EXPECT_EQ(player.floor_object.type, FLOOR_XENT);
        EXPECT_EQ(player.floor_object.pointer, nullptr);
        if (proxy) {
            EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(proxy->shapePhantom()->filterInfo()), 31);
        }
        handOver.RagdollFullyOff(&player);
        if (proxy) {
            EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(proxy->shapePhantom()->filterInfo()), 13);
        }
        EXPECT_EQ(recorder.heard, "on off ") << withProxy;
        // The proxy is made anew in each pass, so its reference is dropped here, before the ball
        // and the physics go.
        if (proxy) proxy->removeReference();
    }
    ball->removeReference();
    Physics::HavokShutdown();
}

} // namespace
