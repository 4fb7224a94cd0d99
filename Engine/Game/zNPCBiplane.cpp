/*
 * Runs the plane NPC: Initialize builds its own template from the record, SceneSetup makes a
 * behaviour client out of that template, and Activate arms the plane and enters it in the shared
 * active array, which Die and DeactivateNPC take it out of. Damage events pass through the combat
 * component, and NPCGetsDamage turns a crossed health threshold into smoke and fire. The class
 * keeps an alive flag of its own beside zNPCBase::alive, and the two can differ for a while, so
 * check which one a line means.
 */
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCTemplateRecord.h"

#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFactory.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBiplaneActiveArray.h"
#include "Engine/Game/zNPCBiplaneBTClient.h"
#include "Engine/Game/zNPCBiplaneSteering.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zNPCLogic.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Shared/ByteOrder.h"

#include <cmath>
#include <new>

namespace {

// Base types the plane's tests tell apart.
constexpr uint32_t kBiplaneNPCEntityType = 48;
constexpr uint32_t kBiplanePlayerType = 72;
// Ratios this near 1 are full health.
constexpr float kBiplaneFullHealthTolerance = 0.00001f;

FX::zFXSpawn* BiplaneNPCEffectScript(const char* name) { return zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash(name))); }

/// The game object owning a ray hit or contact side; null for none.
xBase* BiplaneObjectOf(const PhysicsKit::PhysicsCollidable* collidable) {
    const PhysicsKit::PhysicsWorldObject* owner = collidable ? collidable->owner() : nullptr;
    // Relies on the physics object's user data holding a pointer to its game object, or zero.
    return owner ? reinterpret_cast<xBase*>(owner->userData()) : nullptr;
}

/// Keeps the nearest hit with a game object; a hit without one ends the cast as blocked.
class zNPCBiplaneRayHitCollector final : public PhysicsKit::RayHitCollector {
public:
    void addRayHit(const PhysicsKit::RayHit& hit) override {
        xBase* object = BiplaneObjectOf(hit.collidable);
        if (!object) {
            hitIt = true;
            hitObj = nullptr;
            // Fraction 0 leaves no room for a nearer hit, so the cast can end here. hitIt with a
            // null hitObj is how IsPositionVisible recognises a blocked ray.
            earlyOutFraction = 0.0f;
            return;
        }
        // Hits need not arrive in order of distance: fractions 0.6, 0.3 and 0.5 leave the object
        // at 0.3. The start value 1 is the far end of the ray.
        if (hit.fraction < nearDist) {
            hitIt = true;
            hitObj = object;
            nearDist = hit.fraction;
            earlyOutFraction = hit.fraction;
        }
        hitNormal = {hit.normal.x, hit.normal.y, hit.normal.z};
    }

    bool hitIt = false;
    xBase* hitObj = nullptr;
    float nearDist = 1.0f;
    xVec3 hitNormal{0.0f, 0.0f, 0.0f};
};

const char* BiplaneStageName(eBiplaneDamageStage stage) {
    switch (stage) {
    case eBiplaneStageLight: return "light";
    case eBiplaneStageMedium: return "medium";
    case eBiplaneStageHeavy: return "heavy";
    default: return "none";
    }
}

} // namespace

zNPCEntityParams zNPCBiplane::sEntParams = {nullptr, nullptr, nullptr, nullptr, 0, 0};

// Reports a stage only on the hit that crosses its threshold. remainingHP is the health after the
// hit, so remainingHP + damageHP is the health before it.
eBiplaneDamageStage zNPCBiplaneDamageStage(float maximumHP, float remainingHP, float damageHP) {
    // Without a maximum there are no fractions of it to cross.
    if (!(maximumHP > 0.0f)) return eBiplaneStageNone;
    // The quarter is cut to a whole number: a maximum of 50 gives 12, and the half mark below is
    // then 24, not 25.
    const float quarter = static_cast<float>(static_cast<uint32_t>(maximumHP * 0.25f));
    const float r = remainingHP, d = damageHP;
    // Heavy is tested first, so one hit through both marks skips medium. With a maximum of 100,
    // going from 60 to 20 is heavy and going from 60 to 45 is medium.
    if (r <= quarter && quarter < r + d) return eBiplaneStageHeavy;
    if (r <= 2.0f * quarter && 2.0f * quarter < r + d) return eBiplaneStageMedium;
    // Light marks the first loss from full health: 100 to 90 gives light, 90 to 80 gives none. The
    // tolerance absorbs rounding in the division.
    if (std::fabs(r / maximumHP - 1.0f) > kBiplaneFullHealthTolerance && std::fabs((r + d) / maximumHP - 1.0f) <= kBiplaneFullHealthTolerance)
        return eBiplaneStageLight;
    return eBiplaneStageNone;
}

zNPCBiplane* zNPCBiplaneOf(xBase* object) { return static_cast<zNPCBiplane*>(zNPCOfKind(object, eNPCType_VYRNBiplane)); }

zNPCBiplane::zNPCBiplane() {
    typeID = Util::RTTID_IndexOfName("VYRNBiplane");
    // These parameters serve a plane without a template, which then has a single hit point.
    defaultCombatParams.hitPoints = 1.0f;
}

void zNPCBiplane::Initialize(const zNPCStatus*) {
    const Zozu::NPCTemplate* record = npcAsset ? zNPCTemplateRecordFind(id, npcAsset->NPCTemplate) : nullptr;
    if (record) {
        // The template is optional. Without a record or without room for it, ownTemplate stays
        // null, Activate uses the default parameters and SceneSetup makes no client.
        void* block = zNPCManager::factory.AllocMem(sizeof(zNPCTemplate), kNPCFactoryMemTemplate);
        if (!block) {
            OSReport("zNPCBiplane 0x%016llX: no room for its template; it has none\n", static_cast<unsigned long long>(id));
        } else {
            ownTemplate = new (block) zNPCTemplate();
            // Set before Setup, so it holds unless Setup puts another value in.
            ownTemplate->combatParams.hitPoints = 1.0f;
            ownTemplate->Setup(record, this);
            templateKind.UserData = Shared::LoadBE<uint32_t>(record->values + zNPCTemplateField::kUserData);
            // Gives IsPositionVisible a kind to read its user data from when the template has no
            // asset of its own.
            if (!ownTemplate->templateAsset) ownTemplate->templateAsset = &templateKind;
            npcTemplate = ownTemplate;
        }
    }
    if (npcEntity) npcEntity->SetParameters(&sEntParams);
    // This is the plane's own flag; it stays false until Activate, and DeactivateNPC does nothing
    // while it is.
    alive = bouncing = bounced = false;
    currentActionType = eBiplaneActionOther;
    // Each script is looked up once here. One that is missing stays null, and Die and ShowStage
    // then leave that effect out.
    deathFXScript = BiplaneNPCEffectScript("Biplane_DeathExplosion_reference");
    lightSmokeFXScript = BiplaneNPCEffectScript("Biplane_LightSmoke_reference");
    lightFireFXScript = BiplaneNPCEffectScript("Biplane_LightFire_reference");
    mediumSmokeFXScript = BiplaneNPCEffectScript("Biplane_MediumSmoke_reference");
    mediumFireFXScript = BiplaneNPCEffectScript("Biplane_MediumFire_reference");
    heavySmokeFXScript = BiplaneNPCEffectScript("Biplane_HeavySmoke_reference");
    heavyFireFXScript = BiplaneNPCEffectScript("Biplane_HeavyFire_reference");
    smokeSpawnPt = fireSpawnPt = nullptr;
    curDest = nullptr;
    damageStage = eBiplaneStageNone;
}

// Depends on Initialize having made the template, since the action and behaviour sets are read
// from its record.
void zNPCBiplane::SceneSetup() {
    const Zozu::NPCTemplate* record = ownTemplate ? ownTemplate->templateRecord : nullptr;
    if (!record) return;
    zNPCBiplaneBTClient* client = zNPCBTMakeClient<zNPCBiplaneBTClient, eBT_NPC_BIPLANE_FAMILY>(
        this, Shared::LoadBE<uint64_t>(record->values + zNPCTemplateField::kActionSet), Shared::LoadBE<uint64_t>(record->values + zNPCTemplateField::kBehaviorSet));
    if (!client) {
        OSReport("zNPCBiplane 0x%016llX: no memory for its behaviour client; it flies nothing of its own\n", static_cast<unsigned long long>(id));
        return;
    }
    btClient = client;
}

bool zNPCBiplane::CheckSceneSetupValidity() { return globals.sceneCur && zSceneIsBiplaneScene(globals.sceneCur->sceneID); }

bool zNPCBiplane::Activate(const zNPCStatus*) {
    const Zozu::NPCTemplate* record = ownTemplate ? ownTemplate->templateRecord : nullptr;
    // The combat component gets a pointer into this object or its template, so the template has to
    // outlive the component.
    if (npcCombat) npcCombat->SetParameters(ownTemplate ? &ownTemplate->combatParams : &defaultCombatParams);
    if (record) {
        const uint32_t flags = Shared::LoadBE<uint32_t>(record->values + zNPCTemplateField::kFlags);
        flying = (flags & zNPCTemplateField::kFlagFlying) != 0;
        collectible = (flags & zNPCTemplateField::kFlagCollectible) != 0;
    }
    currentTarget = nullptr;
    collisionListener.owner = this;
    if (npcEntity) npcEntity->RegisterCollisionListener(&collisionListener);
    // The array holds a plain pointer, so each entry must be matched by a RemoveElement in Die or
    // DeactivateNPC.
    zNPCBiplaneActiveArray::AddElement(this);
    alive = canAttack = true;
    attacked = false;
    damageStage = eBiplaneStageNone;
    return true;
}

void zNPCBiplane::DeactivateNPC(zNPCStatus*) {
    // A plane that went through Die has already left the array, and one whose activation failed is
    // not activated; neither is removed again.
    if (!activated || !alive) return;
    alive = false;
    zNPCBiplaneActiveArray::RemoveElement(this);
    zNPCBase::alive = false;
    present = false;
}

// In zNPCBase::Deactivate this runs after the components are released, so the combat component no
// longer uses the template's parameters. Clearing the pointers lets it run again without freeing
// twice.
void zNPCBiplane::Uninitialize(zNPCStatus*) {
    if (ownTemplate) {
        ownTemplate->~zNPCTemplate();
        zNPCManager::factory.DeallocMem(ownTemplate);
    }
    ownTemplate = nullptr;
    npcTemplate = nullptr;
    StopSpawnPoint(smokeSpawnPt);
    StopSpawnPoint(fireSpawnPt);
}

// Takes the pointer by reference so that it is cleared at once: a returned point belongs to the
// pool and may be handed to another effect.
void zNPCBiplane::StopSpawnPoint(FX::zFXSpawn*& point) {
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(point);
    point = nullptr;
}

void zNPCBiplane::Update(float dt) {
    PreUpdateAllComponents(dt);
    // The base Update has no such call; the logic runs between the two halves, after every
    // component's PreUpdate and before any PostUpdate.
    if (npcLogic) npcLogic->Update(dt);
    PostUpdateAllComponents(dt);
}

void zNPCBiplane::Render() {
    if (npcEntity) static_cast<zNPCComponent*>(npcEntity)->Render();
}

int zNPCBiplane::SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    // The cast is unchecked: the steering creator of this type has to make a zNPCBiplaneSteering.
    auto* steering = static_cast<zNPCBiplaneSteering*>(npcSteering);
    switch (toEvent) {
    case kBiplaneEventBounce:
        if (params) {
            const auto* n = static_cast<const Zozu::EventActionVec3*>(params);
            bounceNormal = {n->x, n->y, n->z};
            // The event only notes the bounce and its normal and moves nothing itself. Without
            // parameters it changes nothing but still counts as handled.
            bouncing = true;
        }
        return 1;
    case kBiplaneEventKill:
    case kBiplaneEventKilled:
        // Both events lead here, and the plane's own flag makes sure it explodes and leaves the
        // array only once.
        if (alive) Die();
        return 1;
    case kBiplaneEventDamage:
        TakeDamageEvent(from, params);
        return 1;
    case kBiplaneEventSetSpeed:
        // A new speed is taken only while patrolling; in other actions the event is swallowed.
        // Resetting the speed works in any action.
        if (currentActionType == eBiplaneActionPatrolling && steering && params)
            steering->currentSpeed = static_cast<const Zozu::EventActionOneFloat*>(params)->param0;
        return 1;
    case kBiplaneEventResetSpeed:
        if (steering) steering->currentSpeed = steering->START_SPEED;
        return 1;
    case kBiplaneEventDisableAttack: canAttack = false; return 1;
    case kBiplaneEventEnableAttack: canAttack = true; return 1;
    // A plane that has died swallows the respawn, so only a live one is restored by the base.
    case kBiplaneEventRespawn: return alive ? zNPCBase::SystemEvent(from, to, toEvent, params) : 1;
    default: return zNPCBase::SystemEvent(from, to, toEvent, params);
    }
}

void zNPCBiplane::Die() {
    StopSpawnPoint(smokeSpawnPt);
    StopSpawnPoint(fireSpawnPt);
    // The explosion gets a position and no entity, so it does not depend on the body. If the
    // script or a free spawn point is missing, the plane dies without it.
    if (deathFXScript)
        if (FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("NPCBiplane_Death"))
            point->Init(deathFXScript, nullptr, nullptr, -1, GetPositionSound(), nullptr, nullptr, nullptr, true);
    alive = false;
    zNPCBiplaneActiveArray::RemoveElement(this);
    zNPCBase::alive = false;
    present = false;
}

void zNPCBiplane::TakeDamageEvent(xBase* from, const Zozu::EventAny* params) {
    zCombatDamageInfo info{};
    info.from = from;
    // An event without parameters counts as a hit of 0 damage and still goes through the combat
    // component.
    info.damage = params ? static_cast<float>(static_cast<const Zozu::EventActionBiplaneHit*>(params)->damage) : 0.0f;
    info.source = eHitSourceDART_GUN;
    zNPCGetsDamageInfo gets{};
    bool counts = true;
    if (npcCombat) {
        counts = npcCombat->HandleNPCDamage(npcEntity, info, &gets);
    } else {
        gets.from = from;
        gets.npcEntity = npcEntity;
        gets.damageHP = info.damage;
        gets.hitSource = eHitSourceDART_GUN;
    }
    if (counts) NPCGetsDamage(gets);
    if (npcCombat && npcCombat->IsDead() && zNPCBase::alive) {
        // Only the base flag drops here. The plane's own stays set, so that a "Killed" event
        // reaching SystemEvent still runs Die.
        zNPCBase::alive = false;
        if (!updating && !quietKill && npcEntity) zEntEvent(nullptr, 0, npcEntity, kBiplaneEventKilled, nullptr, FE_NO);
    }
}

void zNPCBiplane::NPCGetsDamage(const zNPCGetsDamageInfo& info) {
    // The maximum hit points come from the combat component, so without one no stage can be worked
    // out.
    if (!npcCombat) return;
    const eBiplaneDamageStage stage = zNPCBiplaneDamageStage(npcCombat->baseCombat.maximumHitPoints, info.remainingHP, info.damageHP);
    // A hit that crosses no threshold leaves the current smoke and fire running.
    if (stage != eBiplaneStageNone) ShowStage(stage);
}

void zNPCBiplane::ShowStage(eBiplaneDamageStage stage) {
    // The old pair goes back to the pool first, so a plane holds at most one smoke and one fire
    // point.
    StopSpawnPoint(smokeSpawnPt);
    StopSpawnPoint(fireSpawnPt);
    damageStage = stage;
    FX::zFXSpawn* smoke = stage == eBiplaneStageHeavy ? heavySmokeFXScript : stage == eBiplaneStageMedium ? mediumSmokeFXScript : lightSmokeFXScript;
    FX::zFXSpawn* fire = stage == eBiplaneStageHeavy ? heavyFireFXScript : stage == eBiplaneStageMedium ? mediumFireFXScript : lightFireFXScript;
    // The assignment inside the condition is intended: when the pool has nothing to give, the
    // pointer is null and the plane flies on without smoke. The effect is given the body rather
    // than a position, unlike the explosion in Die.
    if (smoke && (smokeSpawnPt = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Biplane_NPC_DamageSmoke")))
        smokeSpawnPt->Init(smoke, npcEntity, nullptr, -1, nullptr, nullptr, nullptr, nullptr, false);
    if (fire && (fireSpawnPt = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Biplane_NPC_DamageFire")))
        fireSpawnPt->Init(fire, npcEntity, nullptr, -1, nullptr, nullptr, nullptr, nullptr, false);
    if (Host::TraceOn(Host::Trace::Npc))
        Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX stage %s", static_cast<unsigned long long>(id), BiplaneStageName(stage));
}

bool zNPCBiplane::IsPositionVisible(const xVec3& target) const {
    const xVec3* from = npcEntity ? npcEntity->GetPosition() : nullptr;
    if (!from) return false;
    zNPCBiplaneRayHitCollector collector;
    xHavok_TestRayInSimWorldPerFace({from->x, from->y, from->z, 1.0f}, {target.x, target.y, target.z, 1.0f}, collector, eFixedLayer);
    if (!collector.hitIt) return true;
    // The ray ended on something without a game object, which counts as blocked.
    if (!collector.hitObj) return false;
    // A player in the way does not block the view, whether or not it is the one aimed at.
    if (xBaseIsA(collector.hitObj, kBiplanePlayerType)) return true;
    const bool bot = npcTemplate && npcTemplate->templateAsset && npcTemplate->templateAsset->UserData == kBiplaneBotUserData;
    // Only a plane whose template marks it as a bot may also see through to another NPC's body;
    // for the rest that body blocks the view.
    return bot && xBaseIsA(collector.hitObj, kBiplaneNPCEntityType);
}

int zNPCBiplane::GetEnemies(xBase** out) const {
    int count = 0;
    globals.players.ForEach([&](zPlayer* player) {
        // Players run by the AI are left out, and the limit protects the caller's array, which
        // needs room for kBiplaneMaxEnemies entries and for at least 3.
        if (count < kBiplaneMaxEnemies && !player->IsAI()) out[count++] = player;
    });
    // Active planes only fill the list up to three: two human players leave room for one plane,
    // three or more for none.
    for (uint32_t i = 0; count < 3 && i < zNPCBiplaneActiveArray::GetCount(); ++i) out[count++] = zNPCBiplaneActiveArray::GetElement(i);
    return count;
}
