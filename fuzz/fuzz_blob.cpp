// Blobs as a pack's parcels hand them over: registration with its size, 'HAVK' and the record fixup
// of any type that has one; then the first blob's entity is made, exercised as a scene uses its kind
// (the steps below) and given back inside a memory level, the others standing for the blobs its
// record names. A raw blob 0x100 and a texture 0x200 over it stay loaded, for records that name them.
#include "Engine/Core/x/xFunctionGenerator.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xDecal.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xParticleBatch.h"
#include "Engine/Core/x/xRumbleEmitter.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/NGStrings.h"
#include "Engine/Game/zBombManager.h"
#include "Engine/Game/zBreakawayPlatform.h"
#include "Engine/Game/zBugSpawner.h"
#include "Engine/Game/zButtonMasherMashChecker.h"
#include "Engine/Game/zHintSphere.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCatapult.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zDecal.h"
#include "Engine/Game/zDestructible.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zExplosiveObject.h"
#include "Engine/Game/zFXObjectLocator.h"
#include "Engine/Game/zFXObjectSystem.h"
#include "Engine/Game/zFXObjectSystemInstance.h"
#include "Engine/Game/zFXParticleAttach.h"
#include "Engine/Game/zFXParticleAttractor.h"
#include "Engine/Game/zFXParticleCollision.h"
#include "Engine/Game/zFXParticleLocator.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zFXParticleTurbulence.h"
#include "Engine/Game/zFXParticleVortex.h"
#include "Engine/Game/zFXParticles.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Core/x/xFXRibbon.h"
#include "Engine/Game/zFXRibbonPool.h"
#include "Engine/Game/zRibbon.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMat.h"
#include "Source/Engine/System/Globals.h"
#include "Engine/Game/zGradientCurve.h"
#include "Engine/Game/zInteractiveMusic.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zNPCActionSet.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCBTSpawnerActions.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zNPCGenericSpawner.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zNPCVYRNGeneric.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zPlatform.h"
#include "Engine/Game/zPlayerAICommand.h"
#include "Engine/Game/zPolygonalVolume.h"
#include "Engine/Game/zProjectileManager.h"
#include "Engine/Game/zProjectileSpawner.h"
#include "Engine/Game/zHudVyrn.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zUIFlashOnScreenText.h"
#include "Engine/Game/zUIHintBox.h"
#include "Engine/Game/zTextBox.h"
#include "Engine/Game/zStringReference.h"
#include "Engine/Game/zUIBox.h"
#include "Engine/Game/zUIText.h"
#include "Engine/Game/zUIUserString.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zUIModel.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zTrap.h"
#include "Engine/Game/zTrigger.h"
#include "Engine/Game/zTriggerEntity.h"
#include "Engine/Game/zPortal.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Game/zFog.h"
#include "Engine/Core/x/xLight.h"
#include "Engine/Core/x/xLightEffect.h"
#include "Engine/Core/x/xLightEnt.h"
#include "Engine/Schema/Light.h"
#include "Engine/Game/zLensFlare.h"
#include "Engine/Game/zLensFlareDraw.h"
#include "Engine/Game/zRain.h"
#include "Engine/Game/zRainControl.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zVyrnQuestCard.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zSoundsNamed.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Platform/Host/Harness.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIGroup.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Engine/Schema/UIWidget.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/HintSphere.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/ParticleMotionRecords.h"
#include "Engine/Schema/SceneEffects.h"
#include "FuzzBlobs.h"
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/NewArray.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Engine/Game/zCollectibleInstancer.h"
#include "Engine/Game/zCollectibleSpawner.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFloatingCollectibleGroup.h"
#include "Engine/Game/zFloatingCollectibleSpawner.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/StringsAssetBlobEntity.h"
#include "Source/Engine/UI/FontAssetBlobEntity.h"
#include "Source/Engine/UI/Text.h"
#include "Source/Engine/UI/TextureFont.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ScaleformBlobEntity.h"
#include "Source/Engine/World/ScaleformOGAsset.h"
#include "Source/Engine/World/WorldModule.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using FuzzBlobs::kMaxBlobs;
using FuzzBlobs::Piece;

FuzzBlobs::Owner gOwner;

// The bytes of an image blob, and a texture record over blob 0x100 tiled 1, 2, 3.
constexpr uint8_t kImage[] = {1, 2, 3, 4};
constexpr uint8_t kTexture[] = {0, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 0, 0x3F, 0x80, 0, 0};
constexpr uint64_t kImageID = 0x100, kTextureID = 0x200;

Domains::BlobAddArg Arg(uint32_t tid, const uint8_t* bytes, size_t size) {
    Domains::MemVolume* main = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    Domains::MemHandle* block = main->Acquire(static_cast<int>(size), -1, &gOwner);
    if (block) std::memcpy(block->Data(), bytes, size);
    return {static_cast<int32_t>(Util::g_rttidDataTable[tid].wmlType), static_cast<int32_t>(size), block, 0, 1, 0, nullptr};
}

bool Insert(uint64_t uid, const char* type, const uint8_t* bytes, size_t size) {
    Domains::BlobAddArg arg = Arg(Util::RTTID_IndexOfName(type), bytes, size);
    return arg.blobHandle && Domains::BlobGlob::InsertBlobloid(uid, &arg, 0x4, nullptr);
}

// Rewrites the type words of a record's header to the hash of type `claimed`, and those of the
// second header an NPC's record carries: the record claims a real type other than its own.
void ClaimType(Domains::MemHandle* block, size_t size, uint32_t made, uint32_t claimed) {
    constexpr size_t kTypeWord = 8, kNPCSecondTypeWord = 24;
    unsigned char* bytes = static_cast<unsigned char*>(block->Data());
    const uint32_t hash = Util::g_rttidDataTable[claimed].wmlType;
    if (size >= kTypeWord + 4) Shared::StoreBE<uint32_t>(bytes + kTypeWord, hash);
    if (size >= kNPCSecondTypeWord + 4 && Util::RTTID_DerivesFrom(made, kNPCTypeIndex)) Shared::StoreBE<uint32_t>(bytes + kNPCSecondTypeWord, hash);
}

bool Start() {
    return FuzzBlobs::StartWorld() &&
           Insert(kImageID, "RawBlob", kImage, sizeof kImage) && Insert(kTextureID, "Texture", kTexture, sizeof kTexture);
}

// A crank, push/pull, bird springboard, swing vine, boy's rope, lever, dog lever, branch switch,
// man-eating plant or cave worm made from the first blob is set up, stepped and reset as a scene
// does, with nobody on it. The blob's registry type tells what was made: a record of another type
// may claim any base type.
bool IsSteppedDevice(uint32_t type) {
    return type == Util::RTTID_IndexOfName("Crank") || type == Util::RTTID_IndexOfName("PushPull") ||
           type == Util::RTTID_IndexOfName("QuibSpringboard") || type == Util::RTTID_IndexOfName("SwingVine") ||
           type == Util::RTTID_IndexOfName("JoryRope") || type == Util::RTTID_IndexOfName("Lever") ||
           type == Util::RTTID_IndexOfName("BoskLever") || type == Util::RTTID_IndexOfName("BranchSwitch") ||
           type == Util::RTTID_IndexOfName("Plant") || type == Util::RTTID_IndexOfName("CaveWorm");
}

void RunDevice(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || !IsSteppedDevice(h->typeID)) return;
    zInteractionDevice_Setup(object);
    zInteractionDevice_TimeStep(object, 1.0f / 60.0f);
    zInteractionDevice_Reset(object);
    zInteractionDevice_TimeStep(object, 1.0f / 60.0f);
}

// A rumble effect or emitter made from the first blob is asked for its strength and started and
// stopped in the first viewport and on the first player's controller.
void RunRumble() {
    xRumble::emitterBase* emitter = xRumble::FindEmitter(1);
    if (!emitter) return;
    float strength = 0.0f;
    emitter->GetIntensity({0.0f, 0.0f, 0.0f}, strength);
    Zozu::EventActionPlay first;
    first.param0 = 1;
    for (uint32_t event : {xRumble::kEventStartRumbleEffect, xRumble::kEventStartRumbleOnPlayerPad, xRumble::kEventStopRumbleEffect})
        emitter->eventFunc(nullptr, emitter, event, &first);
    xRumble::Manager::Get()->Reset();
}

// A music object, emitter or named list made from the first blob is set up and played as a scene
// does; the music steps a frame.
void RunSound(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object) return;
    if (h->typeID == zInteractiveMusic::kTypeIndex) {
        auto* music = static_cast<zInteractiveMusic*>(object);
        music->HandleEvent(kEventMusicPlay);
        music->Update(1.0f / 60.0f);
    } else if (h->typeID == zSoundFX::kTypeIndex) {
        static_cast<zSoundFX*>(object)->Setup();
        static_cast<zSoundFX*>(object)->HandleEvent(kEventSoundFXPlay);
    } else if (h->typeID == zSoundsNamed::kTypeIndex) {
        static_cast<zSoundsNamed*>(object)->Setup();
    }
}

// A floating collectible made from the first blob is set up, updated, collected by its event,
// reset and shown again as a scene does.
void RunFloatingCollectible(const World::EntityHandleBase* h) {
    if (h->typeID != zFloatingCollectible::kTypeIndex || !h->entity) return;
    auto* collectible = static_cast<zFloatingCollectible*>(zSceneFindObject(1));
    if (!collectible) return;
    collectible->Setup();
    collectible->Update(1.0f / 30.0f);
    collectible->HandleEvent(nullptr, zFloatingCollectible::kEventCollectNow, nullptr);
    collectible->Reset(false);
    collectible->SetVisible(true, true);
    collectible->Update(1.0f / 30.0f);
    collectible->Free();
}

// A spawner or group made from the first blob is set up, asked to spawn, run through its launch
// or hand-outs and reset, as a scene does.
void RunCollectibleSpawners(const World::EntityHandleBase* h) {
    if (!h->entity) return;
    xBase* object = zSceneFindObject(1);
    if (!object) return;
    if (h->typeID == zFloatingCollectibleSpawner::kTypeIndex) {
        auto* spawner = static_cast<zFloatingCollectibleSpawner*>(object);
        spawner->Setup();
        spawner->HandleEvent(nullptr, zFloatingCollectibleSpawner::kEventSpawnCollectible, nullptr);
        for (int i = 0; i < 8; ++i) spawner->Update(0.5f);
        spawner->Reset();
    } else if (h->typeID == zFloatingCollectibleGroup::kTypeIndex) {
        auto* group = static_cast<zFloatingCollectibleGroup*>(object);
        group->Setup();
        group->Reset();
        group->GetFreeCollectible();
    } else if (h->typeID == zCollectibleSpawner::kTypeIndex) {
        auto* spawner = static_cast<zCollectibleSpawner*>(object);
        if (!zCollectibleInstancer::Setup()) return;
        spawner->Setup();
        spawner->HandleEvent(nullptr, zCollectibleSpawner::kEventSpawnCollectible, nullptr);
        for (int i = 0; i < 8; ++i) spawner->Update(0.5f);
        spawner->Reset();
        zCollectibleInstancer::Reset();
        zCollectibleInstancer::Release();
    }
}

// A gradient curve made from the first blob is read, exactly and through its table, at both ends,
// between them and beyond them.
void RunCurve(const World::EntityHandleBase* h) {
    if (h->typeID != Util::RTTID_IndexOfName("GradientCurve") || !h->entity) return;
    const auto* curve = static_cast<const GradientCurve::zGradientCurve*>(h->entity);
    volatile float sink = 0.0f;
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) sink = sink + curve->EvaluateFull(t) + curve->Evaluate(t);
}

// A decal emitter made from the first blob marks the scene (a scene without rooms gathers nothing)
// through a fresh decal store, which ages its marks over its curve and goes with the run.
void RunDecal(const World::EntityHandleBase* h) {
    if (h->typeID != Util::RTTID_IndexOfName("Decal") || !h->entity) return;
    auto* emitter = static_cast<zDecal*>(h->entity);
    Physics::HavokStartup();
    xDecal::scene_enter();
    xMat4x3 at{};
    at.right = {1.0f, 0.0f, 0.0f};
    at.up = {0.0f, 0.0f, 1.0f};
    at.at = {0.0f, -1.0f, 0.0f};
    for (int frame = 0; frame < 3; ++frame) {
        emitter->emit(at);
        xDecal::update(0.5f);
    }
    emitter->setowner(emitter);
    zDecal::EventCB(nullptr, emitter, 0x389E01C0, nullptr); // the record reloaded
    emitter->emit(at);
    xDecal::scene_exit();
    Physics::HavokShutdown();
}

// A shrapnel definition made from the first blob is thrown into a physics world of this run through
// the scene's fragment pool (other blobs may be its model references and models), stepped through
// its delays and fades, and freed with the scene.
void RunShrapnel(const World::EntityHandleBase* h) {
    if (h->typeID != FX::Shrapnel::kFragBaseType) return;
    Physics::HavokStartup();
    if (FX::Shrapnel::zShrapnel_SceneInit(nullptr)) {
        (void)FX::Shrapnel::zShrapnel_GetLifetime(1);
        xMat4x3 at = g_I3;
        for (int i = 0; i < 2; ++i) FX::Shrapnel::zShrapnel_DefaultInit(nullptr, FX::Shrapnel::zShrapnel_FindAsset(1), at, nullptr);
        for (int frame = 0; frame < 6; ++frame) {
            FX::Shrapnel::zShrapnel_Update(0.75f);
            xHavok_UpdateSimWorld(0.75f);
        }
    }
    FX::Shrapnel::zShrapnel_SceneExit();
    Physics::HavokShutdown();
}

// A spawn point made from the first blob is set up, played, stopped and reloaded as a scene does,
// and lent as a template to a borrowed spawn point that plays it out and frees its slot.
void RunSpawnPoint() {
    FX::zFXSpawn* spawn = FX::zFXSpawn::Of(zSceneFindObject(1));
    if (!spawn) return;
    FX::zFXSpawn::SceneInit();
    zFXScriptSpawnPtMgr::Setup();
    FX::Objects::SceneEnter();
    spawn->Setup();
    spawn->HandleEvent(nullptr, 0x000028BB, nullptr); // "On"
    for (int i = 0; i < 8; ++i) spawn->Update(0.25f);
    if (FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("fuzz")) {
        point->Init(spawn, nullptr, nullptr, -1, nullptr, nullptr, nullptr, nullptr, false);
        zFXScriptSpawnPtMgr::UpdateAll(0.5f);
        zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(point);
        for (int i = 0; i < 3; ++i) zFXScriptSpawnPtMgr::UpdateAll(0.5f);
    }
    spawn->HandleEvent(nullptr, 0x0014D3DF, nullptr); // "Off"
    spawn->HandleEvent(nullptr, 0x389E01C0, nullptr); // the record reloaded
    spawn->Update(0.25f);
    zFXScriptSpawnPtMgr::SceneExit();
    spawn->ClearOnSceneExit();
    FX::zFXSpawn::SceneExit();
    FX::Objects::SceneExit();
}

// A particle system made from the first blob is set up with the particle batch, runs an instance
// and emits into blocks that its update ages, moves and writes into drawing records, is reloaded
// (frames, curves and registration again), and goes with the scene and its physics world, which a
// collision system's world shape lives in.
void RunParticleSystem() {
    using FX::Particles::zFXParticleSystem;
    zFXParticleSystem* system = zFXParticleSystem::Of(zSceneFindObject(1));
    if (!system) return;
    Physics::HavokStartup();
    xParticleBatchSceneEnter();
    FX::Particles::SceneEnter();
    system->BatchSetup(false);
    // A stand-in material, so the system emits: nothing draws here.
    static World::ImmediatePrototypeEntity material;
    if (system->mBatchSysID >= 0) xParticleBatchNS::systems[system->mBatchSysID].entity = &material;
    auto* instance = new (xMemAlloc(Memory::GlobalHeapMain, sizeof(FX::Particles::SystemInstance), 0, eMemMgrTag_Particle))
        FX::Particles::SystemInstance(system);
    instance->RegisterSelf();
    instance->SetRunning(true);
    xMat4x3 at{};
    at.right = {1.0f, 0.0f, 0.0f};
    at.up = {0.0f, 1.0f, 0.0f};
    at.at = {0.0f, 0.0f, 1.0f};
    system->Emit(8.0f, at, instance->GetPoolIdx());
    static unsigned char records[kParticleBlockBytes * 2];
    for (int frame = 0; frame < 3; ++frame) {
        FX::Particles::Update(0.25f);
        if (system->mBatchSysID < 0) continue;
        for (xParticleBatchNS::block_info* b = xParticleBatchNS::systems[system->mBatchSysID].block_list; b; b = b->next) {
            int written = 0;
            xVec3 lo{0.0f, 0.0f, 0.0f}, hi{0.0f, 0.0f, 0.0f};
            const int capacity = static_cast<int>(sizeof records) / system->mOffsetTotal;
            b->used = zFXParticleSystem::UpdateParticles(&written, records, capacity, 0, b->mem, b->used, system, &lo, &hi, 0.25f);
        }
    }
    system->HandleEvent(0x389E01C0); // the record reloaded
    instance->SetRunning(false);
    instance->UnregisterSelf();
    instance->~SystemInstance();
    FX::Particles::SceneExit();
    FX::Particles::EmitVolumesSceneExit();
    xParticleBatchSceneExit();
    Physics::HavokShutdown();
}

// A ribbon made from the first blob lends a pool ribbon that trails, draws its strip through its
// curve and fades; the scene's ribbon memory goes with the run.
void RunRibbon() {
    zRibbon* ribbon = zRibbon::Of(zSceneFindObject(1));
    if (!ribbon) return;
    zFXRibbonPoolInit();
    xFXRibbon::scene_enter();
    if (xFXRibbon* r = ribbon->createRibbon()) {
        xMat4x3 frame = g_I3;
        for (uint32_t f = 0; f < 8; f += 2) {
            Globals::updateFrameNumber = f;
            frame.pos.x = static_cast<float>(f);
            ribbon->emit(r, frame);
            xFXRibbon::update_all(0.25f);
        }
        if (r->joint_count() >= 2) {
            static Zozu::ImmediateVertex verts[64];
            static uint16_t indices[128];
            if (xFXRibbon::StripVertices(r->joint_count()) <= 64) r->build_strip(verts, indices);
        }
        r->StartFade();
        xFXRibbon::update_all(2.0f);
        ribbon->destroyRibbon(r);
    }
    zFXRibbonPool_SceneExit();
    Globals::updateFrameNumber = 0;
}

// A particle or object system made from the first blob sets its emission volume up (another blob
// may be its model or curve) and samples a few birth points; the volume records go back.
void RunEmitVolume(const World::EntityHandleBase* h) {
    const Domains::BlobRecord record = h->Record();
    xVec3 points[4];
    if (!record.data) return;
    if (h->typeID == Util::RTTID_IndexOfName("FXParticleSystem") && record.bytes >= sizeof(Zozu::FXParticleSystem)) {
        FX::Particles::zFXParticleLocator locator;
        if (locator.activate(*reinterpret_cast<const Zozu::FXParticleSystem*>(record.data)))
            locator.make_locations(points, sizeof(xVec3), 4, 0, nullptr);
        FX::Particles::EmitVolumesSceneExit();
    } else if (h->typeID == Util::RTTID_IndexOfName("FXObjectSystem") && record.bytes >= sizeof(Zozu::FXObjectSystem)) {
        FX::Objects::zFXObjectLocator locator;
        if (locator.activate(*reinterpret_cast<const Zozu::FXObjectSystem*>(record.data))) locator.make_locations(points, sizeof(xVec3), 4, 0, nullptr);
        FX::Objects::EmitVolumesSceneExit();
    }
}

// An object system made from the first blob emits through one started instance in a scene's object
// pool (another blob may be its model, curve or volume), ages its objects, is reloaded and killed.
void RunObjectSystem() {
    FX::Objects::zFXObjectSystem* system = FX::Objects::zFXObjectSystem::Of(zSceneFindObject(1));
    if (!system || !FX::Objects::SceneEnter()) return;
    system->ResolveCurves();
    FX::Objects::SystemInstance instance{};
    instance.mSystem = system;
    instance.mUseCulling = {-1.0f, 0};
    instance.mBaseTransform.transform = g_I3;
    instance.mIsRegistered = true;
    if (FX::Objects::RegisterInstance(instance) != 0) {
        instance.mIsRunning = instance.mIsEmitting = true;
        instance.mEmitAccumulator = 1.0f;
        FX::Objects::GeneratorOf(instance.mPoolIdx)->mForcedAgeRate = 0.5f;
        // No viewport looks at the run: a cinematic stands in, under which nothing is culled.
        static int cinematicStandIn = 0;
        globals.runningCinematic = reinterpret_cast<zCinematic*>(&cinematicStandIn);
        for (int frame = 0; frame < 4; ++frame) FX::Objects::Update(0.5f);
        FX::Objects::FXObjectSystemEventWrapper(nullptr, system, 0x389E01C0, nullptr); // the record reloaded
        FX::Objects::Update(0.5f);
        instance.KillAll();
        FX::Objects::UnregisterInstance(instance);
        globals.runningCinematic = nullptr;
    }
    FX::Objects::SceneExit();
}

// The motion lists of a particle system build their motion systems, which push a few particles
// through a few frames (the attach trail following the instance) and go back.
void PushParticlesThroughMotion(const Zozu::FXParticleSystem& asset) {
    using namespace FX::Particles::MotionSystems;
    constexpr uint32_t kMotionMost = 16;
    const auto motionCount = [](const Zozu::ArrayMember& list) { return list.count.Get() < kMotionMost ? list.count.Get() : kMotionMost; };
    const auto* attractors = reinterpret_cast<const Zozu::AttractorEffect*>(asset.Attractors.data.Get());
    const auto* vortices = reinterpret_cast<const Zozu::VortexEffect*>(asset.VortexSystems.data.Get());
    const auto* collisions = reinterpret_cast<const Zozu::CollisionEffect*>(asset.CollisionSystems.data.Get());
    const auto* turbulences = reinterpret_cast<const Zozu::TurbulenceEffect*>(asset.TurbulenceSystems.data.Get());
    const auto* attaches = reinterpret_cast<const Zozu::AttachEffect*>(asset.AttachSystems.data.Get());
    Attractor attractor;
    Vortex vortex;
    Collision collision;
    Turbulence turbulence;
    Attach* attach = asset.AttachSystems.count.Get() ? NewArray<Attach>(Memory::GlobalHeapMain, eMemMgrTag_Particle, 1) : nullptr;
    if (attach) attach->Create(attaches[0], 0, nullptr);
    if (asset.TurbulenceSystems.count.Get())
        turbulence.CreateImpl(turbulences[0].StrengthMax.Get(), 3, turbulences[0].Range.Get(), turbulences[0].NumPoints.Get());
    const xMat3x3 rotation{g_Y3, 0, g_Z3, 0, g_X3, 0};
    for (int frame = 0; frame < 3; ++frame) {
        const xVec3 at{static_cast<float>(frame), 0.5f, -1.0f};
        for (int i = 0; i < 4; ++i) {
            xVec3 loc{at.x + 0.3f * static_cast<float>(i), at.y - static_cast<float>(i), at.z}, dir{1.0f - static_cast<float>(i), -2.0f, 0.5f};
            float age = 0.25f * static_cast<float>(i);
            uint32_t flags = 0;
            if (attach) {
                attach->Update(at);
                attach->SetupParticle(loc, flags);
            }
            for (uint32_t k = 0; k < motionCount(asset.Attractors); ++k) {
                attractor.Init(attractors[k]);
                attractor.UpdateFrame(at, 1.0f / 60.0f);
                attractor.UpdateParticle(loc, dir);
            }
            for (uint32_t k = 0; k < motionCount(asset.VortexSystems); ++k) {
                vortex.Init(vortices[k]);
                vortex.UpdateFrame(at, rotation, 1.0f / 60.0f);
                vortex.UpdateParticle(loc, dir);
            }
            for (uint32_t k = 0; k < motionCount(asset.CollisionSystems); ++k) {
                collision.Init(collisions[k], k);
                collision.UpdateFrame(at);
                collision.UpdateParticle(loc, dir, age, flags, 1.0f / 60.0f);
            }
            turbulence.UpdateParticle(loc, dir, 1.0f / 60.0f, turbulence.NextFieldOffset(frame));
            if (attach) (void)attach->GetLocation(loc, flags);
        }
        Turbulence::RenewFieldVector();
    }
    if (attach) DeleteArray(Memory::GlobalHeapMain, attach, 1);
}

// A particle system made from the first blob runs its motion lists in a physics world of this run,
// which a collision system's world shape lives in.
void RunParticleMotion(const World::EntityHandleBase* h) {
    const Domains::BlobRecord record = h->Record();
    if (!record.data || h->typeID != Util::RTTID_IndexOfName("FXParticleSystem") || record.bytes < sizeof(Zozu::FXParticleSystem)) return;
    Physics::HavokStartup();
    PushParticlesThroughMotion(*reinterpret_cast<const Zozu::FXParticleSystem*>(record.data));
    Physics::HavokShutdown();
}

// A projectile spawner made from the first blob is reset into a physics world of this run and fires
// through a fresh projectile arena for a few frames (another blob may be its projectile record),
// hears its events, and its projectiles, muzzle and world go with the run.
void RunProjectileSpawner(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != kProjectileSpawnerTypeIndex) return;
    auto* spawner = static_cast<zProjectileSpawner*>(object);
    Physics::HavokStartup();
    gProjectileManager.ScenePostInit();
    spawner->HandleEvent(nullptr, kEventReset, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        spawner->Update(0.75f);
        gProjectileManager.Timestep(0.75f);
    }
    for (uint32_t event : {kEventProjectileKilled, kEventProjectileSpawnerDisable, kEventProjectileSpawnerEnable, kEventProjectileSpawnerSceneEnd})
        spawner->HandleEvent(nullptr, event, nullptr);
    gProjectileManager.SceneExit();
    Physics::HavokShutdown();
}

// An explosive object made from the first blob (its properties among the others) is set up, hit,
// stepped through its blast and reset as a scene does; its bomb goes with the run.
void RunExplosive(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != Util::RTTID_IndexOfName("ExplosiveObject")) return;
    auto* explosive = static_cast<zExplosiveObject*>(object);
    explosive->Setup();
    zExplosiveObject::StaticHandleEvent(nullptr, explosive, kEventHit, nullptr);
    explosive->Update(nullptr, 1.0f / 60.0f);
    zExplosiveObject::StaticHandleEvent(nullptr, explosive, kEventReset, nullptr);
    gBombManager.SceneInit();
}

// A geyser made from the first blob is set up, stepped and reset as a scene does, with no push-pull
// object to lift.
// A trigger or polygonal volume made from the first blob is set up, asked point and segment
// questions and reset as a scene does.
void RunTriggerShapes(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object) return;
    const xVec3 a{0.0f, 0.0f, 0.0f}, b{1.0f, 2.0f, 3.0f};
    bool inside = false;
    if (h->typeID == Util::RTTID_IndexOfName("PolygonalVolume")) {
        auto* volume = static_cast<zPolygonalVolume*>(object);
        volume->Setup();
        volume->IsPointInVolume(&b);
        volume->RayHitsVolume(a, b, inside);
        zPolygonalVolumeEventWrapper(nullptr, volume, kEventDebugReset, nullptr);
    } else if (zTrigger* trigger = h->typeID == Util::RTTID_IndexOfName("TriggerOG") ? zTriggerOf(object) : nullptr) {
        trigger->PointIntersects(b);
        trigger->RayHits(a, b, inside);
        trigger->GetUpdateDistance();
        zTriggerEventCB(nullptr, trigger, kEventReset, nullptr);
        zTriggerEventCB(nullptr, trigger, kEventDebugReset, nullptr);
    }
}

// An entity trigger made from the first blob is set up over the ids it names, stepped and reset; a
// portal is asked its destination and markers.
void RunEntityTriggerAndPortal(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object) return;
    if (h->typeID == Util::RTTID_IndexOfName("TriggerEnt")) {
        auto* trigger = static_cast<zTriggerEntity*>(object);
        trigger->DoSetup();
        trigger->Update(1.0f / 60.0f);
        zTriggerEntity::EventHandler(nullptr, trigger, kEventDebugReset, nullptr);
    } else if (h->typeID == Util::RTTID_IndexOfName("Portal")) {
        auto* portal = static_cast<zPortal*>(object);
        zPortalGetSceneID(portal);
        for (uint32_t i = 0; i <= portal->DirectionCount(); ++i) portal->DirectionID(i);
    }
}

void RunGeyser(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != Util::RTTID_IndexOfName("Geyser")) return;
    zHazard_Setup(object);
    zHazard_Update(object, nullptr, 1.0f / 60.0f);
    object->eventFunc(nullptr, object, kEventReset, nullptr);
}

// A laser turret made from the first blob is set up and stepped as a scene does, hit, driven by
// nothing, killed, reset, set up again by its debug reset and ended with the scene.
void RunLaserTurret(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != Util::RTTID_IndexOfName("LaserTurret")) return;
    zHazard_Setup(object);
    zHazard_Update(object, nullptr, 1.0f / 60.0f);
    for (uint32_t event : {0xB1BA1C35u, 0x3FE52B13u, 0x0934B2CBu, kEventReset, kEventDebugReset, 0x2DE3146Bu}) {
        object->eventFunc(nullptr, object, event, nullptr);
        zHazard_Update(object, nullptr, 1.0f / 60.0f);
    }
}

// A snare trap or trip wire made from the first blob is set up, warned, sprung, armed, debug-reset
// and stepped after each, escaped from and reset as a scene does, with nobody near.
void RunSnare(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || (h->typeID != Util::RTTID_IndexOfName("Trap") && h->typeID != Util::RTTID_IndexOfName("Trip"))) return;
    zInteractionDevice_Setup(object);
    for (uint32_t event : {zTrap::kEventWarning, zTrap::kEventSetOff, zTrap::kEventArm, 0xC601A923u, kEventDebugReset, zTrap::kEventEscape}) {
        object->eventFunc(nullptr, object, event, nullptr);
        zInteractionDevice_TimeStep(object, 1.0f / 60.0f);
    }
    zInteractionDevice_Reset(object);
}

// Whatever the first blob makes and whatever type word its record claims, each downcast answers
// only for the kind its blob made, and the spawner's actions on any NPC touch only a spawner.
void RunNPCKinds(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object) return;
    const zNPCType* made = zNPCRegistry::TypeOfAsset(h->typeID);
    const eNPCType kind = made ? made->npcTypeEnum : eNPCType_Unknown;
    zNPCBase* npc = zNPCBaseOf(object);
    if ((npc != nullptr) != (made != nullptr)) __builtin_trap();
    if ((zNPCGenericOf(object) != nullptr) != (kind == eNPCType_NPCGeneric || kind == eNPCType_GenericSpawner)) __builtin_trap();
    if ((zNPCGenericSpawnerOf(object) != nullptr) != (kind == eNPCType_GenericSpawner)) __builtin_trap();
    if ((zNPCVYRNGenericOf(npc) != nullptr) != (kind == eNPCType_VYRNGeneric)) __builtin_trap();
    if ((zNPCGenericSwarmOf(object) != nullptr) != (kind == eNPCType_GenericSwarm)) __builtin_trap();
    if ((zNPCBiplaneOf(object) != nullptr) != (kind == eNPCType_VYRNBiplane)) __builtin_trap();
    // The other downcasts follow the type the blob made too.
    const auto madeAs = [h](const char* name) { return Util::RTTID_DerivesFrom(h->typeID, Util::RTTID_IndexOfName(name)); };
    if ((zTriggerOf(object) != nullptr) != (madeAs("TriggerOG") || madeAs("TriggerEnt"))) __builtin_trap();
    if ((zDirectionOf(object) != nullptr) != madeAs("Direction")) __builtin_trap();
    if ((zLedgeOf(object) != nullptr) != (h->typeID == Util::RTTID_IndexOfName("Ledge"))) __builtin_trap();
    if ((zBugSpawnerOf(object) != nullptr) != (h->typeID == Util::RTTID_IndexOfName("BugSpawner"))) __builtin_trap();
    if ((zPlayerAICommandOf(object) != nullptr) != madeAs("PlayerAICommand")) __builtin_trap();
    if (!npc) return;
    zNPCBT_GenericSpawnerInit_Action init;
    init.npcBase = npc;
    init.Update(0.0f);
    zNPCBT_Spawner_SetRotateToFaceVariable aim;
    aim.npcBase = npc;
    aim.Update(0.0f);
}

// A swarm made from the first blob is activated, stepped through its spawns, sent its events (the
// second blob's bytes, zero-padded, as their parameter record) and deactivated and torn down as its
// scene does; a bug spawner is set up over the ids its entries name, hit, answered and stepped.
void RunSwarmAndBugSpawner(const Piece* params) {
    xBase* object = zSceneFindObject(1);
    if (!object) return;
    if (zNPCGenericSwarm* swarm = zNPCGenericSwarmOf(object)) {
        alignas(8) uint8_t block[32] = {};
        if (params && params->size > 0) std::memcpy(block, params->data, params->size < sizeof block ? params->size : sizeof block);
        auto* record = reinterpret_cast<Zozu::EventAny*>(block);
        swarm->CheckSceneSetupValidity();
        swarm->Activate(&swarm->npcStatus);
        for (int frame = 0; frame < 4; ++frame) swarm->Update(0.5f);
        for (uint32_t event : {zNPCGenericSwarm::kEventSpawnMember, zNPCGenericSwarm::kEventKillMember, zNPCGenericSwarm::kEventMemberKilledByPlayer,
                               zNPCGenericSwarm::kEventMemberKilledByPlayer + 3})
            swarm->SystemEvent(nullptr, swarm, event, record);
        swarm->KillWithinDistance({0.0f, 0.0f, 0.0f}, 100.0f, nullptr, true);
        swarm->DeactivateNPC(&swarm->npcStatus);
        swarm->Uninitialize(&swarm->npcStatus);
    } else if (zBugSpawner* spawner = zBugSpawnerOf(object)) {
        Physics::HavokStartup();
        zHazard_Setup(spawner);
        for (uint32_t event : {zBugSpawner::kEventHit, xWMLTypesEventID("Bug Spawn by Osric"), xWMLTypesEventID("Bug Spawn by Jory"), zBugSpawner::kEventReset}) {
            spawner->HandleEvent(nullptr, event, nullptr);
            zHazard_Update(spawner, nullptr, 1.0f / 60.0f);
        }
        spawner->spawnerModel.Destroy();
        Physics::HavokShutdown();
    }
}

// A platform made from the first blob is set up, sent every event it answers with the second blob's
// bytes (zero-padded to 32) as their parameter record, stepped and reset.
void RunPlatform(const World::EntityHandleBase* h, const Piece* params) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != Util::RTTID_IndexOfName("Platform")) return;
    auto* plat = static_cast<zPlatform*>(object);
    alignas(8) uint8_t block[32] = {};
    if (params && params->size > 0) std::memcpy(block, params->data, params->size < sizeof block ? params->size : sizeof block);
    zPlatform_Setup(plat);
    plat->Reset();
    constexpr uint32_t kEvents[] = {0x0015A4AF, 0x0B3550F2, 0xF0BBDAE5, 0xC1708237, 0x39F245F0, 0x4996D965, 0x1A4B80B7, 0x3AB378FF,
                                    0x196CB995, 0x7DC5D926, 0x2CC4EC2B, Zozu::WmlTypeID("scale"), Zozu::WmlTypeID("Set Speed"),
                                    Zozu::WmlTypeID("Accelerate"), Zozu::WmlTypeID("Reverse"), Zozu::WmlTypeID("Forward"),
                                    Zozu::WmlTypeID("IncreaseSpeed"), 0x06C193EE, 0xDDB7FF53};
    for (uint32_t event : kEvents) {
        zPlatformEventCB(nullptr, plat, event, reinterpret_cast<Zozu::EventAny*>(block));
        zPlatform_Update(plat, nullptr, 1.0f / 60.0f);
    }
    zPlatformEventCB(nullptr, plat, 0x0015A4AF, nullptr);
    zPlatform_Update(plat, nullptr, 1.0f / 60.0f);
    plat->Reset();
}

// A destructible record is given to a simple object, hit through its states, destroyed and reset;
// a catapult is set up, asked to launch nothing and stepped.
void RunHazard(const World::EntityHandleBase* h) {
    if (h->typeID == Util::RTTID_IndexOfName("Destructible")) {
        zEntSimpleObj owner;
        owner.id = 0x77;
        owner.baseFlags = kBaseEnabled | kBaseIsEntity;
        zDestructible* dest = nullptr;
        zDestructible_Init(1, dest, &owner, 0);
        if (!dest) return;
        zDestructible_RegisterFX(dest);
        Zozu::EventActionHit hit{};
        hit.damage = 7.0f;
        for (int i = 0; i < 4; ++i) zDestructible_EventCB(&owner, nullptr, dest, kEventDestructibleHit, &hit);
        zDestructible_EventCB(&owner, nullptr, dest, kEventDestructibleDestroy, nullptr);
        zDestructible_Reset(dest, &owner);
        zDestructible_SceneExit(dest, &owner);
    } else if (h->typeID == zCatapult::kTypeIndex) {
        auto* catapult = static_cast<zCatapult*>(zSceneFindObject(1));
        if (!catapult) return;
        catapult->Setup();
        catapult->Fire(nullptr, {});
        catapult->Update(1.0f / 60.0f);
    }
}

// A string table made from the first blob is searched for each of its keys and for keys around them.
void RunStrings(const World::EntityHandleBase* h) {
    if (h->typeID != Util::RTTID_IndexOfName("StringsAsset") || !h->entity || World::StringsAssetBlobEntity::strings != h->entity) return;
    const World::StringsBlobAsset* table = World::StringsAssetBlobEntity::strings->asset;
    uint32_t length = 0;
    for (uint32_t i = 0; i < table->count && i < 64; ++i) {
        const uint32_t key = table->Keys()[i];
        for (uint32_t probe : {key - 1, key, key + 1}) NGStrings::findString(probe, &length);
    }
    NGStrings::findString("UI_TXT_TITLE", &length);
}

// A UI movie made from the first blob is loaded and played for an owner; after its release the
// layer's two passes let its textures go.
class FuzzMovieOwner final : public World::ScaleformOGAsset {
public:
    void sendEvent(void*, const char*, const char*) override {}
    void externalInterface(GFxValue*, void*, const char*, const GFxValue*, unsigned int) override {}
    Graphics::Rect2D refreshViewport() override { return {0, 0, 0, 0}; }
    void stopMovie() override {}
    void movieStopped() override {}
    int getDisplayLayer() override { return 0; }
};

// A glyph asset, alone or behind a font, measures and lays out a line of every kind of character.
void RunFont(const World::EntityHandleBase* h) {
    const UI::FontAssetBlobEntity* asset = nullptr;
    if (h->typeID == Util::RTTID_IndexOfName("FontAssetBlob")) asset = static_cast<const UI::FontAssetBlobEntity*>(h->entity);
    if (h->typeID == Util::RTTID_IndexOfName("Font") && h->entity) asset = static_cast<const UI::Font*>(h->entity)->GlyphAsset();
    if (!asset) return;
    static constexpr char kLine[] = "Ab 9~\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80\xFF\xE3\x81";
    const int count = UI::CountDrawableGlyphs(*asset, kLine, kLine + sizeof kLine - 1);
    Math::Vector4 verts[4 * sizeof kLine];
    const UI::Line line{kLine, kLine + sizeof kLine - 1, -1.0f, 1.0f, 0.01f, 0.02f, 0.0f, 0.25f};
    UI::Font::Batch batch{};
    batch.charTotal = count;
    batch.lines = &line;
    batch.linesSize = 1;
    UI::Font::BuildTextureFontVertices(verts, &batch, *asset);
}

void RunMovie(const World::EntityHandleBase* h) {
    if (h->typeID != World::kScaleformBlobTid || !h->entity) return;
    FuzzMovieOwner owner;
    Scaleform::Coordinator& coord = Scaleform::Coordinator::GetCoord();
    coord.LoadTextures();
    static_cast<World::ScaleformBlobEntity*>(h->entity)->Play(&owner, "US", 4, {0, 0, 640, 480}, false);
    coord.StopMovie(&owner);
    if (Scaleform::ViewNode* view = coord.GetMovieByAsset(&owner)) coord.GraphicsStopMovie(view);
}

// A function generator made from the first blob is started, stepped over short and long frames,
// overridden and stopped; a random model list is reset and reloaded.
void RunFunctionGeneratorAndModelList(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object) return;
    if (h->typeID == Util::RTTID_IndexOfName("Function_Generator")) {
        auto* generator = static_cast<xFunctionGenerator*>(object);
        object->eventFunc(nullptr, object, xFunctionGenerator::kEventStart, nullptr);
        for (float dt : {1.0f / 60.0f, 2.5f, 0.0f, 30.0f}) generator->Update(dt);
        BE<float> widths[2];
        widths[0] = 0.5f;
        widths[1] = 0.25f;
        object->eventFunc(nullptr, object, xFunctionGenerator::kEventFrequencyOverride, reinterpret_cast<Zozu::EventAny*>(widths));
        generator->Update(3.0f);
        object->eventFunc(nullptr, object, kEventStop, nullptr);
    } else if (h->typeID == Util::RTTID_IndexOfName("RandomModelList")) {
        for (uint32_t event : {kEventReset, kEventDebugReset}) object->eventFunc(nullptr, object, event, nullptr);
    }
}

// A fog made from the first blob is activated at once and with a blend, stepped and reloaded.
void RunFog(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != Util::RTTID_IndexOfName("Fog")) return;
    zFog_SceneInit();
    BE<float> time;
    time = 2.0f;
    object->eventFunc(nullptr, object, zFog::kEventActivateFog, reinterpret_cast<Zozu::EventAny*>(&time));
    object->eventFunc(nullptr, object, zFog::kEventActivateFog, reinterpret_cast<Zozu::EventAny*>(&time));
    zFog_Update(1.0f);
    object->eventFunc(nullptr, object, kEventDebugReset, nullptr);
    zFog_Update(5.0f);
    zFog_SceneInit();
}

// A light made from the first blob is set up in a scene of its own, switched with and without fades,
// recoloured, given its effect's events, stepped near, far and following, reset and copied into a
// temporary light; a flicker or strobe made from it animates a temporary light whose record names it.
void RunLightOrEffect(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || (h->typeID != xLightEnt::kTypeIndex && h->typeID != xLightEffectFlicker::kTypeIndex && h->typeID != xLightEffectStrobe::kTypeIndex))
        return;
    zScene* saved = globals.sceneCur;
    zSceneAddObject(zSceneOpen(0x4C495445), object);
    xLightSceneSetup();
    static Zozu::LightAsset lamp{};
    const Zozu::LightAsset* record = &lamp;
    if (h->typeID == xLightEnt::kTypeIndex) {
        auto* light = static_cast<xLightEnt*>(object);
        light->Setup();
        record = light->data.tasset;
        struct Params : Zozu::EventAny {
            BE<float> v[4];
        } params;
        for (BE<float>& v : params.v) v = 0.5f;
        struct Effect : Zozu::EventAny {
            uint8_t restart[8];
            BE<uint64_t> id;
        } effect{};
        effect.restart[0] = 1;
        effect.id = 1;
        for (unsigned int event : {xLightEnt::kEventOn, xLightEnt::kEventToggle, xLightEnt::kEventColorChange, xLightEnt::kEventStartLightEffect,
                                   xLightEnt::kEventSetLightEffectSpeed, xLightEnt::kEventOff, xLightEnt::kEventStopLightEffect, xLightEnt::kEventOn}) {
            object->eventFunc(nullptr, object, event, event == xLightEnt::kEventStartLightEffect ? static_cast<Zozu::EventAny*>(&effect) : &params);
            xLightUpdateAll(0.25f);
        }
        object->eventFunc(nullptr, object, xLightEnt::kEventOn, nullptr);
        object->eventFunc(nullptr, object, xLightEnt::kEventReset, nullptr);
        // Following an object without a model leaves the light where it is.
        light->data.attachedTo = object;
        xLightUpdateAll(0.25f);
        light->data.attachedTo = nullptr;
    } else {
        lamp.lightEffect = 1;
        lamp.InitiallyOn = 1;
        lamp.PointSpotAsset.intensity = 2.0f;
        lamp.PointSpotAsset.color[0] = 1.0f;
    }
    xLightData* temp = xLightCreateTempInternal(record, nullptr);
    for (int frame = 0; frame < 16; ++frame) xLightUpdateAll(0.125f);
    xLightDestroyTempInternal(temp);
    xLightSceneExit();
    zSceneOpen(0);
    globals.sceneCur = saved;
}

// A lens flare made from the first blob (with the falloff curve of the second, when it is one) is
// hidden and shown, asked for its strength at distances of every kind, computed for every viewport
// with and without rays, passed over and drawn.
void RunLensFlare(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != zLensFlareSpawnPt::kTypeIndex) return;
    auto* flare = static_cast<zLensFlareSpawnPt*>(object);
    for (uint32_t event : {zLensFlareSpawnPt::kEventHide, zLensFlareSpawnPt::kEventShow, kEventReset})
        object->eventFunc(nullptr, object, event, nullptr);
    for (float d : {-1.0f, 0.0f, 5.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) (void)flare->Strength(d);
    for (int viewport = -1; viewport <= kViewportCount; ++viewport)
        for (bool rays : {true, false}) (void)flare->ComputeLensFlare(viewport, rays);
    zLensFlareSpawnPt::UpdateAll(1.0f / 60.0f);
    zLensFlareDraw(*flare, 0, flare->screenPt, 0.5f);
}

// A rain control made from the first blob is switched on over two viewports with the spawn-point
// pool open (its splash may name any blob), rained through its fades, reloaded, switched off and
// killed, and the scene's rain let go.
void RunRainControl(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != Rain::zRainControl::kTypeIndex) return;
    const int savedCount = zViewportNS::splitscreenCount;
    zViewportNS::splitscreenCount = 2;
    for (int v = 0; v < 2; ++v) zViewportNS::viewports[v].viewport3D.rect = {0, 0, 640, v == 0 ? 480 : 0};
    FX::zFXSpawn::SceneInit();
    zFXScriptSpawnPtMgr::Setup();
    Rain::OnSceneEnter();
    object->eventFunc(nullptr, object, Rain::zRainControl::kEventOn, nullptr);
    for (int frame = 0; frame < 4; ++frame) Rain::OnSceneUpdate(0.25f);
    object->eventFunc(nullptr, object, kEventDebugReset, nullptr);
    object->eventFunc(nullptr, object, Rain::zRainControl::kEventOn, nullptr);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    object->eventFunc(nullptr, object, Rain::zRainControl::kEventOff, nullptr);
    for (int frame = 0; frame < 4; ++frame) Rain::OnSceneUpdate(0.25f);
    object->eventFunc(nullptr, object, Rain::zRainControl::kEventKill, nullptr);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    Rain::OnSceneExit();
    zFXScriptSpawnPtMgr::SceneExit();
    FX::zFXSpawn::SceneExit();
    zViewportNS::splitscreenCount = savedCount;
}

// A button masher made from the first blob enters the scene (it names no live player), is started,
// stopped and started again, and runs a few seconds of frames with a rate pushed past every band.
void RunButtonMasher(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != Util::RTTID_IndexOfName("Button_Masher_Widget")) return;
    auto* checker = static_cast<zButtonMasherMashChecker*>(object);
    zButtonMasherController::Init();
    zButtonMasherController::objectCount = 1;
    checker->objectArrayIdx = 0;
    for (uint32_t event : {kEventMasherSceneEnter, kEventMasherStop, kEventMasherStart, kEventMasherStart})
        object->eventFunc(nullptr, object, event, nullptr);
    checker->curRate = 1e6f;
    checker->cycleDone = true;
    for (int f = 0; f < 120; ++f) zButtonMasherController::UpdateAll(1.0f / 30.0f);
    zButtonMasherController::Init();
}

// Quest cards made from the first blob are unlocked and completed with every badge value, and asked
// about every card, condition and condition type, in range and past it; then reset by event.
void RunQuestCard(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != kQuestCardTypeIndex) return;
    auto* cards = static_cast<zVyrnQuestCard*>(object);
    cards->CheckCardUnlock();
    cards->CheckCardComplete();
    (void)cards->GetCardCompletePercentage();
    for (unsigned int card = 0; card <= kQuestCardCount + 1; ++card) {
        for (unsigned int n = 0; n < 40; ++n) {
            (void)cards->GetConditionType(card, n);
            (void)cards->GetConditionTally(card, n);
            (void)cards->GetConditionTotal(card, n);
        }
    }
    for (unsigned int type = 0; type < 50; ++type) {
        (void)cards->GetCollectibleTally(type);
        (void)cards->GetCollectibleTotal(type);
    }
    while (cards->GetChangedCardIndex() >= 0) {}
    object->eventFunc(nullptr, object, kEventReset, nullptr);
}

void PassMovies() {
    Scaleform::Coordinator& coord = Scaleform::Coordinator::GetCoord();
    for (int pass = 0; pass < 2; ++pass) {
        coord.CleanupMovies();
        coord.SwitchMovies();
    }
}

// An in-level cinematic made from the first blob is set up (the engine cinematic its record names
// among the other blobs, loaded as a scene's blobs are), played for a few frames, its engine
// cinematic stepped as the cinematic list steps it, with its clips looked up, stopped and reset.
void RunCinematic(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != kCinematicTypeIndex) return;
    auto* cinematic = static_cast<zCinematic*>(object);
    World::EntityHandleBase* engine = World::GetEntityManager()->FindHandle(cinematic->asset->CinematicNG.Get());
    if (engine == h) engine = nullptr;
    if (engine) engine->Activate(Util::Referrer{});
    cinematic->Setup();
    cinematic->Play(nullptr);
    for (int frame = 0; frame < 4; ++frame) {
        cinematic->Timestep(1.0f / 60.0f);
        if (cinematic->ngCinematic) cinematic->ngCinematic->CinematicUpdate(1.0f / 60.0f);
    }
    uint64_t clipId = 0;
    uint32_t clipIdx = 0, frameInClip = 0, frame = 0;
    for (int32_t probe : {0, 31, 1000, 0x7FFFFFFE}) {
        cinematic->runningFrame = probe;
        cinematic->GetCurrentClipAndFrame(clipId, clipIdx, frameInClip, frame);
    }
    cinematic->Stop();
    cinematic->Reset();
    if (engine) engine->Release(Util::Referrer{});
}

// A UI movie object made from the first blob is set up (the movie, dispatcher, sounds, rumble
// emitter and overlay its record names among the other blobs), played twice, given its events,
// stepped, stopped twice and left, as a scene and its links do.
void RunMovieObject(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != Util::RTTID_IndexOfName("ScaleformPlayer")) return;
    auto* movie = static_cast<zScaleform*>(object);
    movie->DoSetup();
    movie->DoReset();
    movie->Play();
    movie->Play();
    for (unsigned int event : {kScaleformEventResetButton, kScaleformEventEnablePointers, kScaleformEventUIInvisible, kScaleformEventUIVisible,
                               kScaleformEventUnpause, kScaleformEventClearInput})
        movie->DoHandleEvent(nullptr, event, nullptr);
    movie->DoUpdate(1.0f / 60.0f);
    movie->movieStopped();
    movie->DoUpdate(1.0f / 60.0f);
    movie->Stop();
    movie->Stop();
    movie->DoExit();
}

// A HUD made from the first blob enters the scene (its radar takes the image lists it names), takes
// its announcements with and without parameter records, steps, resets and leaves.
void RunHud(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != kHudVyrnTypeIndex) return;
    auto* hud = static_cast<zHudVyrn*>(object);
    struct Words : Zozu::EventAny {
        BE<int32_t> first, second, third, fourth;
    } words;
    words.first = 2;
    words.second = 0x01000000;
    words.third = 7;
    words.fourth = 1;
    const unsigned int events[] = {0x0B580CF4, 0xA5FF7E37, 0x2E602B32, 0xBBDA2A82, 0x89D0F8BF, 0xA271E3FB, 0xD1F197DB, 0x71D85377,
                                   0xEAF3E3CA, 0xA590B346, 0x4AE420A2, 0xB98FDCB0, 0x99A47A4A, 0xF245E3CF, 0x8716E4EE, 0x828031C6,
                                   0xA3E06914, 0xAC4C982D, 0x8972639E, 0x81B72A7A, 0x6C3360AA, 0x408BC2EA, 0xC99468AA};
    for (unsigned int event : events) {
        zHudVyrnEventWrapper(nullptr, hud, event, &words);
        zHudVyrnEventWrapper(nullptr, hud, event, nullptr);
    }
    for (int frame = 0; frame < 4; ++frame) hud->Update(2.0f);
    zHudVyrnEventWrapper(nullptr, hud, 0xEE555197, nullptr);
    zHudVyrnEventWrapper(nullptr, hud, 0x7B3613FE, nullptr);
}

// An on-screen text or hint box made from the first blob is set up, given messages (more than its
// queue holds, one of high priority), stepped past their times, hidden and reset.
void RunOnScreenText(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || (h->typeID != kOnScreenTextTypeIndex && h->typeID != kHintBoxTypeIndex)) return;
    Zozu::EventActionTextboxOn on{};
    on.DisplayTime = 0.5f;
    if (h->typeID == kHintBoxTypeIndex) {
        auto* box = static_cast<zUIHintBox*>(object);
        box->Setup();
        for (unsigned int event : {kEventTextboxOn, kEventTextboxOn, kEventTextboxOff, 0x2DE3146Bu}) zUIHintBox_StaticHandleEvent(nullptr, box, event, &on);
        return;
    }
    auto* text = static_cast<zUIFlashOnScreenText*>(object);
    text->Setup();
    for (int i = 0; i < 20; ++i) {
        on.HighPriority = i == 18;
        zUIFlashOnScreenText_StaticHandleEvent(nullptr, text, kEventTextboxOn, &on);
    }
    zUIFlashOnScreenText_StaticHandleEvent(nullptr, text, kEventTextboxOn, nullptr);
    for (int frame = 0; frame < 4; ++frame) text->Update(0.25f);
    zUIFlashOnScreenText_StaticHandleEvent(nullptr, text, kEventTextboxOff, nullptr);
    zUIFlashOnScreenText_StaticHandleEvent(nullptr, text, 0xD576CA21, nullptr);
}

// A text box made from the first blob is shown, given more segments than it holds, cleared, set,
// hidden twice and reset, its backdrop switched, as its links do.
void RunTextBox(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || h->typeID != ztextbox::kTypeIndex) return;
    struct StringId : Zozu::EventAny {
        BE<uint32_t> id;
    };
    StringId found, none;
    found.id = 0x12345678;
    none.id = 0;
    auto send = [object](unsigned int event, StringId* params) { ztextbox::cb_dispatch(nullptr, object, event, params); };
    send(0x27858BA2, &found);
    send(0x27858BA2, nullptr);
    for (int i = 0; i < 20; ++i) send(0x6575BFCE, i % 2 ? &found : &none);
    send(0x3D2D81AE, nullptr);
    send(0x2E646593, &found);
    send(0x81B9C856, nullptr);
    send(0xAE72E9E5, nullptr);
    send(0xAE72E9E5, nullptr);
    send(0x27858BA2, &none);
    send(0xA8B93047, nullptr);
    send(0x27858BA2, &found);
    send(0x39A97AB8, nullptr);
    ztextbox::register_tags();
}

// An electric point or arc made from the first blob is set up, switched on with a grow-in, stepped,
// given the second blob as an end point, switched off and reset, as a level and its links do.
void RunElectricArcOrPoint(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    if (!object || (h->typeID != Util::RTTID_IndexOfName("ElectricArc") && h->typeID != Util::RTTID_IndexOfName("ElectricPoint"))) return;
    struct Time : Zozu::EventAny {
        BE<float> time;
    } time;
    struct Point : Zozu::EventAny {
        BE<uint32_t> which;
        uint8_t pad[4];
        BE<uint64_t> id;
    } point;
    time.time = 0.25f;
    point.which = 1;
    point.id = 2;
    zInteractionDevice_Setup(object);
    zEntEvent(object, 0x2C9D0683, nullptr);
    zEntEvent(object, 0x000028BB, &time);
    zEntEvent(object, 0x95B2D7F7, &point);
    for (int frame = 0; frame < 4; ++frame) zInteractionDevice_TimeStep(object, 1.0f / 60.0f);
    zEntEvent(object, 0x0894CDD1, &point);
    zEntEvent(object, 0x0014D3DF, &time);
    zInteractionDevice_TimeStep(object, 1.0f / 60.0f);
    zEntEvent(object, 0xA8B93047, nullptr);
    zInteractionDevice_TimeStep(object, 1.0f / 60.0f);
}

// A widget of the widget layer made over the first blob's widget record (with its links when it is
// a controller record) is shown, hidden, selected, given motions and stepped; a motion record as the
// first blob is played on a widget of a built-in record, on the clock and looping, at many times.
class FuzzWidget : public zUI {
public:
    uint64_t GetSortKey() const override { return id; }
    void DoRender() const override {}
};

void RunUIWidgetOrMotion(const World::EntityHandleBase* h) {
    const Domains::BlobRecord record = h->Record();
    if (!record.data) return;
    const bool widgetRecord = h->typeID >= Util::RTTID_IndexOfName("UI_Text") && h->typeID <= Util::RTTID_IndexOfName("ScaleformPlayer");
    const bool motionRecord = h->typeID == Util::RTTID_IndexOfName("UI_Motion");
    if (!(widgetRecord && record.bytes >= sizeof(Zozu::zUI)) && !motionRecord) return;
    Zozu::zUI builtIn{};
    builtIn.flags = zUI::kFlagVisible | zUI::kFlagSelectMotion | zUI::kFlagUnselectMotion;
    builtIn.color = 0xFFFFFFFFu;
    FuzzWidget widget;
    zUI_Init(&widget, widgetRecord ? reinterpret_cast<Zozu::zUI*>(record.data) : &builtIn);
    if (h->typeID == Util::RTTID_IndexOfName("UI_Controller") && record.bytes >= sizeof(Zozu::UI_Controller))
        widget.linkArray = &reinterpret_cast<Zozu::UI_Controller*>(record.data)->EventLinksNew;
    if (motionRecord) {
        const auto* motion = reinterpret_cast<const Zozu::UI_Motion*>(record.data);
        for (bool loop : {false, true}) {
            for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 2.3f, 7.5f, 1000.0f, -1.0f}) {
                widget.DoInitMotion();
                widget.motion = motion;
                widget.motionLoop = loop;
                widget.motionFiredEvent = false;
                widget.motionTime = t;
                widget.ApplyMotion();
            }
        }
        widget.motion = nullptr;
        return;
    }
    Zozu::EventActionLegacy set{};
    set.paramWidgetAssetID = 2;
    const unsigned int events[] = {kEventUIShow, kEventUIHide, kEventUIFocusOnSelect, kEventUIFocusOffUnselect, kEventUIFlipVisibility,
                                   kEventUIFlipVisibility, kEventUIResetMotion, kEventUIBrighten, kEventUIReset};
    for (unsigned int event : events) {
        widget.DoHandleEvent(nullptr, event, nullptr);
        widget.DoUpdate(0.25f);
    }
    for (float loop : {0.0f, 1.0f}) {
        set.param0 = loop;
        widget.DoHandleEvent(nullptr, kEventUISetMotion, &set);
        for (float dt : {1.0f / 60.0f, 0.5f, 3.0f}) widget.DoUpdate(dt);
    }
    set.param1 = 1.0f;
    widget.DoHandleEvent(nullptr, kEventUISetMotion, &set);
    widget.DoHandleEvent(nullptr, kEventUISetMotion, nullptr);
    Math::Matrix43 m;
    widget.GetTransform(m);
    widget.GetX();
    widget.DoReset();
}

// An image or box widget made from the first blob is set up, reset, given its own events (a texture
// chosen by part, the movie its own record names, an attachment to itself at a bone and a
// detachment), brightened, stepped and drawn, and exited, as the UI manager and links do; a model
// widget is stepped, reset and exited.
void RunImageOrBox(const World::EntityHandleBase* h) {
    xBase* object = zSceneFindObject(1);
    const uint32_t type = h->typeID;
    if (!object || (type != kUIImageTypeIndex && type != kUIBoxTypeIndex && type != kUIModelTypeIndex)) return;
    auto* widget = static_cast<zUI*>(object);
    widget->DoSetup();
    widget->DoReset();
    struct Params : Zozu::EventAny {
        unsigned char bytes[24];
    } params{};
    Shared::StoreBE<float>(params.bytes, 4.0f);
    Shared::StoreBE<uint64_t>(params.bytes + 16, kTextureID);
    widget->DoHandleEvent(nullptr, kEventUISetImageTexture, &params);
    Shared::StoreBE<uint64_t>(params.bytes, 1);
    Shared::StoreBE<uint64_t>(params.bytes + 8, 1);
    for (unsigned int event : {kEventPlayMovie, kEventAttachUIImage}) widget->DoHandleEvent(nullptr, event, &params);
    for (unsigned int event : {kEventPlayMovie, kEventAttachUIImage, kEventUISetImageTexture}) widget->DoHandleEvent(nullptr, event, nullptr);
    widget->DoHandleEvent(nullptr, kEventUIBrighten, nullptr);
    for (float dt : {1.0f / 60.0f, 0.5f}) {
        widget->DoUpdate(dt);
        widget->DoRender();
    }
    widget->DoHandleEvent(nullptr, kEventDetachUIImage, nullptr);
    widget->DoHandleEvent(nullptr, kEventUIResetMotion, nullptr);
    widget->DoUpdate(1.0f / 60.0f);
    widget->DoExit();
    Graphics::ClearMovieQueue();
}

// A text or user-string widget made from the first blob is reset, pointed at strings by id and by
// reference (the second blob, when it is one), typed into, shrunk, drawn and exited; a string
// reference as the first blob is read live and as a record.
void RunTextWidgetOrStringReference(const World::EntityHandleBase* h) {
    const uint32_t type = h->typeID;
    if (type == kStringReferenceTypeIndex) {
        zStringReferenceText(1);
        zStringReferenceText(2);
        return;
    }
    xBase* object = zSceneFindObject(1);
    if (!object || (type != kUITextTypeIndex && type != kUIUserStringTypeIndex)) return;
    auto* text = static_cast<zUIText*>(object);
    text->DoSetup();
    text->DoReset();
    Zozu::EventActionLegacy params{};
    params.param0 = 65.0f;
    params.param1 = 300.0f;
    params.paramWidgetAssetID = 2;
    const unsigned int events[] = {kEventSetText, kEventSetTextID, kEventUIAddChar, kEventUIAddChar, kEventUISetMaxChars,
                                   kEventUIAddChar, kEventUIDelChar, kEventUIVisible};
    for (Zozu::EventActionLegacy* p : {&params, static_cast<Zozu::EventActionLegacy*>(nullptr)}) {
        for (unsigned int event : events) {
            text->DoHandleEvent(nullptr, event, p);
            text->DoUpdate(1.0f / 60.0f);
            text->DoRender();
        }
    }
    params.param1 = -3.0f;
    text->DoHandleEvent(nullptr, kEventUISetMaxChars, &params);
    text->clearLayoutCache = true;
    text->DoUpdate(0.5f);
    text->DoRender();
    text->DoExit();
}

// A breakaway platform made from the first blob is set up, sent its events with the second blob's
// bytes (zero-padded to 32) as their parameter record, mounted and stepped through its phases, then
// reset; a hint sphere is set up, asked about points around its region, made to play each level and
// stepped, then restarted and reset.
// A group record as the first blob is made over its record beside the group the blob made, its
// members (the other blobs) resolved, and sent the page events with and without parameters, an
// event it forwards, and enough time for any deactivation to finish.
void RunUIGroup(const World::EntityHandleBase* h) {
    if (h->typeID != kUIGroupTypeIndex) return;
    auto* record = reinterpret_cast<Zozu::UI_Group*>(h->Record().data);
    if (!zUIGroupRecordFits(h, record)) return;
    zUIGroup group;
    group.typeID = kUIGroupTypeIndex;
    if (!zUIGroupInit(&group, record)) return;
    zUIGroupSetup(&group);
    Zozu::EventActionLegacy params{};
    params.param0 = 2.0f;
    params.param1 = -1.0f;
    params.param2 = 3.0f;
    params.param3 = 1.0f;
    params.paramWidgetAssetID = 1;
    const unsigned int events[] = {kEventUIGroupSetTransitions, kEventUIGroupSetNextGroup, kEventUIGroupActivate, kEventUIGroupGotoNextGroup,
                                   kEventUIGroupGotoPreviousGroup, kEventUIGroupDeactivate, kEventUIGroupDeactivated, kEventUIVisible};
    for (Zozu::EventActionLegacy* p : {&params, static_cast<Zozu::EventActionLegacy*>(nullptr)}) {
        for (unsigned int event : events) {
            zUIGroupEventCB(nullptr, &group, event, p);
            zUIGroupUpdate(&group, nullptr, 0.5f);
        }
    }
    for (int i = 0; i < 8; ++i) zUIGroupUpdate(&group, nullptr, 100.0f);
}

// A loading-screen record as the first blob is started for the menu and for a level, stepped over
// long and short frames, and stopped; its widgets are the other blobs.
void RunLoadingScreen(const World::EntityHandleBase* h) {
    const Domains::BlobRecord record = h->Record();
    if (h->typeID != kLoadingScreenTypeIndex || record.bytes < sizeof(Zozu::LoadingScreen)) return;
    auto* asset = reinterpret_cast<Zozu::LoadingScreen*>(record.data);
    for (unsigned int scene : {0u, zSceneIdOf("JU01")}) {
        gNGLoadingScreen.Start(asset, 0, scene);
        for (double seconds : {1.0 / 60, 0.9, 1000.0, 1.0 / 60}) {
            Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(seconds));
            gNGLoadingScreen.Step();
        }
        gNGLoadingScreen.PreStop();
        gNGLoadingScreen.Stop();
        gNGLoadingScreen.Cleanup();
    }
}

void RunSetPiece(const World::EntityHandleBase* h, const Piece* params) {
    xBase* object = zSceneFindObject(1);
    if (!object) return;
    alignas(8) uint8_t block[32] = {};
    if (params && params->size > 0) std::memcpy(block, params->data, params->size < sizeof block ? params->size : sizeof block);
    auto* parameters = reinterpret_cast<Zozu::EventAny*>(block);
    if (h->typeID == Util::RTTID_IndexOfName("BreakawayPlatform")) {
        auto* platform = static_cast<zBreakawayPlatform*>(object);
        platform->Setup();
        for (const char* name : {"Set Speed", "IncreaseSpeed", "Set Update Distance", "Collision Off", "Collision On", "Stop", "Run"})
            platform->HandleEvent(nullptr, xStrHash(name), parameters);
        platform->HandleEvent(nullptr, 0x5CA18840, nullptr);
        platform->HandleEvent(nullptr, xStrHash("Mount"), nullptr);
        for (int f = 0; f < 600; ++f) platform->Update(1.0f / 30.0f);
        platform->HandleEvent(nullptr, kEventReset, nullptr);
        platform->Update(1.0f / 60.0f);
        platform->body.Destroy();
    } else if (zHintSphere* sphere = zHintSphere::Of(object)) {
        sphere->Setup();
        for (float x : {-2.0f, 0.0f, 0.5f, 3.0f}) sphere->inRange({x, x, x});
        const int levels = static_cast<int>(sphere->asset->HintLevel.count.Get());
        for (int level = 0; level <= levels + 1 && level < 8; ++level) {
            for (int player : {-1, 0, 1}) {
                sphere->soundSource.Play(level, player);
                for (int f = 0; f < 4 && sphere->soundSource.Update(1.0f / 60.0f); ++f) {}
                sphere->soundSource.Stop();
            }
        }
        sphere->UpdateParseOne();
        zHintSphere_Update(1.0f / 60.0f);
        sphere->HandleEvent(nullptr, zHintSphere::kEventHintRestart, nullptr);
        sphere->HandleEvent(nullptr, kEventReset, nullptr);
        sphere->soundSource.Unregister();
    }
}

// Making and releasing an entity gives back every reference it took.
void CheckNothingHeld(const World::EntityHandleBase* h) {
    if (h && h->rc.count != 0) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 5 || size > 1 << 16) return 0;
    // The first byte picks the language; each blob's first byte its flags, its second its type's index
    // in the type table; the rest is the blob. Blob k has id k + 1. With bit 1 of the first byte, the
    // first blob's third byte is the index of the type its record's header claims instead.
    const uint16_t language = static_cast<uint16_t>(data[0] & 1 ? 0x409 : 0);
    const bool claims = (data[0] & 2) != 0;
    Piece pieces[kMaxBlobs];
    const int count = FuzzBlobs::Split(data + 1, size - 1, pieces);
    World::EntityManager& mgr = *World::GetEntityManager();
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    for (int k = 0; k < count; ++k) {
        const Piece& p = pieces[k];
        const size_t header = k == 0 && claims ? 3 : 2;
        if (p.size <= header) continue;
        const uint32_t type = p.data[1] % Util::kRTTIDTypeCount;
        Domains::BlobAddArg arg = Arg(type, p.data + header, p.size - header);
        if (!arg.blobHandle) continue;
        if (header == 3) ClaimType(arg.blobHandle, p.size - header, type, p.data[2] % Util::kRTTIDTypeCount);
        arg.blobFlags = p.data[0];
        arg.langID = language;
        handles[k] = Domains::BlobGlob::InsertBlobloid(static_cast<uint64_t>(k + 1), &arg, 0x4, nullptr);
    }
    if (handles[0]) {
        // What the object allocates for the scene goes with a memory level, as a scene's does.
        const int level = xMemPushBase();
        // A lens flare finds its falloff curve among the live entities.
        const bool curveFirst = handles[0]->typeID == zLensFlareSpawnPt::kTypeIndex && handles[1] &&
                                handles[1]->typeID == Util::RTTID_IndexOfName("GradientCurve");
        if (curveFirst) handles[1]->Activate(Util::Referrer{});
        handles[0]->Activate(Util::Referrer{});
        RunDevice(handles[0]);
        RunRumble();
        RunSound(handles[0]);
        RunCurve(handles[0]);
        RunFloatingCollectible(handles[0]);
        RunCollectibleSpawners(handles[0]);
        RunDecal(handles[0]);
        RunEmitVolume(handles[0]);
        RunObjectSystem();
        RunParticleMotion(handles[0]);
        RunSpawnPoint();
        RunParticleSystem();
        RunRibbon();
        RunShrapnel(handles[0]);
        RunProjectileSpawner(handles[0]);
        RunExplosive(handles[0]);
        RunGeyser(handles[0]);
        RunLaserTurret(handles[0]);
        RunSnare(handles[0]);
        RunPlatform(handles[0], count > 1 ? &pieces[1] : nullptr);
        RunSetPiece(handles[0], count > 1 ? &pieces[1] : nullptr);
        RunNPCKinds(handles[0]);
        RunSwarmAndBugSpawner(count > 1 ? &pieces[1] : nullptr);
        RunHazard(handles[0]);
        RunStrings(handles[0]);
        RunFont(handles[0]);
        RunMovie(handles[0]);
        RunTriggerShapes(handles[0]);
        RunEntityTriggerAndPortal(handles[0]);
        RunFunctionGeneratorAndModelList(handles[0]);
        RunFog(handles[0]);
        RunRainControl(handles[0]);
        RunCinematic(handles[0]);
        RunElectricArcOrPoint(handles[0]);
        RunLightOrEffect(handles[0]);
        RunLensFlare(handles[0]);
        RunUIWidgetOrMotion(handles[0]);
        RunImageOrBox(handles[0]);
        RunTextWidgetOrStringReference(handles[0]);
        RunMovieObject(handles[0]);
        RunHud(handles[0]);
        RunOnScreenText(handles[0]);
        RunTextBox(handles[0]);
        RunButtonMasher(handles[0]);
        RunQuestCard(handles[0]);
        RunUIGroup(handles[0]);
        RunLoadingScreen(handles[0]);
        handles[0]->Release(Util::Referrer{});
        if (curveFirst) handles[1]->Release(Util::Referrer{});
        PassMovies();
        // An NPC template is read by the NPC it belongs to, with the combat and counter-pattern
        // records it names among the other blobs.
        const Domains::BlobRecord record = handles[0]->Record();
        if (handles[0]->typeID == Util::RTTID_IndexOfName("NPCTemplate") && record.data && record.bytes >= sizeof(Zozu::NPCTemplate)) {
            zNPCTemplate npcTemplate;
            npcTemplate.Setup(reinterpret_cast<const Zozu::NPCTemplate*>(record.data), nullptr);
        }
        // An action set is read by the NPC whose template names it.
        if (handles[0]->typeID == Util::RTTID_IndexOfName("ActionSet")) zNPCActionSetTypeIDs(1);
        xMemPopBase(level);
    }
    // A text box shown above has left the active list with its object.
    if (ztextbox::head_active) __builtin_trap();
    CheckNothingHeld(mgr.FindHandle(kImageID));
    CheckNothingHeld(mgr.FindHandle(kTextureID));
    for (World::EntityHandleBase* h : handles) {
        if (!h) continue;
        CheckNothingHeld(h);
        h->RemoveEntityFromWorld();
        mgr.RemoveHandle(h);
    }
    Memory::updateFrameAllocator.Reset();
    Domains::dynaMemModule->Update(0);
    return 0;
}
