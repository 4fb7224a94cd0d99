/*
 * Bends a snake's tail along the route its front part has taken, and turns contact with its
 * collision spheres into pushes, bites and events. Begin binds an action, whose sampleList stores
 * the path, and a snake. Each animation pass then records the anchor bone's world frame in that
 * ring, rewrites the tail bones from older frames and moves the spheres after them. Contacts feed
 * back: a player on the tail presses samples down, and the next pass bends the bones to match. The
 * player and eel checks both measure from the head position which the animation pass last stored.
 */
#include "Engine/Game/zTailTracker.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zNPCSnakeBTActions.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Math/Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTailSampleSpacing = 0.15f;
constexpr float kTailResetDepth = -0.25f;
constexpr float kTailResetDepthStep = 0.02f;
constexpr float kTailHeadShift = 2.0f;
constexpr float kTailHeadRadius = kTailHeadShift + 0.5f;
constexpr float kTailRadius = 0.5f;
constexpr float kTailPushStep = 0.1f;
// The newest samples lie next to the anchor bone, so pressing them would kink the tail at its
// root. At the nominal spacing, 20 samples cover 20 * 0.15 = 3 units.
constexpr int kTailExemptSamples = 20;
constexpr float kTailOutOfWaterHeight = 0.0f;
constexpr float kTailDepenDist = 4.5f;
constexpr float kTailKnockbackDist = 1.5f;
constexpr float kTailPlayerSphereShift = 2.0f;
constexpr float kTailPlayerSphereRadius = 3.0f;
constexpr float kTailVerticalContact = 0.5f;
constexpr float kTailInvulnerability = 2.0f;
constexpr float kTailBiteDamage = 1.0f;
constexpr int kTailHeadBone = 2;
constexpr int kTailAnchorBone = 8;
constexpr int kTailSnakeAttackModeBite = 2;
constexpr int kTailSphereLayer = 10;
constexpr uint32_t kTailJumpActionID = 5;
constexpr uint32_t kTailRopeActionID = 53;
constexpr unsigned int kTailEventAteOsricOnRope = 0xC0E9C53B;
constexpr unsigned int kTailEventAtePlayerInWater = 0x5FFFA73B;

// The second modulo is needed because % keeps the sign in C++: -1 gives (-1 + 118) % 118 = 117,
// while 118 gives 0. Walking to older samples relies on this at index 0.
int TailWrap(int index) { return ((index % kTailSampleCount) + kTailSampleCount) % kTailSampleCount; }

// A graphics matrix (columns are the axes) in the game's row layout, and back.
xMat4x3 TailRowsOf(const Math::Matrix43& t) {
    // Each v[i] holds one world component of all three axes, with the translation in w, so this is
    // a transpose: right collects the x members of v[0], v[1] and v[2].
    xMat4x3 m{};
    m.right = {t.v[0].data.x, t.v[1].data.x, t.v[2].data.x};
    m.up = {t.v[0].data.y, t.v[1].data.y, t.v[2].data.y};
    m.at = {t.v[0].data.z, t.v[1].data.z, t.v[2].data.z};
    m.pos = {t.v[0].data.w, t.v[1].data.w, t.v[2].data.w};
    return m;
}

// Exact inverse of the layout change in TailRowsOf; both must change together.
void TailWriteColumns(Math::Matrix43& t, const xMat3x3& rot, const xVec3& pos) {
    t.v[0].data = {rot.right.x, rot.up.x, rot.at.x, pos.x};
    t.v[1].data = {rot.right.y, rot.up.y, rot.at.y, pos.y};
    t.v[2].data = {rot.right.z, rot.up.z, rot.at.z, pos.z};
}

xVec3 TailTransformPoint(const xMat4x3& m, const xVec3& p) {
    return xVec3Sum(m.pos, xVec3Sum(xVec3Scaled(m.right, p.x), xVec3Sum(xVec3Scaled(m.up, p.y), xVec3Scaled(m.at, p.z))));
}

float TailLength(const xVec3& v) { return std::sqrt(xVec3Dot(v, v)); }

const xEntFrame* TailFrameOf(const zNPCBase* npc) { return npc && npc->npcEntity ? npc->npcEntity->frame : nullptr; }

bool TailInRange(const xVec3& point, float radius) { return zTailTracker::sSingleton.IsInRangeOfSnake(point, radius); }

// The boss test asks whether a player is near the snake's tail.
const bool gTailRangeRegistered = [] {
    // Runs during static initialisation, so the hook is filled without an explicit setup call. The
    // bool exists only to carry the lambda.
    zVyrnCombat::bossServices.inRangeOfSnake = &TailInRange;
    return true;
}();

} // namespace

zTailTracker zTailTracker::sSingleton;
bool zTailTracker::procTailEnabled = true;
// The slot number ties this table, the radius table and tailCollisionSphere together. From slot 1
// on, slot k holds bone k + 8, which the bone loop relies on when it stores bone j's frame in slot
// j - 9 + 1.
const int zTailTracker::bonesWithCollision[kTailSphereCount + 1] = {2, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, -1};
const float zTailTracker::bonesWithCollisionSize[kTailSphereCount + 1] = {1.0f,  0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f,
                                                                          0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, -1.0f};
float zTailTracker::timeSinceDamagedPlayer = 0.0f;
zNPCSnakeBTTailUpdateAction* zTailTracker::tailUpdateAction = nullptr;
bool zTailTracker::eventSent = false;
FX::zFXSpawn* zTailTracker::fxAssetSnakeRipple = nullptr;

MatrixSample* zTailTracker::Samples() const { return tailUpdateAction ? tailUpdateAction->sampleList : nullptr; }

// Age 0 is the newest sample, and ages count down through the ring from headSample. Samples() must
// not be null here; callers check it or run only while an action is bound.
MatrixSample& zTailTracker::SampleAt(int age) const { return Samples()[TailWrap(headSample - age)]; }

void zTailTracker::Begin(zNPCSnakeBTTailUpdateAction* action, zNPCBase* snake) {
    // A second tail action takes the tracker over: the first one's spheres go first.
    End();
    tailUpdateAction = action;
    npc = snake;
    // The path is not laid out here but in the first animation pass that gets as far as the tail,
    // when the snake's frame is known to exist.
    samplesNeedReset = true;
    // Well above the invulnerability span of 2, so the first touch of the head can already bite.
    timeSinceDamagedPlayer = 100.0f;
    playerInvulnerabilityAfterHit = kTailInvulnerability;
    const uint64_t* handle = snake ? &snake->id : nullptr;
    // The -1 that ends the bone table stops the loop. A sphere that can't be made leaves its slot
    // empty instead of shifting the later ones, so slot numbers keep matching bones.
    for (int k = 0; bonesWithCollision[k] >= 0; ++k) {
        PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createSphere(bonesWithCollisionSize[k]);
        if (!shape) continue;
        xHavokPhysicsObject& sphere = tailCollisionSphere[k];
        const bool made = sphere.CreateFromCollisionShape(shape, PhysicsKit::Vec3{1.0f, 1.0f, 1.0f}, PhysicsKit::Transform{},
                                                          PhysicsKit::PhysicsFilter::calcFilterInfo(kTailSphereLayer), PhysicsKit::MotionType::Keyframed,
                                                          0.0f, 1.0f, 0.5f, 0.5f, 0.5f, PhysicsKit::MotionQuality::Keyframed, handle);
        // Drops the creating reference before the result is checked, so a failed creation releases
        // the shape too.
        shape->removeReference();
        if (!made) continue;
        sphere.SetOwner(static_cast<xBase*>(snake));
        if (PhysicsKit::PhysicsBody* body = sphere.GetRigidBody(0)) body->setContactCallbackDelay(0);
        xHavok_AddToSimWorld(sphere.physicsSystem);
        sphere.SetCollisionFilter(kTailSphereLayer);
    }
    fxAssetSnakeRipple = zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash("WaterSurfaceRippleSnakeRef")));
}

void zTailTracker::End() {
    // Clearing the action makes Samples() return null, which stops bone changes and sample pushes
    // even if they are called later.
    tailUpdateAction = nullptr;
    npc = nullptr;
    for (xHavokPhysicsObject& sphere : tailCollisionSphere) {
        if (!sphere.physicsSystem) continue;
        // The body leaves the simulation before Cleanup destroys what the world would still refer
        // to.
        xHavok_RemoveFromSimWorld(sphere.physicsSystem);
        sphere.Cleanup();
    }
}

void zTailTracker::MoveSphere(int k, const xVec3& at) {
    if (tailCollisionSphere[k].physicsSystem) tailCollisionSphere[k].SetPosition(PhysicsKit::Vec3{at.x, at.y, at.z});
}

void zTailTracker::ResetSamples() {
    const xEntFrame* frame = TailFrameOf(npc);
    // Without a frame the path is laid out behind the world origin.
    const xMat4x3 f = frame ? frame->mat : g_I3;
    headSample = kTailSampleCount - 1;
    // Laid out straight behind the snake, the newest at the snake and each older one deeper.
    for (int age = 0; age < kTailSampleCount; ++age) {
        MatrixSample& s = SampleAt(age);
        s.mat = f;
        const float back = kTailSampleSpacing * static_cast<float>(age);
        // Horizontal position follows the snake's facing, but height is absolute and ignores the
        // snake's own. The sample of age 10 lies 1.5 back along the facing, at height -0.25 - 0.02
        // * 10 = -0.45.
        s.mat.pos = {f.pos.x - back * f.at.x, kTailResetDepth - kTailResetDepthStep * static_cast<float>(age), f.pos.z - back * f.at.z};
        s.distToNext = kTailSampleSpacing;
    }
}

void zTailTracker::RecordPath(const xMat4x3& target, float& headOffset) {
    const float l = TailLength(xVec3Difference(target.pos, SampleAt(0).mat.pos));
    headOffset = l;
    // Short moves add no sample, so a resting snake doesn't fill the ring with copies of one spot
    // and lose its path. The caller gets the gap as headOffset instead: with the anchor 0.1 ahead
    // of the newest sample, a bone 0.4 behind the anchor is looked up 0.3 along the path.
    if (l <= kTailSampleSpacing) return;
    headSample = TailWrap(headSample + 1);
    // The new head slot held the oldest sample, which is overwritten. The distance is stored with
    // the newer end of each segment.
    SampleAt(0) = MatrixSample{target, l};
    headOffset = l - kTailSampleSpacing;
}

void zTailTracker::ApplyBoneModificationAfterAnimatrices(xAnimPlay* play, Math::Matrix43* boneMatrices, xQuat*, xVec3*, xVec3*, int boneCount) {
    if (!npc || !Samples() || !boneMatrices) return;
    // The tracker sees every generic NPC's pass: only the tracked snake's own model, with a skeleton
    // long enough for the tail, is touched.
    const zNPCEntity* entity = npc->npcEntity;
    World::xOGModel* model = entity ? entity->ogModel : nullptr;
    if (!model || !play || play->ModelInst != model || boneCount <= kTailBoneEnd || !entity->frame) return;
    const xMat4x3& placement = *xModelMat(model);
    snakeHeadPos = TailTransformPoint(placement, TailRowsOf(boneMatrices[kTailHeadBone]).pos);
    // The head sphere and snakeHeadPos are updated before the procTailEnabled test, because the
    // eel check uses the head position exactly when the procedural tail is off. The other spheres
    // then stay where they were.
    MoveSphere(0, snakeHeadPos);
    if (!procTailEnabled) return;

    const xMat4x3 anchor = TailRowsOf(boneMatrices[kTailAnchorBone]);
    xMat4x3 target;
    xMat4x3Mul(&target, &anchor, &placement);
    // The path is recorded at the entity's height, so up and down motion of the animated anchor
    // bone doesn't enter the trail.
    target.pos.y = entity->frame->mat.pos.y;
    if (samplesNeedReset) {
        samplesNeedReset = false;
        ResetSamples();
    }
    float headOffset = 0.0f;
    RecordPath(target, headOffset);

    const float scale = model->Scale.data.x;
    // The anchor is bone 8, outside the rewritten range, so its value holds for the whole loop.
    const float anchorZ = boneMatrices[kTailAnchorBone].v[2].data.w;
    xMat3x3 toModel;
    xMat3x3Transpose(&toModel, &placement);
    const xVec3* rows[3] = {&placement.right, &placement.up, &placement.at};
    xMat4x3 sphereAt[kTailSphereCount];
    for (int j = kTailBoneFirst; j <= kTailBoneEnd; ++j) {
        // The animated pose supplies the distance of each bone behind the anchor along the model's
        // z axis. It is read before this bone's matrix is overwritten below. With anchorZ 0, a
        // bone at z -1.5 and scale 2, the offset is 3.
        const float offset = (anchorZ - boneMatrices[j].v[2].data.w) * scale;
        xMat4x3 m;
        GetMatForTailOffset(offset - headOffset, &m);
        xMat3x3 rot;
        xMat3x3Mul(&rot, &m, &toModel);
        const xVec3 rel = xVec3Difference(m.pos, placement.pos);
        float local[3];
        for (int k = 0; k < 3; ++k) {
            const float len2 = xVec3Dot(*rows[k], *rows[k]);
            // Projects the world offset onto each placement axis. Dividing by the squared length
            // also undoes an axis that isn't of unit length: for axis (2,0,0) and offset (6,0,0),
            // 12 / 4 = 3, and 3 * 2 gives 6 back. A zero axis or scale yields 0 instead of a
            // division by zero.
            local[k] = len2 > 0.0f && scale != 0.0f ? xVec3Dot(rel, *rows[k]) / len2 / scale : 0.0f;
        }
        TailWriteColumns(boneMatrices[j], rot, {local[0], local[1], local[2]});
        sphereAt[j - kTailBoneFirst + 1] = m;
    }
    for (int k = 1; k < kTailSphereCount; ++k) MoveSphere(k, sphereAt[k].pos);
    // Comes after the bones and spheres are placed, so the path pressed down by the head shows in
    // the next pass.
    PushSamplesOutOfSphere(xVec3Sum(snakeHeadPos, {0.0f, kTailHeadShift, 0.0f}), kTailHeadRadius);
}

// Walks from the newest sample to older ones, adding up segment lengths until the sum passes the
// offset, then blends the two ends of that segment. With segments of 0.15 and offset 0.4, the sums
// are 0.15, 0.30 and 0.45; the third segment is taken with t = (0.4 - 0.30) / 0.15, about 0.67.
// Negative offsets give the newest sample.
void zTailTracker::GetMatForTailOffset(float offset, xMat4x3* out) const {
    const float d = std::max(offset, 0.0f);
    int newer = headSample;
    float newerDistance = 0.0f;
    float t = 0.0f;
    float sum = 0.0f;
    int index = headSample;
    for (;;) {
        const float before = sum;
        sum += Samples()[index].distToNext;
        // The strict comparison means the chosen segment has a length above zero, so the division
        // below is defined even if other samples coincide.
        if (sum > d) {
            newer = index;
            newerDistance = before;
            t = (d - newerDistance) / Samples()[index].distToNext;
            break;
        }
        const int older = TailWrap(index - 1);
        if (older == headSample) {
            // Beyond the recorded path: the oldest sample's frame.
            newer = index;
            // With t at 0 the wrapped neighbour, which is the newest sample, gets no weight in the
            // blend.
            t = 0.0f;
            break;
        }
        index = older;
    }
    const MatrixSample& a = Samples()[newer];
    const MatrixSample& b = Samples()[TailWrap(newer - 1)];
    xQuat qa, qb, q;
    xQuatFromMat(&qa, &a.mat);
    xQuatFromMat(&qb, &b.mat);
    xQuatSlerp(&q, &qa, &qb, t);
    xQuatNormalize(&q, &q);
    *out = a.mat;
    // Only the rotation comes from the quaternion; position is blended separately, so both change
    // smoothly between samples.
    xQuatToMat(&q, out);
    out->pos = xVec3Sum(xVec3Scaled(a.mat.pos, 1.0f - t), xVec3Scaled(b.mat.pos, t));
}

void zTailTracker::PushSamplesOutOfSphere(const xVec3& centre, float radius) {
    if (!Samples()) return;
    const float r = radius + kTailRadius;
    for (int age = kTailExemptSamples; age < kTailSampleCount; ++age) {
        xVec3& p = SampleAt(age).mat.pos;
        const float dx = p.x - centre.x, dz = p.z - centre.z;
        const float d2 = dx * dx + dz * dz;
        if (d2 >= r * r) continue;
        // Height of the sphere's underside above or below this sample's horizontal position. For a
        // player at height 0 the centre is at 2 and r is 3.5, so straight below it is -1.5. A
        // sample at -0.25 would need to move -1.25 but gets only -0.1, and sinks further with
        // repeated calls.
        const float floor = centre.y - std::sqrt(r * r - d2);
        const float move = std::max(floor - p.y, -kTailPushStep);
        // Samples already below the underside are left alone; nothing here raises them again.
        if (move < 0.0f) p.y += move;
    }
}

int zTailTracker::GetSphereIndexFromHavokObject(const PhysicsKit::PhysicsWorldObject* object) const {
    if (!object) return -1;
    for (int k = 0; k < kTailSphereCount; ++k)
        if (tailCollisionSphere[k].physicsSystem && tailCollisionSphere[k].GetRigidBody(0) == object) return k;
    return -1;
}

bool zTailTracker::IsInRangeOfSnake(const xVec3& position, float range) const {
    for (const xHavokPhysicsObject& sphere : tailCollisionSphere) {
        if (!sphere.physicsSystem) continue;
        const PhysicsKit::Vec3 c = sphere.GetTransform().translation;
        const xVec3 d = xVec3Difference(position, {c.x, c.y, c.z});
        if (xVec3Dot(d, d) < range * range) return true;
    }
    return false;
}

void zTailTracker::TouchedByPlayer(zPlayer* player, const PhysicsKit::PhysicsWorldObject* object, const xVec3& normal) {
    if (!player) return;
    const xVec3 at = zNPCBTPlayerPosition(player);
    const uint32_t action = player->actionManager.GetCurrentActionID();
    const bool roping = action == kTailRopeActionID;
    // Contact is ignored only if the player is above the water height, neither on the rope nor
    // jumping, and the procedural tail is on. With the tail off, contact counts at any height.
    if (at.y > kTailOutOfWaterHeight && !roping && action != kTailJumpActionID && procTailEnabled) return;
    if (GetSphereIndexFromHavokObject(object) != 0) {
        // Anything but the head, including a body that is no sphere (-1), can only press the path,
        // never bite. A mostly vertical normal means standing on it rather than brushing its side.
        if (std::fabs(normal.y) > kTailVerticalContact)
            PushSamplesOutOfSphere(xVec3Sum(at, {0.0f, kTailPlayerSphereShift, 0.0f}), kTailPlayerSphereRadius);
        return;
    }
    const xVec3 d = xVec3Difference(at, snakeHeadPos);
    const float l = TailLength(d);
    // A player right on the head bone has no way out to push along.
    if (l < kTailDepenDist && l > 0.0f) player->ImpartMomentumlessVelocity(xVec3Scaled(d, (kTailDepenDist - l) / l));
    if (timeSinceDamagedPlayer < playerInvulnerabilityAfterHit) return;
    timeSinceDamagedPlayer = 0.0f;
    const xEntFrame* frame = TailFrameOf(npc);
    const xVec3 right = frame ? frame->mat.right : xVec3{1.0f, 0.0f, 0.0f};
    zCombatDamageInfo info;
    info.damage = kTailBiteDamage;
    info.source = eHitSourceKNOCKBACK;
    info.target = zHT_GENERAL;
    // Throws the player sideways off the snake, to whichever side the contact normal leans.
    info.knockback = xVec3Scaled(right, xVec3Dot(normal, right) > 0.0f ? kTailKnockbackDist : -kTailKnockbackDist);
    zCombatDamage(player, info);
    // Tested after the damage, so a lethal bite goes on to the event. A bite that is survived
    // re-arms it, so one death announces itself once.
    if (!player->IsDead()) {
        eventSent = false;
        return;
    }
    if (eventSent) return;
    eventSent = true;
    zEntEvent(nullptr, 0, player, roping ? kTailEventAteOsricOnRope : kTailEventAtePlayerInWater, nullptr, FE_NO);
}

void zTailTracker::MonitorForSnakeBitesEel(float damageDist, uint64_t eel, zBlackboard* blackboard) {
    // Shares the player's damage timer: for the invulnerability span after a player bite no eel
    // attack is chosen. A null blackboard, eel id 0 or a distance of 0 or less also ends it here.
    if (procTailEnabled || timeSinceDamagedPlayer < playerInvulnerabilityAfterHit || damageDist <= 0.0f || !blackboard || eel == 0) return;
    xBase* object = zSceneFindObject(eel);
    zNPCBase* npc = zNPCBaseOf(object);
    if (!npc) return;
    const xVec3 e = zNPCBTPosition(npc);
    const float dx = e.x - snakeHeadPos.x, dz = e.z - snakeHeadPos.z;
    // Only horizontal distance counts, so an eel at another depth is still in reach.
    if (dx * dx + dz * dz < damageDist * damageDist) blackboard->Write<int>(NPC_VAR_SNAKE_ATTACK_MODE, kTailSnakeAttackModeBite);
}
