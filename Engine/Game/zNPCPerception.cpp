/*
 * Decides whether an NPC perceives its targets as reachable, visible and so on, and keeps each
 * answer until the next PostUpdate. Attached finds the perception record, fills the target slots
 * and links each target to the type records. PostUpdate ages the timers and marks the answers
 * stale, and IsPerceived recomputes a stale answer when somebody asks for it. That runs the type's
 * nodes through NodeAccepts, which tests the shape first and then the wall net, the path and the
 * line of sight. Events can replace the wall net or override the answers altogether.
 */
#include "Engine/Game/zNPCPerception.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zFactory.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zIWallNet.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCHelper.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCPerceptionLOSChecker.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zWallNetPositionXZ.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/WmlTypeID.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>
#include <new>

namespace {

// These have to be compile-time constants because SystemEvent uses them as case labels.
constexpr unsigned int kEventSwitchWallNet = Util::WmlTypeID("SwitchWallNet");
constexpr unsigned int kEventPerceptionAlways = Util::WmlTypeID("NPCPerceptionAlways");
constexpr unsigned int kEventPerceptionNever = Util::WmlTypeID("NPCPerceptionNever");
constexpr unsigned int kEventPerceptionNormal = Util::WmlTypeID("NPCPerceptionNormal");
constexpr uint32_t kWallNetType = Util::RTTID_IndexOfName("WallNet");
constexpr uint32_t kPlayerType = 72;
constexpr uint32_t kNPCEntityType = 48;
constexpr uint32_t kPlatformType = 73;
constexpr uint32_t kSimpleObjectType = 77;
constexpr eFactoryMemType kPerceptionMemType = static_cast<eFactoryMemType>(5);
// Start value for the time since a target was last perceived. It exceeds any ordinary memory time,
// and adding a frame's dt to a float of this size does not change it.
constexpr float kNever = 3.402823e38f;
constexpr float kLOSCacheTime = 0.5f;

// The shape decides what a node's data means. data[0] is the radius, except for InNPCWalls, where
// data[0] and data[1] are the heights above and below. SoundSphere has its least noise level in
// data[1]. Both cylinders have the heights above and below in data[1] and data[2]. The full
// opening angle in degrees is data[1] for AngularSphere and data[3] for AngularCylinder, each
// followed by the tangent that Attached computes.
enum eShape : uint8_t { Sphere = 0, SoundSphere = 1, Cylinder = 2, AngularSphere = 3, AngularCylinder = 4, InNPCWalls = 5 };

// Indexed by the perception type, so the order must follow the enumeration.
const char* const kTypeNames[END_eNPCPerception_ENUM] = {"reachable", "chargable", "attackable", "visible", "shootable"};

const Zozu::PerceptionType* TypeRecords(const Zozu::NPCPerceptionAsset* asset) {
    return reinterpret_cast<const Zozu::PerceptionType*>(asset->PerceptionTypes.data.Get());
}
Zozu::PerceptionNode* Nodes(const Zozu::PerceptionType* type) { return reinterpret_cast<Zozu::PerceptionNode*>(type->PerceptionNodes.data.Get()); }

float Float(const BE<float>& f) { return f.Get(); }

/// The player's model position of a bone, its frame position without a model.
xVec3 PlayerBone(const xEnt* player, int bone) {
    if (player->ogModel) return xModelGetBoneLocationNoScale(player->ogModel, bone);
    return player->frame ? player->frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
}

/// A tangent from the heading helpers counts as in front when it is not negative; right behind it
/// is -0, which a plain comparison with 0 would let through.
bool InFront(float tangent) { return !std::signbit(tangent); }

bool InCylinder(const xVec3& d, float radius, float up, float down) {
    // The limits are inclusive, and down is a positive distance below the centre.
    return -down <= d.y && d.y <= up && d.x * d.x + d.z * d.z <= radius * radius;
}

/// The NPC record's character record (its own, else its template's), or null.
const Zozu::CharacterAssets* CharacterOf(const zNPCBase* npc) {
    if (npc->characterAsset) return npc->characterAsset;
    const World::EntityManager* manager = World::GetEntityManager();
    if (!manager || !npc->npcAsset) return nullptr;
    // The NPC's own character id wins; the template is consulted only when that id is 0.
    uint64_t id = npc->npcAsset->ChrAssetID;
    if (!id && npc->npcAsset->NPCTemplate.Get() != 0) {
        const void* record = manager->FindRecord(npc->npcAsset->NPCTemplate, Util::RTTID_IndexOfName("NPCTemplate"), sizeof(Zozu::NPCTemplate));
        // The template record starts with the character id, stored as eight big-endian bytes.
        if (record) id = Shared::LoadBE<uint64_t>(static_cast<const unsigned char*>(record));
    }
    if (!id) return nullptr;
    return static_cast<const Zozu::CharacterAssets*>(manager->FindRecord(id, Util::RTTID_IndexOfName("CharacterAssets"), sizeof(Zozu::CharacterAssets)));
}

} // namespace

xVec3 zNPCPerceptionCentre(const zNPCBase* npc) {
    xVec3 centre{0.0f, 0.0f, 0.0f};
    zNPCEntity* entity = npc->npcEntity;
    const xMat4x3* mat = entity ? entity->GetMat() : nullptr;
    // The centre of the entity's bound, carried into world space, is preferred; the NPC's plain
    // position serves when there is no entity or matrix.
    if (mat) {
        xMat4x3ToWorld(&centre, mat, &entity->npcBound.center);
        return centre;
    }
    npc->GetPosition(&centre);
    return centre;
}

xVec3 zNPCPerceptionTargetPoint(xEnt* target) {
    // The point depends on the exact type ID, not on base types. A type that is not listed here
    // gives the world origin, so a new kind of target needs its own case.
    switch (target->typeID) {
    case kPlayerType: return PlayerBone(target, 0);
    case kNPCEntityType:
    case kPlatformType:
    case kSimpleObjectType: return target->frame ? target->frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
    default: return {0.0f, 0.0f, 0.0f};
    }
}

void zNPCPerception::Attached(const zNPCStatus*) {
    // A perception record that was set beforehand is kept; the character's default is looked up
    // only when there is none.
    if (!perceptionAsset && owner) {
        const Zozu::CharacterAssets* character = CharacterOf(owner);
        const uint64_t id = character ? character->DefaultPerception.Get() : 0;
        const World::EntityManager* manager = World::GetEntityManager();
        perceptionAsset = id && manager ? static_cast<Zozu::NPCPerceptionAsset*>(manager->FindRecord(
                                              id, Util::RTTID_IndexOfName("NPC_Perception"), sizeof(Zozu::NPCPerceptionAsset)))
                                        : nullptr;
    }
    if (!perceptionAsset) return;
    // Nothing else fills the slots: an NPC that was given no targets watches the players.
    if (targetBitMask == 0) {
        int slot = 0;
        globals.players.ForEach([&](zPlayer* player) {
            // Players beyond the last slot are left out. This must happen before the type records
            // are linked below, because SetTarget clears the whole slot.
            if (slot < kMaxTargets) SetTarget(slot++, player);
        });
    }
    const uint32_t typeCount = perceptionAsset->PerceptionTypes.count.Get();
    const Zozu::PerceptionType* records = TypeRecords(perceptionAsset);
    for (uint32_t t = 0; t < typeCount; ++t) {
        Zozu::PerceptionNode* nodes = Nodes(&records[t]);
        for (uint32_t n = 0; n < records[t].PerceptionNodes.count.Get(); ++n) {
            Zozu::PerceptionNode& node = nodes[n];
            // The shape tests compare tangents, so the tangent of half the opening angle is worked
            // out once here: 90 degrees gives tan 45 = 1. The result goes into the record itself,
            // and since the angle is left as it was, attaching another NPC with the same record
            // writes the same value. The angle has to stay below 180 degrees for the tangent to be
            // usable.
            if (node.Shape == AngularSphere) node.data[2] = std::tan(Float(node.data[1]) * 0.5f * kDegreesToRadians);
            if (node.Shape == AngularCylinder) node.data[4] = std::tan(Float(node.data[3]) * 0.5f * kDegreesToRadians);
        }
    }
    for (zNPCPerceptionTarget& target : targets) {
        if (!target.targetEnt) continue;
        target.ownerNpcPerc = this;
        for (uint32_t t = 0; t < typeCount; ++t) {
            const uint8_t kind = records[t].Type;
            // A type outside the enumeration names no answer anyone can ask for.
            if (kind >= END_eNPCPerception_ENUM) continue;
            zNPCPerceptionTarget::zPerceptionType& entry = target.types[kind];
            // The first record of a kind wins and later ones are ignored. An entry that is already
            // linked also keeps its timer and its answer.
            if (entry.typeAsset) continue;
            entry = {&records[t], &target, kNever, true, false};
        }
    }
}

void zNPCPerception::AllAttached() {
    // Without an id, or with one that names no wall net, the NPC has no net. NodeAccepts then
    // skips its wall-net conditions, while the InNPCWalls shape accepts nothing.
    const uint64_t id = owner && owner->npcAsset ? owner->npcAsset->WallNet.Get() : 0;
    xBase* object = id ? zSceneFindObject(id) : nullptr;
    npcWallNet = xBaseIsA(object, kWallNetType) ? static_cast<zWallNet*>(object) : nullptr;
}

void zNPCPerception::Detached(zNPCStatus*) {
    // With the record gone and the mask at 0, the next Attached looks up the default again and
    // takes the players as targets.
    perceptionAsset = nullptr;
    for (zNPCPerceptionTarget& target : targets) target = zNPCPerceptionTarget{};
    targetBitMask = 0;
}

void zNPCPerception::PostUpdate(float dt) {
    if (!perceptionAsset) return;
    for (zNPCPerceptionTarget& target : targets) {
        if (!target.targetEnt) continue;
        // Runs down to the next permitted ray cast, whereas perceivedTimer below counts up from
        // the last time the target was accepted.
        target.losCache.LOSTimer -= dt;
        for (zNPCPerceptionTarget::zPerceptionType& type : target.types) {
            if (!type.typeAsset) continue;
            type.perceivedTimer += dt;
            // Only marks the answer as stale. The work is done at the first question after this,
            // and further questions before the next PostUpdate get the stored answer.
            type.isDirty = true;
        }
    }
}

int zNPCPerception::SystemEvent(xBase*, xBase*, unsigned int event, Zozu::EventAny* params) {
    switch (event) {
    case kEventSwitchWallNet: {
        // Only a live wall net of the scene is taken: an asset record under the id is no net.
        const uint64_t id = params ? static_cast<const Zozu::EventActionEnt*>(params)->id.Get() : 0;
        xBase* object = id ? zSceneFindObject(id) : nullptr;
        // A refused switch returns 1 and keeps the present net.
        if (!xBaseIsA(object, kWallNetType)) return 1;
        npcWallNet = static_cast<zWallNet*>(object);
        return 0;
    }
    case kEventPerceptionAlways: status = Always; return 0;
    case kEventPerceptionNever: status = Never; return 0;
    case kEventPerceptionNormal: status = Normal; return 0;
    default: return 0;
    }
}

void zNPCPerception::SetTarget(int slot, xEnt* target) {
    if (slot < 0 || slot >= kMaxTargets) return;
    // This also clears the links to the type records, which only Attached makes. A slot filled
    // after Attached therefore answers false in normal status until Attached runs again.
    targets[slot] = zNPCPerceptionTarget{};
    targets[slot].targetEnt = target;
    if (target)
        targetBitMask |= 1u << slot;
    else
        targetBitMask &= ~(1u << slot);
}

bool zNPCPerception::AreTargetsPerceived(uint32_t mask, eNPCPerceptionType type, bool all) {
    for (int slot = 0; slot < kMaxTargets; ++slot) {
        if (!(mask & (1u << slot))) continue;
        const bool perceived = IsPerceived(slot, type);
        if (all && !perceived) return false;
        if (!all && perceived) return true;
    }
    // Reached when no slot settled the question early. An empty mask thus gives true when all
    // targets are asked for and false when any one would do.
    return all;
}

int32_t zNPCPerception::GetTargetIndexClosestMatching(eNPCPerceptionType type, bool wanted) {
    xVec3 from{0.0f, 0.0f, 0.0f};
    if (owner) owner->GetPosition(&from);
    int32_t best = -1;
    float bestDistSq = 0.0f;
    for (int slot = 0; slot < kMaxTargets; ++slot) {
        xEnt* target = targets[slot].targetEnt;
        if (!target) continue;
        // END_eNPCPerception_ENUM switches the filter off, so that the closest target counts
        // whether perceived or not. With wanted false, the search is for the closest target that
        // is not perceived.
        if (type != END_eNPCPerception_ENUM && IsPerceived(slot, type) != wanted) continue;
        const xVec3 p = zNPCPerceptionTargetPoint(target);
        const float dx = p.x - from.x, dy = p.y - from.y, dz = p.z - from.z;
        const float distSq = dx * dx + dy * dy + dz * dz;
        // The first match is taken whatever its distance. Later ones must be strictly closer, so
        // the lower slot wins a tie; -1 remains when nothing matches.
        if (best < 0 || distSq < bestDistSq) {
            best = slot;
            bestDistSq = distSq;
        }
    }
    return best;
}

bool zNPCPerception::IsPerceived(int slot, eNPCPerceptionType type) {
    // The override comes before any look at the slot, so Always answers true even for an empty
    // one. In normal status the slot is used as an index unchecked and must be in range.
    if (status == Always) return true;
    if (status == Never) return false;
    zNPCPerceptionTarget& target = targets[slot];
    if (!target.targetEnt || type < 0 || type >= END_eNPCPerception_ENUM) return false;
    zNPCPerceptionTarget::zPerceptionType& entry = target.types[type];
    if (!entry.typeAsset) return false;
    if (entry.isDirty) {
        const bool was = entry.isPerceived;
        // A target accepted recently enough is tested against enlarged shapes, so that it does not
        // flicker at the edge. With a memory time of 2, a last acceptance 1.5 ago and a hysteresis
        // ratio of 1.2, a radius of 10 reaches to 12. Once the time has run out, the plain size
        // applies again.
        entry.isPerceived = entry.perceivedTimer < Float(entry.typeAsset->MemoryTime);
        const bool enlarged = entry.isPerceived;
        bool accepted = false;
        const Zozu::PerceptionNode* nodes = Nodes(entry.typeAsset);
        // The nodes are alternatives: the first that accepts settles the answer and the rest are
        // not tested.
        for (uint32_t n = 0; n < entry.typeAsset->PerceptionNodes.count.Get() && !accepted; ++n)
            accepted = NodeAccepts(nodes[n], target, enlarged);
        if (accepted) entry.perceivedTimer = 0.0f;
        // Memory alone does not keep a target perceived; one of the nodes still has to accept it,
        // if only at the enlarged size.
        entry.isPerceived = accepted;
        entry.isDirty = false;
        if (was != accepted && owner && Host::TraceOn(Host::Trace::Npc))
            Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX perceive %d %s %s", static_cast<unsigned long long>(owner->id), slot,
                             kTypeNames[type], accepted ? "on" : "off");
    }
    return entry.isPerceived;
}

bool zNPCPerception::NodeAccepts(const Zozu::PerceptionNode& node, zNPCPerceptionTarget& target, bool enlarged) {
    const float scale = enlarged ? Float(node.HysteresisRatio) : 1.0f;
    // The centre is taken from the owner without a check, so a perception needs an owner before it
    // can test nodes.
    const xVec3 centre = zNPCPerceptionCentre(owner);
    const xVec3 point = zNPCPerceptionTargetPoint(target.targetEnt);
    // The shape is plain arithmetic and rejects most distant targets before the wall-net sweep or
    // the ray casts are needed.
    if (!ShapeAccepts(node, centre, point, target.targetEnt, scale)) return false;
    // This shape has tested the wall net already, and the node's flags are not applied to it.
    if (node.Shape == InNPCWalls) return true;
    const uint32_t flags = node.flags.Get();
    if (npcWallNet && (flags & kInsideWallNet) && !InsideWallNet(point)) return false;
    if (npcWallNet && (flags & kPathClear) && !PathClear(point)) return false;
    // The answer is cached per target, so all nodes and perception types that need a line of sight
    // share it.
    if ((flags & kLOSRequired) && !target.losCache.CheckLineOfSight(NPCEntity(), target.targetEnt, false)) return false;
    return true;
}

bool zNPCPerception::ShapeAccepts(const Zozu::PerceptionNode& node, const xVec3& centre, const xVec3& point, xEnt* target,
                                  float scale) const {
    const xVec3 d{point.x - centre.x, point.y - centre.y, point.z - centre.z};
    const float radius = Float(node.data[0]) * scale;
    const float distSq = d.x * d.x + d.y * d.y + d.z * d.z;
    switch (node.Shape) {
    case Sphere: return distSq <= radius * radius;
    case SoundSphere:
        // Only players have a noise level to compare. The least level is not scaled by the
        // hysteresis; only the radius is.
        if (!xBaseIsA(target, kPlayerType)) return false;
        if (static_cast<const zCommonPlayer*>(target)->GetNoiseLevel() < Float(node.data[1])) return false;
        return distSq <= radius * radius;
    case Cylinder: return InCylinder(d, radius, Float(node.data[1]) * scale, Float(node.data[2]) * scale);
    case AngularSphere: {
        if (distSq > radius * radius) return false;
        const xEnt* body = owner ? owner->npcEntity : nullptr;
        // An NPC without an entity or frame is taken to face +z.
        const xVec3 forward = body && body->frame ? body->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
        const float tanH = Float(node.data[2]) * scale;
        const float t = zNPCHelper::GetTanTheta2(centre, forward, point);
        // A target behind gives a negative value, which would pass the upper limit, hence the test
        // of the sign. The helper returns a squared tangent, so the limit is squared as well: a
        // target 3 across and 4 ahead gives 0.5625 and fits a limit of 1.
        return InFront(t) && t <= tanH * tanH;
    }
    case AngularCylinder: {
        if (!InCylinder(d, radius, Float(node.data[1]) * scale, Float(node.data[2]) * scale)) return false;
        const xEnt* body = owner ? owner->npcEntity : nullptr;
        const xVec3 forward = body && body->frame ? body->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
        // Height was settled by the cylinder test, so only the angle on the ground counts here,
        // and this tangent is not squared.
        const float t = zNPCHelper::GetTanThetaXZ(centre, forward, point);
        return InFront(t) && t <= Float(node.data[4]) * scale;
    }
    case InNPCWalls:
        if (!npcWallNet) return false;
        // The net itself has no height limits, so the node's heights above and below the NPC are
        // applied first.
        if (d.y < -Float(node.data[1]) * scale || d.y > Float(node.data[0]) * scale) return false;
        return InsideWallNet(point);
    default: return false;
    }
}

bool zNPCPerception::InsideWallNet(const xVec3& point) const {
    const int bounds = npcWallNet->NumBounds();
    // Bound 0 is the outer outline and the others are holes in it. A point is inside when it lies
    // within bound 0 and in none of the holes; a net without bounds contains nothing.
    if (bounds == 0 || !npcWallNet->IsInsideBound(0, point)) return false;
    for (int hole = 1; hole < bounds; ++hole)
        if (npcWallNet->IsInsideBound(hole, point)) return false;
    return true;
}

bool zNPCPerception::PathClear(const xVec3& point) const {
    // The steering's position on this net where it keeps one; else the NPC's position placed on it.
    zWallNetPositionXZ position;
    const zWallNetPositionXZ* steered = owner->npcSteering ? owner->npcSteering->GetWallNetPosition() : nullptr;
    if (steered && steered->IsOnWallNet() && steered->curWallNet == npcWallNet) {
        position = *steered;
    } else {
        xVec3 start{0.0f, 0.0f, 0.0f};
        owner->GetPosition(&start);
        position.SetupPosition(start, npcWallNet);
    }
    const float dx = point.x - position.curPos.x;
    const float dz = point.z - position.curPos.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    // The target is practically at the NPC's position on the ground, and dividing by this distance
    // would give no usable direction.
    if (dist < 1e-5f) return true;
    const zNPCEntity* body = owner->npcEntity;
    // The larger horizontal extent of the bound serves as the radius of the moving circle; without
    // a body the path is tested with a radius of 0.
    const float radius = body ? std::fmax(body->npcBound.extent.x, body->npcBound.extent.z) : 0.0f;
    const xVec3 dir{dx / dist, 0.0f, dz / dist};
    zWallNetCollis collis;
    // The path is clear when a circle of that radius can move the whole distance without meeting a
    // wall of the net.
    return !zIWallNet::IntersectsSweptCircle(npcWallNet, &position, &dir, radius, dist, collis);
}

zNPCEntity* zNPCPerception::NPCEntity() const { return owner ? owner->npcEntity : nullptr; }

bool zNPCPerceptionTarget::zLOSCache::CheckLineOfSight(zNPCEntity* npcEntity, xEnt* target, bool force) {
    // The old answer is reused until the timer drops below 0. With a dt of 0.2 it goes from 0.5 to
    // 0.3, 0.1 and -0.1, so a question after the third frame casts again. Passing force skips the
    // wait.
    if (!force && LOSTimer >= 0.0f) return isInLOS;
    LOSTimer = kLOSCacheTime;
    const zNPCBase* npc = npcEntity ? static_cast<const zNPCComponent*>(npcEntity)->owner : nullptr;
    xVec3 from{0.0f, 0.0f, 0.0f};
    if (npc) from = zNPCPerceptionCentre(npc);
    bool clear;
    if (xBaseIsA(target, kPlayerType)) {
        const zPlayer* player = static_cast<const zPlayer*>(target);
        // A player counts as seen when any one of several points is in the clear: bone 0, then the
        // extra spheres, then bone 3. The tests stop at the first clear one, so a player in the
        // open costs a single ray.
        clear = zNPCPerception::CheckLineOfSight(from, PlayerBone(target, 0), npcEntity, target);
        // The count is limited to the size of the array before it is used to index it.
        const int spheres = player->numExtraSpheres < zPlayer::kMaxExtraSpheres ? player->numExtraSpheres : zPlayer::kMaxExtraSpheres;
        for (int i = 0; !clear && i < spheres; ++i) clear = zNPCPerception::CheckLineOfSight(from, player->extraSpheres[i].center, npcEntity, target);
        if (!clear) clear = zNPCPerception::CheckLineOfSight(from, PlayerBone(target, 3), npcEntity, target);
    } else {
        clear = zNPCPerception::CheckLineOfSight(from, zNPCPerceptionTargetPoint(target), npcEntity, target);
    }
    isInLOS = clear;
    return clear;
}

bool zNPCPerception::CheckLineOfSight(const xVec3& from, const xVec3& to, zNPCEntity* npcEntity, xEnt* targetEnt) {
    // Nothing lies between a point and itself (and the world refuses a ray without length).
    if (from.x == to.x && from.y == to.y && from.z == to.z) return true;
    zNPCPerceptionLOSChecker checker;
    // The ray starts within the NPC and ends within the target, so neither of them may count as an
    // obstacle.
    checker.ignoreStart = npcEntity;
    checker.ignoreEnd = targetEnt;
    xHavok_TestRayInSimWorld(xVec4{from.x, from.y, from.z, 0.0f}, xVec4{to.x, to.y, to.z, 0.0f}, checker, ePlayerLayer, nullptr);
    return !checker.hitIt;
}

zNPCComponent* zNPCPerceptionCreator::Create(zFactory* factory) {
    // The object is built in memory of the manager's factory kind, not with plain new, so it must
    // not be deleted. When the factory has no room, the caller gets null.
    void* block = factory->AllocMem(sizeof(zNPCPerception), kPerceptionMemType);
    return block ? new (block) zNPCPerception() : nullptr;
}
