/*
 * Runs the game's start-up as a state machine that never blocks. zMainInit calls Step until a
 * state has to wait, then returns false so that the next call resumes from gameInitState. A
 * typical state polls a pack that an earlier state asked for, does the work that depends on it,
 * and names its successor with zMainSetInitState. The two start-up movies follow one pattern: load
 * the pack, play, unload the pack, wait for the unloading, destroy the movie. The memory levels
 * pushed along the way must stay matched to their pops on every route, including the routes that
 * skip a screen.
 */
#include "Engine/Core/x/xDecal.h"
#include "Engine/Game/zMainInit.h"

#include "Engine/Core/Wii/iSystem.h"
#include "Engine/Core/x/AnimDAE.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xGameInterface.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xSubTitles.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xUtil.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/zMainApp.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zMainLanguageScreen.h"
#include "Engine/Game/zMainOGModule.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCNinjaManager.h"
#include "Engine/Game/zPOWManager.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zProjectileManager.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSearchManager.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zVar.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/SC/SC.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Domains/DomainMgr.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/System/StartupConfig.h"
#include "Source/Engine/TRC/HomeMenuModule.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/UI/FontModule.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

// The numeric order of the states is not the order they run in: eLoadingStrap (7) comes before
// eLoadingMnls (1). Compare with the named values, not with less-than.
eGameInitState gameInitState = eInit;
int loopMemBaseIdx = 0;
char gINIPath[256] = {};

namespace {

// The start-up packs: the wrist-strap warning, the language menu, the fonts and the bulk data.
struct StartupPack {
    // The same id serves to load, poll and unload the pack, so the three helpers below must be
    // given the same record.
    uint32_t id;
    const char* path;
};
constexpr StartupPack kWrst{zSceneIdOf("WRST"), "/vyrn/global_scenes/wrst"};
constexpr StartupPack kMnls{zSceneIdOf("MNLS"), "/vyrn/global_scenes/mnls"};
constexpr StartupPack kFont{zSceneIdOf("FONT"), "/vyrn/global_scenes/font"};
constexpr StartupPack kBulk{zSceneIdOf("BULK"), "/vyrn/global_scenes/bulk"};
constexpr int kPackOptions = 1;
constexpr int kUnloadStartupPack = 5;

constexpr int kSerialClientLimit = 80;
constexpr int kModuleListWarnTag = 45;
// 1500 * 1024 bytes, with single instances of up to 8 * 1024 bytes.
constexpr unsigned int kFastHeapBytes = 1536000;
constexpr unsigned int kFastHeapLargestInstance = 8192;
constexpr int kPorts = 4;

// Indexed by the state's value, so the order here must be that of eGameInitState.
const char* const kInitStateNames[] = {
    "eInit",        "eLoadingMnls", "eLanguageSelect", "eLanguageUnload", "eLanguageDone", "eLoadingFont", "eShowingLegalScreen",
    "eLoadingStrap", "eShowingStrapScreen", "eDoneStrap", "eShowingNoHDDSpaceScreen", "eDoneHDDCheck", "eLoadingBulk",
    "eLoadingBoot", "eLoadingPlat", "eLoadingMish", "eLoadingMnui", "eFinishingMovies"};
// Catches a missing or surplus name (17 + 1 = 18 entries), but not two names that were swapped.
static_assert(std::size(kInitStateNames) == eFinishingMovies + 1);

// Stays null when its screen is skipped or its movie could not be made; MovieFinished and
// DestroyMovie both accept that.
zScaleform* strapScaleform = nullptr;
zScaleform* mnlsScaleform = nullptr;

void LoadPack(const StartupPack& pack) { zSceneLoadPackFile(pack.id, kPackOptions, false, pack.path); }
bool PackReady(const StartupPack& pack) { return zSceneLoadPackFileStep(pack.id, kPackOptions); }
// Unloading goes on after this returns, which is why eDoneStrap and eLanguageUnload poll
// IsDomainUnloading before they continue.
void UnloadPack(const StartupPack& pack) { xSTUnLoadSceneMany(pack.id, kUnloadStartupPack); }

// The UI movie object record of a name, or null (a name hashing to 0 finds nothing, and a record of
// another type or too short is none).
const Zozu::zScaleformAsset* FindMovieAsset(const char* name) {
    const uint32_t hash = xStrHash(name);
    if (hash == 0) return nullptr;
    const uint64_t id = xUIDMgrFindUID(hash);
    const World::EntityManager* manager = World::GetEntityManager();
    return id && manager ? static_cast<const Zozu::zScaleformAsset*>(manager->FindRecord(id, kScaleformTypeIndex, sizeof(Zozu::zScaleformAsset)))
                         : nullptr;
}

// A movie object for an asset on the Main heap, set up and started; null when there is no memory.
zScaleform* StartMovie(const Zozu::zScaleformAsset* asset) {
    // The object is built in place in this block, so it must be released through DestroyMovie,
    // which runs the destructor by hand and frees to the same heap.
    void* block = Memory::AllocGlobalHeap(sizeof(zScaleform), Memory::GlobalHeapMain, eMemMgrTag_Scaleform, false);
    if (!block) {
        OSReport("zMainInit: no memory for a start-up movie\n");
        return nullptr;
    }
    auto* movie = new (block) zScaleform();
    zScaleform_Init(movie, asset);
    movie->DoSetup();
    Scaleform::SFWrap_LoadTextures();
    movie->Play();
    // Set only when a movie really starts; MovieFinished sets it back to PAUSE_NORMAL.
    zUISetPauseType(PAUSE_MAINMENU);
    return movie;
}

// Takes the pointer by reference to clear the caller's variable, so a second call does nothing.
void DestroyMovie(zScaleform*& movie) {
    if (!movie) return;
    movie->~zScaleform();
    Memory::FreeGlobalHeap(movie, Memory::GlobalHeapMain);
    movie = nullptr;
}

// One frame of a start-up movie; true once it has stopped and been left.
bool MovieFinished(zScaleform* movie) {
    zPlayerInputPadMgr::zPlayerInputUpdate();
    // A null movie counts as finished at once, so a failed StartMovie does not hold up the
    // start-up.
    if (movie) {
        movie->DoUpdate(0.0f);
        if (!movie->IsStopped()) return false;
        // Reached once per movie, because the calling state moves on as soon as this function
        // returns true.
        movie->DoExit();
    }
    zUISetPauseType(PAUSE_NORMAL);
    return true;
}

bool LanguageListed(const char* code) {
    for (int i = 0; i < gLanguageCount && i < kMaxLanguages; ++i)
        if (std::strcmp(gLanguages[i], code) == 0) return true;
    return false;
}

// The language by the console language and the game's list; false when the language menu must ask.
bool ChooseLanguage() {
    // With at most one language, or with the boot menu skipped, there is nothing to ask and the
    // default applies.
    if (gLanguageCount <= 1 || !globals.showMenuOnBoot) {
        xSTSetLocalizationCode(gDefaultLanguage);
        return true;
    }
    // A listed code that the console table cannot yield could never be picked from the console's
    // setting, so the player has to choose. A list holding PT_PT, for example, brings up the menu.
    if (!AllOurLanguagesAreSupported()) return false;
    // With EN_UK and FR_FR listed, a console set to FR_FR gets FR_FR, while one set to KO_KR gets
    // the default.
    xSTSetLocalizationCode(LanguageListed(gConsoleLanguage) ? gConsoleLanguage : gDefaultLanguage);
    return true;
}

void FindConsoleLanguage() {
    // The region flag must be settled before this runs: console language 1 becomes EN_US with it
    // and EN_UK without. A number that is not in the table leaves gConsoleLanguage as it was.
    const uint8_t language = SCGetLanguage();
    for (const ConsoleLanguageEntry& row : gConsoleLanguageTable) {
        if (row.consoleLanguage != language) continue;
        // Source and destination are both kLanguageCodeBytes long, so the copy fits.
        std::strcpy(gConsoleLanguage, isNorthAmericanRegion ? row.codeNorthAmerica : row.code);
        return;
    }
}

void ReadIniFile() {
    // gGameRoot, when set, takes precedence over the configured content root.
    const char* root = gGameRoot ? gGameRoot : System::config->io.mediaIO.contentRoot;
    // snprintf returns the length the full path needs, without the terminator. At most 255 fits in
    // the 256 bytes; 256 or more means the text was cut.
    const int n = std::snprintf(gINIPath, sizeof gINIPath, "%s%c%s", root, System::config->io.mediaIO.pathDelim, "vyrn09.ini");
    // A path that does not fit is not cut to another file's name.
    if (n < 0 || static_cast<size_t>(n) >= sizeof gINIPath) {
        OSReport("zMainInit: the INI file's path under %s is too long; the game keeps its built-in settings\n", root);
        // Clears the cut text that snprintf left behind, so an empty gINIPath means that no file
        // was read.
        gINIPath[0] = '\0';
        return;
    }
    zMainReadINI(gINIPath);
}

// The one-time initialisation; false when the start-up waits from here.
bool InitOnce() {
    zMainInitGlobals();
    zCheatInit();
    TRC::trcModule->RegisterGameInterface(&g_gameInterface);

    xrand_RandomInit();
    iSystemInit(4);
    var_init();
    // Must come before the language choice, because the file supplies the game's languages.
    ReadIniFile();
    xUtilStartup();
    xSerialStartup(kSerialClientLimit, g_xser_sizeinfo);
    xSTStartup();

    const auto tag = static_cast<eMemMgrTag>(kModuleListWarnTag);
    // The three module lists are set up before the first module is registered below.
    XOrdInit(&g_modlist, kModuleListCapacity, tag, 0);
    XOrdInit(&g_modlistUpdateSort, kModuleListCapacity, tag, 0);
    XOrdInit(&g_modlistRenderSort, kModuleListCapacity, tag, 0);
    zModuleMgr_RegisterModule(&gNPCManager, static_cast<int>(zSceneIdOf("NPCM")), "NPC Manager", MODULE_PRIORITY_NORMAL,
                              MODULE_PRIORITY_NORMAL);
    zProjectileManager_Startup();
    zAchievementsMgr_Startup();
    zPOWManager_Startup();
    zModuleMgr_RegisterModule(&gNPCNinjaManager, static_cast<int>(zSceneIdOf("NNMG")), "NPC Ninja Manager", MODULE_PRIORITY_NORMAL,
                              MODULE_PRIORITY_NORMAL);
    zSearchManager_Startup();

    World::xOGModel::WiiFastHeapInit(kFastHeapBytes, 0, kFastHeapLargestInstance);
    // The model code reaches name lookup, animation and decals through these pointers, so they are
    // set before the first pack is requested.
    World::xOGModel::findUIDByName = [](const char* name) { return xUIDMgrFindUID(xStrHash(name)); };
    xAnimBlobEval = &AnimDAE::EvalForFile;
    World::xOGModel::bindAnimation = [](World::xOGModel* model) { xAnimPlayBindModel(model->Anim, model); };
    World::xOGModel::releaseAnimations = &xModelReleaseAnimations;
    World::xOGModel::releaseDecals = &xDecal::release_model;

    zPlayerInputPadMgr::StartUp();
    zPlayerInputPadMgr::zPlayerInputUpdate();
    for (int port = 0; port < kPorts; ++port) {
        // Only ports with a pad present are made active, but every port is mapped to the player of
        // the same number, present or not.
        if (xTRCPadGetPadStatePort(port) == TRC_PadStatePresent) xTRCPadSetStatePadPort(port, TRC_PadActive);
        xTRCPadSetPortPlayerMap(port, port);
    }
    // Pushed ahead of the showMenuOnBoot test, so that the pop in eDoneStrap has its match whether
    // or not the strap screen is shown.
    xMemPushBase();
    xMemPushBase();

    FindConsoleLanguage();
    // The wrist-strap warning shows in the console's language; the game's language is chosen once it
    // has been shown.
    xSTSetLocalizationCode(gConsoleLanguage);

    // Skips the strap screen by entering eDoneStrap directly; strapScaleform is still null there,
    // so destroying it does nothing.
    if (!globals.showMenuOnBoot) {
        zMainSetInitState(eDoneStrap);
        return false;
    }
    LoadPack(kWrst);
    zMainSetInitState(eLoadingStrap);
    return true;
}

// The states that wait for packs and movies. Each returns false to wait; true to go on at once.
bool Step() {
    // The full route is eInit, eLoadingStrap, eShowingStrapScreen, eDoneStrap, then eLoadingMnls,
    // eLanguageSelect and eLanguageUnload if the player must choose, then eLanguageDone,
    // eLoadingFont, eLoadingBulk, eLoadingMish, eLoadingMnui and eFinishingMovies.
    switch (gameInitState) {
    case eInit: return InitOnce();
    case eLoadingStrap: {
        if (!PackReady(kWrst)) return false;
        const Zozu::zScaleformAsset* asset = FindMovieAsset("WristStrap_reference");
        // Without the movie's record the screen is skipped, but the pack was loaded and still has
        // to be unloaded.
        if (!asset) {
            UnloadPack(kWrst);
            zMainSetInitState(eDoneStrap);
            return false;
        }
        strapScaleform = StartMovie(asset);
        zMainSetInitState(eShowingStrapScreen);
        return true;
    }
    case eShowingStrapScreen:
        if (!MovieFinished(strapScaleform)) return false;
        UnloadPack(kWrst);
        zMainSetInitState(eDoneStrap);
        return true;
    case eDoneStrap:
        // The movie object outlives its pack: it is destroyed only when no domain is unloading any
        // more, and the memory level is popped after that.
        if (Domains::IsDomainUnloading()) return false;
        DestroyMovie(strapScaleform);
        xMemPopBase(-1);
        if (!ChooseLanguage()) {
            // This level exists only on the language menu's route and is popped in
            // eLanguageUnload, so eLanguageDone starts at the same depth either way.
            xMemPushBase();
            LoadPack(kMnls);
            zMainSetInitState(eLoadingMnls);
            return false;
        }
        zMainSetInitState(eLanguageDone);
        return false;
    case eLoadingMnls: {
        if (!PackReady(kMnls)) return false;
        if (const Zozu::zScaleformAsset* asset = FindMovieAsset("mnls_reference")) {
            mnlsScaleform = StartMovie(asset);
            zMainSetInitState(eLanguageSelect);
            return false;
        }
        // With no menu to ask the player, the default language is taken. Going on through
        // eLanguageUnload keeps the memory level pushed in eDoneStrap matched.
        xSTSetLocalizationCode(gDefaultLanguage);
        UnloadPack(kMnls);
        zMainSetInitState(eLanguageUnload);
        return false;
    }
    case eLanguageSelect:
        if (!MovieFinished(mnlsScaleform)) return false;
        UnloadPack(kMnls);
        zMainSetInitState(eLanguageUnload);
        return true;
    case eLanguageUnload:
        if (Domains::IsDomainUnloading()) return false;
        DestroyMovie(mnlsScaleform);
        xMemPopBase(-1);
        zMainSetInitState(eLanguageDone);
        return true;
    case eLanguageDone:
        // Both language routes meet here, so the fonts are requested only once the language step
        // is over.
        LoadPack(kFont);
        zMainSetInitState(eLoadingFont);
        return true;
    case eLoadingFont:
        if (!PackReady(kFont)) return false;
        zSceneStartLoadingScreen(0, 0);
        HomeMenu::HomeMenuModule::SetDisabledIconCB(DisplayHBMDisallowedIcon);
        UI::FontModule::prototypeID = xUIDMgrFindUID(xStrHash("ProgrammaticUIImmediateModel_reference"));
        xSubTitlesInit();
        zCameraTweakGlobal_Init();
        zCombatSystemInit();
        // This level and those pushed in the later states are not popped by the start-up; they
        // stay beneath the scenes.
        xMemPushBase();
        LoadPack(kBulk);
        zMainSetInitState(eLoadingBulk);
        return true;
    case eLoadingBulk:
        if (!PackReady(kBulk)) return false;
        zMainSetInitState(eLoadingMish);
        return true;
    case eLoadingBoot:
    // These states have no work of their own and pass straight on.
    case eLoadingPlat: zMainSetInitState(eLoadingMish); return true;
    case eLoadingMish:
        xMemPushBase();
        zMainSetInitState(eLoadingMnui);
        return true;
    case eLoadingMnui:
        // Must run before sceneStartID and sceneStart are read, since it can refuse the start
        // scene.
        zMainCheckStartScene();
        gameSceneID = globals.sceneStartID;
        zMainCopyScenePath(gameScene, globals.sceneStart);
        xMemPushBase();
        xTRCInitMessages();
        // The new-scene pair starts out equal to the current pair, so it is filled after it.
        newGameSceneID = gameSceneID;
        zMainCopyScenePath(newGameScene, gameScene);
        // Has to be the last push of the start-up, so that the recorded index is the level scenes
        // load above.
        loopMemBaseIdx = xMemPushBase();
        zMainSetInitState(eFinishingMovies);
        return true;
    default: return false;
    }
}

} // namespace

const char* zMainInitStateName(eGameInitState state) {
    // The range test keeps an unknown value from indexing past the table.
    return state >= eInit && state <= eFinishingMovies ? kInitStateNames[state] : "?";
}

void zMainSetInitState(eGameInitState state) {
    // Step and InitOnce change the state only through here, so each transition appears in the
    // trace.
    gameInitState = state;
    Host::TracePrint(Host::Trace::State, "state init %s", zMainInitStateName(state));
}

void zMainInitGlobals() {
    // Fields not listed here, such as showMenuOnBoot and the start scene, keep their values.
    globals.sceneFirst = 1;
    globals.fmvPlaying = false;
    globals.gameTimer = 0;
    globals.lastGameTick = 0;
    globals.curCheckPointUID = 0;
    globals.maxLevelUnlocked = 0;
    globals.needAutoSave = false;
    globals.loadSavedCheckpoint = false;
    globals.timingGame = false;
    globals.timeGameAfterPortal = false;
    globals.resettingSave = false;
    globals.unpauseFromSystem = false;
    globals.subGameType = 0;
    globals.autoSaveSlot = 0;
    globals.autoSaveRequestor = nullptr;
}

bool zMainInit() {
    // Step has no case for these three screens, so the start-up holds until another state is set.
    if (gameInitState == eShowingLegalScreen || gameInitState == eShowingNoHDDSpaceScreen || gameInitState == eDoneHDDCheck) return false;
    // One call may pass several states: once the bulk pack is ready, the same call runs
    // eLoadingBulk, eLoadingMish and eLoadingMnui and ends in eFinishingMovies.
    while (gameInitState != eFinishingMovies)
        if (!Step()) return false;
    // After the last state the loop is skipped, and further calls only ask whether a movie is
    // still showing.
    return !Graphics::HasMovie();
}
