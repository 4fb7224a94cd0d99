/*
 * Reads the game's INI file into globals and the settings variables defined here. zMainReadINI
 * loads the text, parses it and passes it to zMainApplyINI, which applies the boot scene, game
 * keys, languages and global settings in turn. A file that cannot be read or parsed leaves the
 * current values alone. zMainCheckStartScene is a separate step that tests the start scene against
 * the player domains and the disc. zMainReleaseINI gives back the soak list and resets the
 * settings, so a key added to the reading usually needs a matching reset there.
 */
#include "Engine/Game/zMainINI.h"

#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xIni.h"
#include "Engine/Core/x/xRegion.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainLanguageScreen.h"
#include "Engine/Game/zPlayerResources.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneDependency.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Loader/DomainDirMgr.h"
#include "Source/Engine/IO/File.h"
#include "Source/Engine/IO/Pad/PadNative.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RecordCheck.h"

#include <cctype>
#include <cmath>
#include <cstring>

int sShowMenuOnBoot = 1;
// Starting values only: zMainParseINIGlobals replaces both menu ids from the keys MNUS and MNUI,
// and zMainReleaseINI puts these back.
uint32_t SCENE_ID_MNU_START = zSceneIdOf("MNUS");
uint32_t SCENE_ID_MNU_INGAME = zSceneIdOf("MNUI");
zVidMode gVidMode = VID_NTSC;
int FB_DEPTH = 24;
int VBLANKS_PER_SEC = 60;
float SECS_PER_VBLANK = 1.0f / 60.0f;
int PELDA_DEMO_PARAM = 0;
bool gSoak = false;
const char* const* soaklevels = nullptr;
bool enableSuperSoaker = false;
bool enableSoakStatisticsMode = false;
bool enableAudioAnnihilator = false;
bool enableMenuMasher = false;

// Ends with an empty string, as the lists of MakeSoakList do, so users of soaklevels can walk
// either kind in the same way.
const char* const sBuiltInSoakLevels[] = {"ju01", "ju02", "jua3", "ju04", "rg01", "rg02", "dg01", "pf01", "cva3", "ska0", "ska1", ""};

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr const char* kSoakSeparators = " ,";
constexpr const char* kBootSeparators = " .";
constexpr int kJapanese = 0x11;
constexpr int kKorean = 0x12;
constexpr unsigned long kTransferAlign = 32;
constexpr unsigned long kSmallestAlignedBlock = 49;

/// Copies a value into a target of `size` bytes, cutting it (with a message) when it does not fit.
void CopyValue(char* target, int size, const char* value, const char* key) {
    // The value must not be null and size must be at least 1. With a size of 8, seven characters
    // fit; an eight-character value is reported and loses its last one. The target ends up
    // terminated in both cases.
    const size_t length = std::strlen(value);
    if (length >= static_cast<size_t>(size)) {
        OSReport("vyrn09.ini: the value of %s is longer than %d characters; it is cut\n", key, size - 1);
    }
    std::strncpy(target, value, static_cast<size_t>(size) - 1);
    target[size - 1] = '\0';
}

bool Flag(xIniFile* ini, const char* key, int def) { return xIniGetInt(ini, key, def) != 0; }

/// A four-character key: character 0 in the top byte, characters 1 to 3 sign-extended and combined
/// below it; missing characters count as 0.
uint32_t FourCharacterId(const char* value) {
    // "MNUS" gives 0x4D4E5553. Plain ASCII is not touched by the sign extension, but a character
    // of 0x80 or more in places 1 to 3 sets every bit above its own: a last character of 0xE9
    // gives 0xFFFFFFE9 whatever stands before it.
    char c[4] = {};
    for (int i = 0; i < 4 && value[i]; ++i) c[i] = value[i];
    return (static_cast<uint32_t>(static_cast<unsigned char>(c[0])) << 24) | (static_cast<uint32_t>(static_cast<signed char>(c[1])) << 16) |
           (static_cast<uint32_t>(static_cast<signed char>(c[2])) << 8) | static_cast<uint32_t>(static_cast<signed char>(c[3]));
}

/// A new list of the tokens of `text` (lower-cased), ended by an empty entry, in one Main-heap block
/// tagged Debug; null when no memory can be had.
char** MakeSoakList(const char* text, const char* separators, int maxEntries) {
    int count = xStrTokCount(text, separators, nullptr);
    if (count > maxEntries) count = maxEntries;
    const size_t table = static_cast<size_t>(count + 1) * sizeof(char*);
    // The pointer table comes first and the text behind it, so one free releases both. Tokens are
    // at least one separator apart, so with their terminators they need no more than the text's
    // length plus 1; the last byte is for the empty end entry. "ju01, ju02" has 10 characters and
    // reserves 12 bytes, of which 11 are used.
    const size_t bytes = table + std::strlen(text) + 1 + 1;
    auto* block = static_cast<char*>(Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, eMemMgrTag_Debug, false));
    if (!block) return nullptr;
    auto** list = reinterpret_cast<char**>(block);
    char* out = block + table;
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        while (*p && std::strchr(separators, *p)) ++p;
        list[i] = out;
        while (*p && !std::strchr(separators, *p)) *out++ = static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
        *out++ = '\0';
    }
    *out = '\0';
    // The end entry points at an empty string and is not null, so a reader must test the first
    // character and not the pointer.
    list[count] = out;
    return list;
}

// The soak list made from the file, given back when the file is read again.
char** gOwnSoakList = nullptr;

void SetSoakList(char** list) {
    // Only a list made by MakeSoakList may be passed in, since it is freed here on the next call.
    // Null drops the current list and leaves soaklevels null. Pointers taken from the old list are
    // invalid afterwards.
    if (gOwnSoakList) Memory::FreeGlobalHeap(gOwnSoakList, Memory::GlobalHeapMain);
    gOwnSoakList = list;
    soaklevels = list;
}

void SetStartScene(const char* path) {
    CopyValue(globals.sceneStart, sizeof globals.sceneStart, path, "BOOT");
    // The id is worked out from the stored copy, so a path that was cut still agrees with its id.
    globals.sceneStartID = zScenePathToID(globals.sceneStart);
}

void ApplyBoot(xIniFile* ini) {
    const char* boot = xIniGetString(ini, "BOOT", nullptr);
    if (!boot) {
        // The game would start without a word on why it loads no scene.
        if (globals.sceneStart[0]) OSReport("vyrn09.ini: no BOOT key: the start scene stays %s\n", globals.sceneStart);
        else OSReport("vyrn09.ini: no BOOT key: no start scene is named\n");
        return;
    }
    if (xStricmp(boot, "audiomasher") == 0) {
        enableAudioAnnihilator = true;
        gSoak = true;
        // Frees an earlier list first. The built-in list is then assigned to soaklevels directly,
        // so that gOwnSoakList never holds it and the heap is never asked to free static data.
        SetSoakList(nullptr);
        soaklevels = sBuiltInSoakLevels;
        CopyValue(globals.sceneStart, sizeof globals.sceneStart, soaklevels[0], "BOOT");
        return;
    }
    if (xStricmp(boot, "soak") == 0) {
        gSoak = true;
        // A missing SoakLevels key gives an empty text, and so a list that holds just its end
        // entry.
        SetSoakList(MakeSoakList(xIniGetString(ini, "SoakLevels", ""), kSoakSeparators, 1 << 16));
        IO::PadNative::SetAutoSleepTime(0);
    } else {
        // One entry is enough here, and the dot as separator drops a file extension: "JU01.HIP"
        // becomes "ju01".
        SetSoakList(MakeSoakList(boot, kBootSeparators, 1));
    }
    // Without an entry the start scene stays as it is.
    if (soaklevels && soaklevels[0][0]) SetStartScene(soaklevels[0]);
}

bool IsPlayerDomain(uint32_t sceneId) {
    for (int type = 0; type < kPlayerTypeCount; ++type)
        if (zPlayerResourcesTagOfType(static_cast<uint32_t>(type)) == sceneId) return true;
    return false;
}

void ApplyGameKeys(xIniFile* ini) {
    globals.dumpCinematics = xIniGetInt(ini, "dumpCinematics", 0);
    CopyValue(globals.dumpCinematicsFilePrefix, sizeof globals.dumpCinematicsFilePrefix,
              xIniGetString(ini, "dumpCinematicsFilePrefix", "cinematic_dump"), "dumpCinematicsFilePrefix");
    // The fraction is dropped, not rounded: 29.97 becomes 29.
    globals.dumpCinematicsFrameRate = std::trunc(xIniGetFloat(ini, "dumpCinematicsFrameRate", 30.0f));
    static const char* const kProfKeys[kProfFuncCount] = {"ProfFuncTriangle", "ProfFuncSquare", "ProfFuncLeft",
                                                          "ProfFuncRight",    "ProfFuncUp",     "ProfFuncDown"};
    for (int i = 0; i < kProfFuncCount; ++i) CopyValue(globals.profFunc[i], kProfFuncBytes, xIniGetString(ini, kProfKeys[i], ""), kProfKeys[i]);
    globals.NoMusic = Flag(ini, "NoMusic", 0);
    globals.NoSoundFX = Flag(ini, "NoSoundFX", 0);
    globals.enableWireFrameDebugger = Flag(ini, "enableWireFrameDebugger", 0);
    globals.enableWireFrameDebuggerConvexShapes = Flag(ini, "enableWireFrameDebuggerConvexShapes", 0);
    globals.wireFrameDebuggerDrawDistance = xIniGetFloat(ini, "wireFrameDebuggerDrawDistance", 15.0f);
    globals.NoCutscenes = Flag(ini, "NoCutscenes", 0);
    globals.NoPadCheck = Flag(ini, "NoPadCheck", 0);
    globals.skippableCutscenes = Flag(ini, "SkippableCutscenes", 0);
    globals.wiiPerformanceWarnings = Flag(ini, "WiiPerformanceWarnings", 0);
    enableSuperSoaker = Flag(ini, "SuperSoaker", 0);
    enableSoakStatisticsMode = Flag(ini, "SoakStatisticsMode", 0);
    enableAudioAnnihilator = Flag(ini, "AudioMasher", 0);
    enableMenuMasher = Flag(ini, "MenuMasher", 0);
    // Unlike the keys around it, a missing Watermark leaves the present text in place.
    if (const char* watermark = xIniGetString(ini, "Watermark", nullptr))
        CopyValue(globals.watermark, sizeof globals.watermark, watermark, "Watermark");
    // Only the low eight bits are kept, so 255 is the largest useful value; 300 would be stored as
    // 44.
    globals.watermarkAlpha = static_cast<uint8_t>(xIniGetInt(ini, "WatermarkAlpha", 48));
    globals.watermarkSize = xIniGetFloat(ini, "WatermarkSize", 40.0f);

    const char* region = xIniGetString(ini, "DefaultRegion", "");
    CopyValue(gDefaultLanguage, kLanguageCodeBytes, region, "DefaultRegion");
    xRegionSetDiscLanguage(gDefaultLanguage);
    // The comparison is exact, including case: "en_us" does not count as North American.
    isNorthAmericanRegion = std::strcmp(gDefaultLanguage, "EN_US") == 0 || std::strcmp(gDefaultLanguage, "EN_CA") == 0 ||
                            std::strcmp(gDefaultLanguage, "FR_CA") == 0 || std::strcmp(gDefaultLanguage, "ES_MX") == 0;
    isEuropeRegion = IsEuropeRegion(gDefaultLanguage);
}

void ApplyLanguages(xIniFile* ini) {
    int index = 0;
    while (index >= 0) {
        // The call itself moves index on to the next LanguageSetting line; nothing else in the
        // loop changes it. That is why the continue below still makes progress. A negative index
        // or a null code ends the loop.
        const char* code = xIniGetString(ini, "LanguageSetting", nullptr, index);
        if (index < 0 || !code) break;
        if (gLanguageCount >= kMaxLanguages) {
            OSReport("vyrn09.ini: more than %d LanguageSetting lines; '%s' is left out\n", kMaxLanguages, code);
            continue;
        }
        // New codes go behind those already held. The count is not reset here but in
        // zMainReleaseINI.
        char* target = gLanguages[gLanguageCount++];
        CopyValue(target, kLanguageCodeBytes, code, "LanguageSetting");
        xRegionSetDiscLanguage(target);
    }
}

} // namespace

void zMainParseINIGlobals(xIniFile* ini) {
    zGlobalSettings& s = globals.settings;
    // The key is the opposite of the setting: any nonzero NoDamage turns TakeDamage off.
    s.TakeDamage = xIniGetInt(ini, "NoDamage", 0) == 0 ? 1 : 0;
    s.DamageInvincibility = xIniGetFloat(ini, "g.DamageInvincibility", 0.7f);
    constexpr float kDefaultGravity = 30.0f;
    s.Gravity = xIniGetFloat(ini, "g.Gravity", kDefaultGravity);
    // A gravity that is not a finite number is replaced by the default, so it cannot reach the
    // code that uses the setting.
    if (!Util::RecordFinite("vyrn09.ini", 0, "g.Gravity", {s.Gravity})) s.Gravity = kDefaultGravity;
    // The file gives degrees and the setting holds radians: the default of 99 is stored as about
    // 1.728.
    s.CameraFOV = xIniGetFloat(ini, "g.CameraFOV", 99.0f) * kDegreesToRadians;
    s.DisableScaleformRenderingInMasterDuringCinematics =
        static_cast<uint8_t>(xIniGetInt(ini, "DisableScaleformRenderingInMasterDuringCinematics", 0));
    s.ShowTimecodeDuringCinematics = static_cast<uint8_t>(xIniGetInt(ini, "ShowTimecodeDuringCinematics", 0));
    globals.noMovies = xIniGetInt(ini, "NoMovies", 0);
    s.option_vibration[0] = xIniGetInt(ini, "option_vibration_p1", 0);
    s.option_subtitles = xIniGetInt(ini, "OptionSubtitles", 0);
    PELDA_DEMO_PARAM = xIniGetInt(ini, "PELDADemo", 0);
    SCENE_ID_MNU_INGAME = FourCharacterId(xIniGetString(ini, "MNUI", "MNUI"));
    SCENE_ID_MNU_START = FourCharacterId(xIniGetString(ini, "MNUS", "MNUS"));
    // Only the exact text "PAL" selects 50 blanks per second; anything else, or no key, means 60.
    // SECS_PER_VBLANK is derived below from the chosen rate, 0.02 for PAL, so it has to come after
    // this choice.
    if (std::strcmp(xIniGetString(ini, "VideoSystem", ""), "PAL") == 0) {
        gVidMode = VID_PAL;
        VBLANKS_PER_SEC = 50;
    } else {
        gVidMode = VID_NTSC;
        VBLANKS_PER_SEC = 60;
    }
    FB_DEPTH = 24;
    SECS_PER_VBLANK = 1.0f / static_cast<float>(VBLANKS_PER_SEC);

    // The mask keeps the low ten bits, which hold the language without its regional part: 0x411
    // becomes 0x11, Japanese.
    const int language = xSTGetLocalizationEnum() & 0x3FF;
    xtextbox::japanese_word_breaking = language == kJapanese;
    // Must stay after OptionSubtitles has been read, because it overrides that key for these two
    // languages.
    if (language == kJapanese || language == kKorean) s.option_subtitles = 1;
    zPlayerResourcesParseScenePlayerMapping(ini);

    sShowMenuOnBoot = xIniGetInt(ini, "ShowMenuOnBoot", 1);
    // Keeps what the file asked for. The boot menu sets sShowMenuOnBoot back to 1 once it has
    // skipped the menu, but does not touch this copy.
    globals.showMenuOnBoot = sShowMenuOnBoot != 0;
    globals.skipAsserts = Flag(ini, "SkipAsserts", 0);
    globals.demoType = xIniGetInt(ini, "DemoType", 0);
    globals.bAllowMasterCheats = Flag(ini, "AllowMasterCheats", 0);
    globals.FlashWIP = Flag(ini, "FlashWIP", 0);
    s.AttractModeDuringGameplay = static_cast<uint8_t>(xIniGetInt(ini, "AttractModeDuringGameplay", 0));
}

void zMainApplyINI(xIniFile* ini) {
    ApplyBoot(ini);
    ApplyGameKeys(ini);
    ApplyLanguages(ini);
    zMainParseINIGlobals(ini);
    zDispatcherParseINI(ini);
    globals.realVine = Flag(ini, "RealVine", 0);
    globals.enableFriendlyFly = Flag(ini, "EnableFriendlyFly", 0);
    globals.enableHUD = Flag(ini, "EnableHUD", 0);
    zSceneDependency::ParseSceneDependencies(ini);
}

void zMainCheckStartScene() {
    if (!globals.sceneStart[0]) return;
    // A player's domain is refused by clearing both path and id, which leaves no start scene. A
    // path the disc does not know is only reported further down and stays set. The domain
    // directory manager must exist by then, since it is used without a test.
    if (IsPlayerDomain(globals.sceneStartID)) {
        // Reported before the path is cleared, because the message prints it.
        Util::ReportDamagedField("vyrn09.ini", 0, "BOOT", "%s is a player's domain, not a level; refused", globals.sceneStart);
        globals.sceneStart[0] = '\0';
        globals.sceneStartID = 0;
        return;
    }
    if (!Loader::DomainDirectoryManager()->PackFilePath(globals.sceneStart))
        Util::ReportDamagedField("vyrn09.ini", 0, "BOOT", "%s names no domain of the disc", globals.sceneStart);
}

void zMainReadINI(const char* path) {
    IO::File file;
    IO::FileError err;
    if (!file.Open(path, IO::File::OPEN_READ | IO::File::OPEN_PLAIN, err)) {
        file.Close(err);
        OSReport("zMainReadINI: cannot open %s; the game keeps its built-in settings\n", path);
        return;
    }
    const long long length = file.stream->Size(err);
    // The disc reads whole transfer blocks, so the buffer holds the rounded-up read and a terminator.
    const long long readSize = file.stream->ReadSize(err);
    char* text = nullptr;
    // The size must fit the int that Read takes. A negative length, or a read size below the
    // length, leaves text null and so ends in the message below.
    if (length >= 0 && readSize >= length && readSize < 0x7FFFFFFF) {
        // Small blocks come from pools that do not keep the alignment a transfer needs.
        const unsigned long bytes = static_cast<unsigned long>(readSize) + 1 > kSmallestAlignedBlock
                                        ? static_cast<unsigned long>(readSize) + 1
                                        : kSmallestAlignedBlock;
        text = static_cast<char*>(Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, kTransferAlign, eMemMgrTag_System, false));
    }
    // Getting more than length bytes is normal, as the rest is padding of the last block; getting
    // fewer counts as a failed read.
    if (!text || file.stream->Read(text, static_cast<int>(readSize), err) < length) {
        OSReport("zMainReadINI: cannot read %s; the game keeps its built-in settings\n", path);
    } else {
        // Placed at the real length, not at the read size, so the padding is cut off from the
        // text.
        text[length] = '\0';
        if (xIniFile* ini = xIniParse(text, static_cast<int>(length))) {
            // The parsed file and the text are both released below, so a string that is kept has
            // to be a copy, as CopyValue and MakeSoakList make.
            zMainApplyINI(ini);
            xIniDestroy(ini);
        } else {
            OSReport("zMainReadINI: no memory to parse %s; the game keeps its built-in settings\n", path);
        }
    }
    // Reached by failed reads too, so the buffer is given back and the file closed on either path.
    if (text) Memory::FreeGlobalHeap(text, Memory::GlobalHeapMain);
    file.Close(err);
}

void zMainReleaseINI() {
    // Has to go through SetSoakList, which frees the list made from the file and clears both
    // pointers to it.
    SetSoakList(nullptr);
    gSoak = enableSuperSoaker = enableSoakStatisticsMode = enableAudioAnnihilator = enableMenuMasher = false;
    sShowMenuOnBoot = 1;
    SCENE_ID_MNU_START = zSceneIdOf("MNUS");
    SCENE_ID_MNU_INGAME = zSceneIdOf("MNUI");
    gVidMode = VID_NTSC;
    FB_DEPTH = 24;
    VBLANKS_PER_SEC = 60;
    SECS_PER_VBLANK = 1.0f / 60.0f;
    PELDA_DEMO_PARAM = 0;
    xtextbox::japanese_word_breaking = false;
    gDefaultLanguage[0] = '\0';
    isNorthAmericanRegion = isEuropeRegion = false;
    std::memset(gLanguages, 0, sizeof gLanguages);
    gLanguageCount = 0;
    gDiscConfig = 0; // the disc's languages the read added

    // These are the values from before a read, not the defaults used for missing keys:
    // watermarkAlpha goes to 0 here, while a file without WatermarkAlpha gives 48.
    zGlobals& g = globals;
    g.settings = zGlobalSettings{};
    g.sceneStart[0] = '\0';
    g.sceneStartID = 0;
    g.showMenuOnBoot = false;
    g.dumpCinematics = 0;
    g.dumpCinematicsFilePrefix[0] = '\0';
    g.dumpCinematicsFrameRate = 0.0f;
    std::memset(g.profFunc, 0, sizeof g.profFunc);
    g.NoMusic = g.NoSoundFX = g.enableWireFrameDebugger = g.enableWireFrameDebuggerConvexShapes = false;
    g.wireFrameDebuggerDrawDistance = 0.0f;
    g.NoCutscenes = g.NoPadCheck = g.skippableCutscenes = g.wiiPerformanceWarnings = false;
    g.watermark[0] = '\0';
    g.watermarkAlpha = 0;
    g.watermarkSize = 0.0f;
    g.realVine = g.enableFriendlyFly = g.enableHUD = false;
    g.noMovies = 0;
    g.skipAsserts = g.bAllowMasterCheats = g.FlashWIP = false;
    g.demoType = 0;
}
