// The biplane's look: the plane and pilot by model type, its seven physics-driven parts rebuilt for
// the model, and the parts placed on the flight model's plane each frame.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zFXSpawn.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstdio>

namespace {

// One row ties a type to its whole look and voice: model is the asset name of the main model,
// prefix goes into the names of the seven part assets, and pilot becomes the player's dialog
// character.
struct BiplaneModelRow {
    const char* model;
    const char* prefix;
    eBiplaneDialogCharacter pilot;
};
// By eBiplaneModelType; the generic plane is the dog's with its own parts and voice.
constexpr BiplaneModelRow kBiplaneModels[kBiplaneModelTypes] = {
    {"Biplane_Bosk_Model_reference", "Generic_", eBDC_Bosk}, {"Biplane_Osric_Model_reference", "Osric_", eBDC_Osric},
    {"Biplane_Jory_Model_reference", "Jory_", eBDC_Jory},    {"Biplane_Bosk_Model_reference", "Bosk_", eBDC_Bosk},
    {"Biplane_Quib_Model_reference", "Quib_", eBDC_Quib},    {"Biplane_Alpha_Model_reference", "Alpha_", eBDC_Alpha},
    {"Biplane_Beta_Model_reference", "Beta_", eBDC_Beta},    {"Biplane_Gamma_Model_reference", "Gamma_", eBDC_Gamma},
    {"Biplane_Grell_Model_reference", "Grell_", eBDC_Grell},
};

// Guards the index into kBiplaneModels: a negative type, or one equal to kBiplaneModelTypes or
// above, has no row.
bool BiplaneModelKnown(eBiplaneModelType type) { return type >= 0 && type < kBiplaneModelTypes; }

// Where each part sits on the plane, the axis it turns about and how far per unit of its goal.
enum class BiplanePartAxis { None, X, Y, Z };
constexpr float kBiplaneQuarterPi = 0.7853982f;
constexpr float kBiplaneEighthPi = 0.3926991f;
// Radians added on each call of UpdatePlaneBody, with no time step, so the propeller's speed
// follows the call rate. A full turn takes about 21 calls.
constexpr float kBiplanePropTurnPerCall = 0.3f;
// Full width of the flutter in radians: with xurand() between 0 and 1, the rudder strays at most
// 0.1 to either side of its goal.
constexpr float kBiplaneRudderJitter = 0.2f;

// Offset and turn are both given in the plane's own space. The offset goes through the plane's
// matrix to a world position, and the turn is combined with the plane's rotation, so a part stays
// attached and hinges on the plane's axes however the plane is banked. The position is set before
// xQuatToMat writes the rotation into the same matrix, so this counts on that call leaving pos
// alone.
void BiplanePlacePart(RenderedPhysicsModel& part, const xMat4x3& plane, const xQuat& planeRotation, const xVec3& offset, BiplanePartAxis axis,
                      float angle) {
    // SetupFlapPhysicsModel leaves a part without a body when the scene lacks its asset, and there
    // is then nothing to move.
    if (!part.physicsRigidBody) return;
    xMat4x3 placed{};
    xMat4x3ToWorld(&placed.pos, &plane, &offset);
    // With BiplanePartAxis::None the turn stays g_IQ and the angle is ignored, which is how the
    // plane's body is placed.
    xQuat turn = g_IQ;
    if (axis == BiplanePartAxis::X) xQuatFromAxisAngleC(&turn, 1.0f, 0.0f, 0.0f, angle);
    else if (axis == BiplanePartAxis::Y) xQuatFromAxisAngleC(&turn, 0.0f, 1.0f, 0.0f, angle);
    else if (axis == BiplanePartAxis::Z) xQuatFromAxisAngleC(&turn, 0.0f, 0.0f, 1.0f, angle);
    xQuat rotation{};
    xQuatMul(&rotation, &planeRotation, &turn);
    xQuatToMat(&rotation, &placed);
    part.SetPhysicsMatrix(&placed);
}

} // namespace

// An unknown type is still stored, but SwapModels returns at once for it, so the models and the
// pilot stay as they were.
void zBiplanePlayer::SetModelType(eBiplaneModelType type) {
    modelType = type;
    SwapModels();
}

// The main model is swapped only when its asset is found and the player has an ogModel; the seven
// parts are rebuilt either way. Each part is found by a built name: type 1 with the left aileron
// gives "Biplane_Osric_LeftAileron_reference".
void zBiplanePlayer::SwapModels() {
    if (!BiplaneModelKnown(modelType)) return;
    const BiplaneModelRow& row = kBiplaneModels[modelType];
    const World::EntityHandleBase* owner = nullptr;
    if (const World::ModelInstanceAsset* asset = xUIDMgrFindModelInstanceAsset(xStrHash(row.model), &owner); asset && ogModel)
        World::xOGModel::SwapRenderModel(ogModel, *asset, owner);
    struct Part {
        RenderedPhysicsModel* part;
        const char* name;
    };
    const Part parts[] = {{&leftAileron, "LeftAileron_reference"}, {&rightAileron, "RightAileron_reference"},
                          {&rudder, "Rudder_reference"},           {&leftElevator, "LeftElevator_reference"},
                          {&rightElevator, "RightElevator_reference"}, {&propeller, "Propeller_reference"},
                          {&planeBody, "Body_reference"}};
    for (const Part& p : parts) {
        // The longest name built from the present rows, "Biplane_Generic_RightElevator_reference",
        // takes 39 characters and its terminator. A name beyond 63 would be cut, hash differently
        // and leave its part missing.
        char name[64];
        std::snprintf(name, sizeof name, "Biplane_%s%s", row.prefix, p.name);
        SetupFlapPhysicsModel(*p.part, name, zBiplanePlayerNS::kPartLayer);
    }
    ShowHouseHealth();
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(contrailSpawnPt);
    contrailSpawnPt = nullptr;
    dialogCharacterType = row.pilot;
}

// Replaces one part with a fresh model and body at the plane's current position. The exact place
// and angle come later from UpdatePlaneBody.
void zBiplanePlayer::SetupFlapPhysicsModel(RenderedPhysicsModel& part, const char* name, uint32_t layer) {
    const xVec3 at = frame ? frame->mat.pos : Position();
    const World::EntityHandleBase* owner = nullptr;
    const World::ModelInstanceAsset* model = xUIDMgrFindModelInstanceAsset(xStrHash(name), &owner);
    // The old part goes before the lookup result is tested, so a type without this asset does not
    // keep the previous type's part.
    part.Destroy();
    // A part the scene lacks stays away: nothing is drawn or placed for it.
    if (!model) return;
    PhysicsKit::BodyInfo info;
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, model, at, {0.0f, 0.0f, 0.0f});
    info.mass = 1.0f;
    // The simulation does not move a fixed body; the parts move only when BiplanePlacePart sets
    // their matrix.
    info.motionType = PhysicsKit::MotionType::Fixed;
    info.quality = PhysicsKit::MotionQuality::Fixed;
    // The cast to xBase comes before the cast to an integer, so code that turns the number back
    // into an xBase pointer gets the right address even if xBase is not at the start of the
    // player.
    if (!part.Setup(model, info, zBiplanePlayerNS::kPartOwnerKind, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true,
                    World::ModelInstanceArticle::eDontCastShadow, owner))
        return;
    xHavok_SetCollisionFilterInfo(part.physicsRigidBody, static_cast<int>(layer));
}

// Only drawing is switched. UpdatePlaneBody does not ask whether parts are shown, so hidden ones
// keep following the plane and are in place when ShowPlaneBody turns them on.
void zBiplanePlayer::HidePlaneBody() {
    for (RenderedPhysicsModel* part : {&leftAileron, &rightAileron, &rudder, &leftElevator, &rightElevator, &propeller, &planeBody})
        part->RenderOff();
}

void zBiplanePlayer::ShowPlaneBody() {
    for (RenderedPhysicsModel* part : {&leftAileron, &rightAileron, &rudder, &leftElevator, &rightElevator, &propeller, &planeBody})
        part->RenderOn();
}

void zBiplanePlayer::UpdatePlaneBody() {
    xMat4x3 plane{};
    flyingCam.GetPlayerMatrix(&plane);
    xQuat rotation{};
    xQuatFromMat(&rotation, &plane);
    const float roll = flyingCam.GetGoalRoll(), pitch = flyingCam.GetGoalPitch();
    // The ailerons turn in opposite directions: a roll goal of 1 gives -45 degrees on the left and
    // +45 on the right. The elevators below share one sign, so a pitch goal of 0.5 turns both by
    // -22.5 degrees.
    BiplanePlacePart(leftAileron, plane, rotation, {0.95f, 1.08f, 0.74f}, BiplanePartAxis::X, -kBiplaneQuarterPi * roll);
    BiplanePlacePart(rightAileron, plane, rotation, {-0.95f, 1.08f, 0.74f}, BiplanePartAxis::X, kBiplaneQuarterPi * roll);
    BiplanePlacePart(leftElevator, plane, rotation, {0.52f, 0.22f, -1.91f}, BiplanePartAxis::X, -kBiplaneQuarterPi * pitch);
    BiplanePlacePart(rightElevator, plane, rotation, {-0.52f, 0.22f, -1.91f}, BiplanePartAxis::X, -kBiplaneQuarterPi * pitch);
    // The rudder flutters a little about its goal.
    BiplanePlacePart(rudder, plane, rotation, {0.0f, 2.14f, -2.0f}, BiplanePartAxis::Y, kBiplaneEighthPi * roll + kBiplaneRudderJitter * (xurand() - 0.5f));
    BiplanePlacePart(propeller, plane, rotation, {0.0f, -0.798f, 4.93f}, BiplanePartAxis::Z, propSpin);
    BiplanePlacePart(planeBody, plane, rotation, {0.0f, -0.42f, 1.56f}, BiplanePartAxis::None, 0.0f);
    propSpin += kBiplanePropTurnPerCall;
    // Keeps the angle from growing without limit. Counting from 0, the eleventh step reaches 3.3
    // and wraps to about 0.16.
    if (propSpin > kPi) propSpin -= kPi;
    propForward = false;
    for (RenderedPhysicsModel* part : {&leftAileron, &rightAileron, &rudder, &leftElevator, &rightElevator, &propeller, &planeBody})
        if (part->physicsRigidBody) part->PositionUpdate();
}
