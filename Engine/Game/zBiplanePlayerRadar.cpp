// The biplane's radar: where its opponents are from the plane (for auto-aim) and on its player's
// screen (for the HUD's radar), and where a list of objects is on that screen. Opponents are the
// active enemy planes in a story scene and the other players elsewhere; never more than seven.
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneActiveArray.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"

namespace {

// The most opponents an entry list holds.
constexpr int kRadarMaxEntries = 7;
// A hidden opponent's offset: far beyond the guns' reach.
constexpr xVec3 kRadarHiddenOffset{1000.0f, 1000.0f, 1000.0f};
// Where a disabled object is reported.
constexpr xVec3 kRadarDisabledPos{-50.0f, -50.0f, -50.0f};
// A ray shorter than this cannot be cast: the point is where the camera is.
constexpr float kRadarTinyRaySq = 1e-8f;

bool RadarStoryScene() { return globals.sceneCur && zSceneIsBiplaneStoryScene(globals.sceneCur->sceneID); }

// A player is where its frame is; another entity where its model's matrix is (or its frame, without one).
xVec3 RadarPosition(xEnt* ent) {
    const xMat4x3* m = xBaseIsA(ent, kPlayerTypeIndex) ? nullptr : ent->GetMat();
    if (!m && ent->frame) m = &ent->frame->mat;
    return m ? m->pos : xVec3{0.0f, 0.0f, 0.0f};
}

bool RadarFlying(const zPlayer* p) { return p->actionManager.GetCurrentActionID() == zBiplanePlayerNS::kFlyAndShootAction; }

// Nothing solid between the camera and the target, or the first thing hit is the target itself.
bool RadarSees(const xVec3& from, const xVec3& to, const xBase* target) {
    const xVec3 d = xVec3Difference(to, from);
    if (xVec3Dot(d, d) < kRadarTinyRaySq) return true;
    PhysicsKit::ClosestRayHitCollector hits;
    xHavok_TestRayInSimWorldPerFace({from.x, from.y, from.z, 0.0f}, {to.x, to.y, to.z, 0.0f}, hits, eFixedLayer);
    if (!hits.hasHit()) return true;
    const PhysicsKit::PhysicsWorldObject* object = hits.hit().collidable ? hits.hit().collidable->owner() : nullptr;
    return object && reinterpret_cast<const xBase*>(object->userData()) == target;
}

// The target's visibility, place on the plane's screen and signed squared distance from its camera.
void RadarPlace(BiplaneTargetTypePosition& entry, const zBiplanePlayer& plane, xEnt* target) {
    const xMat4x3& camera = plane.flyingCam.mat;
    const xVec3 at = RadarPosition(target);
    const xVec3 d = xVec3Difference(at, camera.pos);
    entry.visible = RadarSees(camera.pos, at, target);
    xVec2 screen{0.0f, 0.0f};
    const int viewport = plane.viewportIndex;
    if (viewport >= 0 && viewport < kViewportCount && zViewportGetCamera(viewport)) zViewportWorldToScreen(viewport, at, screen);
    const float distanceSq = xVec3Dot(d, d);
    entry.pos = {screen.x, screen.y, xVec3Dot(d, camera.at) < 0.0f ? -distanceSq : distanceSq};
}

/// The body of active enemy plane i; null when it has none.
xEnt* RadarEnemyPlane(uint32_t i) {
    const zNPCBiplane* plane = zNPCBiplaneActiveArray::GetElement(i);
    return plane ? plane->npcEntity : nullptr;
}

} // namespace

int zBiplanePlayer::GetEnemyPositions(xVec3* out) {
    const xVec3 me = RadarPosition(this);
    int written = 0;
    if (RadarStoryScene()) {
        for (uint32_t i = 0; i < zNPCBiplaneActiveArray::GetCount() && written < kRadarMaxEntries; ++i)
            if (xEnt* enemy = RadarEnemyPlane(i)) out[written++] = xVec3Difference(RadarPosition(enemy), me);
        return written;
    }
    globals.players.ForEach([&](zPlayer* p) {
        if (written >= kRadarMaxEntries || p == this || !RadarFlying(p)) return;
        out[written++] = (p->zPlayerFlags & kPlayerFlagVisible) ? xVec3Difference(RadarPosition(p), me) : kRadarHiddenOffset;
    });
    return written;
}

int zBiplanePlayer::GetEnemyScreenPositions(BiplaneTargetTypePosition* out) {
    int written = 0;
    if (RadarStoryScene()) {
        for (uint32_t i = 0; i < zNPCBiplaneActiveArray::GetCount() && written < kRadarMaxEntries; ++i) {
            xEnt* enemy = RadarEnemyPlane(i);
            if (!enemy) continue;
            BiplaneTargetTypePosition& entry = out[written++];
            entry = {eBTT_NPC, {0.0f, 0.0f, 0.0f}, false, false, false};
            RadarPlace(entry, *this, enemy);
        }
        return written;
    }
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers && written < kRadarMaxEntries; ++i) {
        zPlayer* p = globals.players.playerArray[i];
        if (!p || p == this) continue;
        BiplaneTargetTypePosition& entry = out[written++];
        const bool plane = p->eName == PLAYER_BIPLANE;
        entry = {static_cast<eBiplaneTargetType>(eBTT_PLAYER1 + i), {0.0f, 0.0f, 0.0f}, false,
                 plane && static_cast<const zBiplanePlayer*>(p)->teamNumber == 0, !p->IsAI() && RadarFlying(p)};
        RadarPlace(entry, *this, p);
    }
    return written;
}

void zBiplanePlayer::GetObjectScreenPositions(BiplaneTargetTypePosition* out, xEnt* const* objects, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i) {
        BiplaneTargetTypePosition& entry = out[i];
        xEnt* object = objects[i];
        if (!object || !(object->baseFlags & kBaseEnabled)) {
            entry.pos = kRadarDisabledPos;
            continue;
        }
        RadarPlace(entry, *this, object);
    }
}
