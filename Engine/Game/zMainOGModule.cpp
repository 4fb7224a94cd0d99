/*
 * Ties the game to the engine's module events. Startup builds the primary scene, the main view and
 * the projected-shadow view on the Main heap, RenderStartup creates the screen target, and
 * FirstUpdate attaches them and adds the views to the scene. From then on Update runs the game
 * application and StepEnd the model updaters. The globals here are shared by those handlers, which
 * rely on the engine calling them in that order. The Home Menu's disallowed icon is also shown
 * from here.
 */
#include "Engine/Game/zMainOGModule.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zNPCEntity_ModelUpdater.h"
#include "Engine/Game/zScaleform.h"
#include "Source/Engine/World/EntityManager.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/Video/CinematicModule.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Engine/World/xOGModel.h"

#include <new>

namespace ZevaroDE {

Graphics::SceneData TheScene;
Graphics::MaterialDepotSpace TheCameraSpace;
Graphics::ScreenRenderTargetWii TheScreenTarget;
Graphics::ScreenView MainScreenView;
Graphics::ProjectShadowView* TheProjectShadowView = nullptr;
Graphics::ProjectShadowView::Bucket* TheProjectShadowBucketList = nullptr;
float MonitorAspectRatio = 4.0f / 3.0f;

namespace {

// The primary scene's dimensions, and the shadow view's.
constexpr int kSceneViews = 8;
constexpr int kSceneRenderables = 6144;
constexpr int kSceneLights = 32;
constexpr int kShadowSize = 256;
constexpr int kShadowTiles = 2;
constexpr int kShadowChannels = 3;
constexpr int kMainViewRenderOrder = 100;

Graphics::Scene gPrimaryScene;

// Sets both flags by hand and then calls RenderAttach directly on the node.
void Attach(Graphics::Node& node) {
    node.updateThread = true;
    node.attached = true;
    node.RenderAttach();
}

} // namespace

using namespace System;

zMainOGModule::zMainOGModule() {
    // Names the seven events this class handles, all in stage 2.
    events.stage[2] = kEventStartup | kEventShutdown | kEventStepEnd | kEventFirstUpdate | kEventUpdate | kEventRenderStartup |
                      kEventRenderShutdown;
}

const RelativePriority* zMainOGModule::GetPriority(int& count) const {
    // Static because the table must outlive the call. It is refilled each time, so the module
    // pointers are read when asked for and not during static construction.
    static RelativePriority r[2];
    // Together the two rows place the game's update after the TRC module's and before the
    // cinematic module's.
    r[0] = {PRIORITY_AFTER, TRC::trcModule, kEventUpdate};
    r[1] = {PRIORITY_BEFORE, Video::cinematicModule, kEventUpdate};
    return RelationTable(r, count);
}

void zMainOGModule::Startup(int) {
    const int size = Graphics::Scene::GetCreateSize(kSceneViews, kSceneRenderables, kSceneLights);
    void* block = Memory::AllocGlobalHeap(static_cast<unsigned long>(size), Memory::GlobalHeapMain, eMemMgrTag_zMainOGMod, false);
    TheScene.scene = &gPrimaryScene;
    // Kept so that Shutdown can free the buffer, which the scene works in until it is destroyed.
    TheScene.sceneBuffer = block;
    TheScene.sceneBufferSize = size;
    if (!gPrimaryScene.Create(block, size, kSceneViews, kSceneRenderables, kSceneLights))
        OSReport("zMainOGModule: no memory for the primary scene (%d bytes)\n", size);
    World::WorldPrivate::primaryScene = &gPrimaryScene;
    TheCameraSpace.scene = &gPrimaryScene;
    TheCameraSpace.target = &TheScreenTarget;
    TheCameraSpace.spaceFilter = 1;
    MainScreenView.Create();
    MainScreenView.hackRenderOrder = kMainViewRenderOrder;
    MainScreenView.AddSpace(&TheCameraSpace);
    zViewportInit(&MainScreenView);
    // Set last, once the view has its camera space and its viewports.
    MainScreenView.ready = true;

    TheProjectShadowBucketList = static_cast<Graphics::ProjectShadowView::Bucket*>(Memory::AllocGlobalHeap(
        sizeof(Graphics::ProjectShadowView::Bucket) * kShadowBuckets, Memory::GlobalHeapMain, eMemMgrTag_Shadow, false));
    void* view = Memory::AllocGlobalHeap(sizeof(Graphics::ProjectShadowView), Memory::GlobalHeapMain, eMemMgrTag_Shadow, false);
    // On failure TheProjectShadowView stays null. FirstUpdate and Shutdown test for that, and the
    // game runs without projected shadows.
    if (!TheProjectShadowBucketList || !view) {
        OSReport("zMainOGModule: no memory for the projected-shadow view\n");
        if (view) Memory::FreeGlobalHeap(view, Memory::GlobalHeapMain);
        return;
    }
    // Each channel takes 2 * 2 = 4 neighbouring buckets: channel 0 has 0 to 3, channel 1 has 4 to
    // 7 and channel 2 has 8 to 11. Changing the tiles or channels means checking kShadowBuckets,
    // which sizes the block.
    const int perChannel = kShadowTiles * kShadowTiles;
    for (int channel = 0; channel < kShadowChannels; ++channel) {
        Graphics::ProjectShadowView::Bucket* first = &TheProjectShadowBucketList[channel * perChannel];
        // The block is raw heap memory, so each bucket is constructed before TileBuckets works on
        // it.
        for (int i = 0; i < perChannel; ++i) new (&first[i]) Graphics::ProjectShadowView::Bucket();
        Graphics::ProjectShadowView::TileBuckets(first, kShadowTiles, kShadowSize, channel);
    }
    TheProjectShadowView = new (view) Graphics::ProjectShadowView();
    TheProjectShadowView->Create(&gPrimaryScene, kShadowSize, TheProjectShadowBucketList, kShadowBuckets);
    for (int viewport = 0; viewport < kViewportCount; ++viewport) zViewportAdd3DShadowCaster(TheProjectShadowView, viewport);
}

void zMainOGModule::Shutdown(int) {
    // The shadow view was created on the primary scene, so it goes first; the scene's buffer is
    // freed only after the scene itself is destroyed.
    if (TheProjectShadowView) TheProjectShadowView->Destroy();
    gPrimaryScene.Destroy();
    if (TheScene.sceneBuffer) Memory::FreeGlobalHeap(TheScene.sceneBuffer, Memory::GlobalHeapMain);
    TheScene.sceneBuffer = nullptr;
    zMainReleaseINI(); // the next start of the game reads the file afresh
    zMainAppShutdown();
}

void zMainOGModule::RenderStartup(int) {
    // The target and the aspect ratio are set up only while the game is in eMainInit; a render
    // start in any other state leaves both alone.
    if (gameState != eMainInit) return;
    const int width = Graphics::Display::GetScreenWidth();
    const int height = Graphics::Display::GetScreenHeight();
    // The casts avoid integer division: 640 by 480 gives about 1.33 rather than 1.
    MonitorAspectRatio = static_cast<float>(width) / static_cast<float>(height);
    TheScreenTarget.Create(width, height);
    Attach(TheScreenTarget);
}

void zMainOGModule::RenderShutdown(int) { TheScreenTarget.Destroy(); }

void zMainOGModule::FirstUpdate(int) {
    // Each view is attached before it is added to the scene, and the main view's camera space and
    // viewports are attached before the view itself.
    gPrimaryScene.AttachAll();
    Attach(TheCameraSpace);
    zViewportAttach();
    Attach(MainScreenView);
    gPrimaryScene.AddView(&MainScreenView);
    if (TheProjectShadowView) {
        Attach(*TheProjectShadowView);
        gPrimaryScene.AddView(TheProjectShadowView);
    }
}

void zMainOGModule::StepEnd(int) {
    World::g_modelUpdateDefault.DoUpdate();
    g_npcEntityModelUpdater.DoUpdate();
}

void zMainOGModule::Update(int) { UpdateGameApp(); }

} // namespace ZevaroDE

ZevaroDE::zMainOGModule mainOGMod;

namespace {
// Objects in one source file are constructed in the order they are defined, so mainOGMod must stay
// above this registrator, which takes its address.
System::ModuleRegistrator gZevaroDERegistrator(&mainOGMod, "ZevaroDEModule");

zScaleform hbmDisallowedIcon;
bool gHbmIconReady = false;
} // namespace

namespace Graphics {
ScreenView* HackGetScreenView() { return &ZevaroDE::MainScreenView; }
float HackGetMonitorAspectRatio() { return ZevaroDE::MonitorAspectRatio; }
} // namespace Graphics

void DisplayHBMDisallowedIcon() {
    // The icon is set up on first use, since its record can be found only once it is loaded. If
    // the record is missing, nothing is shown and the next call looks again.
    if (!gHbmIconReady) {
        const uint64_t id = xUIDMgrFindUID(xStrHash("HBM_Disallowed_reference"));
        const World::EntityManager* manager = World::GetEntityManager();
        const auto* asset = id && manager ? static_cast<const Zozu::zScaleformAsset*>(
                                                manager->FindRecord(id, kScaleformTypeIndex, sizeof(Zozu::zScaleformAsset)))
                                          : nullptr;
        if (!asset) return;
        zScaleform_Init(&hbmDisallowedIcon, asset);
        hbmDisallowedIcon.DoSetup();
        gHbmIconReady = true;
    }
    // A request made while the icon is still playing is ignored, so repeated calls do not restart
    // it.
    if (hbmDisallowedIcon.moviePlaying) return;
    Scaleform::SFWrap_LoadTextures();
    hbmDisallowedIcon.Play();
}
