#pragma once
// The dog lever: a floor lever only the dog can pull. A casing holds a handle that swings down 65
// degrees over a third of a second once the dog's pull has begun, and springs back over another third
// when his lever action releases it; then the lever is ready again if its record says so. The dog is
// offered it standing 2.4 in front of the casing; the lever's links carry the consequences.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Game/zInteractionVYRNWithIcons.h"

namespace Zozu {
struct zBoskLeverAsset;
}
namespace PhysicsKit {
class PhysicsBody;
}

class zBoskLever : public zInteractionVYRNWithIcons {
public:
    static constexpr int kInteractionType = 29;
    /// eContextActionID_BoskLever.
    static constexpr int kContextID = 27;
    /// The handle's full swing, radians (65 degrees), and the seconds it takes either way.
    static constexpr float kHandleSwing = 1.134464f;
    static constexpr float kHandleTime = 1.0f / 3.0f;
    static constexpr uint32_t kEventAssetReload = 0x389E01C0;
    static constexpr uint32_t kEventDisable = 0xE12528E0;
    static constexpr uint32_t kEventEnable = 0x52A2C9BB;
    static constexpr uint32_t kEventRelease = 0xE19EE1FF;

    ~zBoskLever() override;
    /// Gives the handle's and the casing's bodies back while the physics kit still runs.
    void HavokRelease() { DestroyModels(); }

    void Init(Zozu::zBoskLeverAsset* record);
    /// The handle's body and model, the casing, the animation package, the icon; then Reset.
    void Setup() override;
    /// Ready as the record says, the stand point and facing from the casing, every dog bound to this
    /// lever let go, the handle at rest.
    void Reset() override;
    /// The dog, at the stand point, with the handle at rest and the lever alive.
    bool CanStart(zPlayer* player) override;
    void ContextCheckForActivity(zPlayer* player) override;
    /// While in use the lever cannot be offered again.
    void Update(float dt) override;
    /// The handle's clock and swing.
    void TimeStep(float dt) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    void SetupIcons() override;
    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    void GetStartPosition(zPlayer*, xVec3& out) override { out = dirLoc; }
    void GetStartDirection(zPlayer*, xVec3& out) override { out = dirRot; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override { return name == PLAYER_BOSK ? boskLeverAnim : nullptr; }
    /// The handle's model.
    World::xOGModel* GetModel() override { return ogModel; }

    bool boskReady = false; ///< the dog's pull has begun: the handle may swing
    PhysicsKit::PhysicsBody* leverHandleRigidBody = nullptr;
    RenderedPhysicsModel casingModel;
    bool Alive = false;
    /// Handle clock: 1/3 to 0 while pulling, -1/3 to 0 while springing back, 0 at rest.
    float handleMoveTimer = 0.0f;
    Zozu::zBoskLeverAsset* asset = nullptr;
    xVec3 dirLoc{}; ///< where the dog stands to pull
    xVec3 dirRot{}; ///< the facing he takes there
    xMat4x3 originalMatrixForHandle{};
    xMat4x3 handleMat{}; ///< the handle's transform, which its model shows
    zAnimPackage* boskLeverAnim = nullptr;

private:
    void SetupHandleBody();
    void SetupModel();
    void DestroyModels();
    /// The handle's body takes the transform's place and rotation.
    void PlaceHandleBody(const xMat4x3& m);
    void ShowHandle();
    /// Every dog bound to this lever, and only those, lets it go.
    void UnbindDogs();
};
