#pragma once
// The game's INI file "vyrn09.ini": its options, debug switches, start scene, video system and
// languages, applied once at start-up before any scene exists.

#include <cstdint>

struct xIniFile;

/// The television system the game runs for.
enum zVidMode : int { VID_NTSC = 0, VID_PAL = 1 };

/// The boot menu is shown (1) or skipped once (0).
extern int sShowMenuOnBoot;
/// The front-end menu scene and the in-game menu scene.
extern uint32_t SCENE_ID_MNU_START;
extern uint32_t SCENE_ID_MNU_INGAME;
extern zVidMode gVidMode;
extern int FB_DEPTH;
extern int VBLANKS_PER_SEC;
extern float SECS_PER_VBLANK;
/// The demo-disc build switch.
extern int PELDA_DEMO_PARAM;
// Soak testing: the switch, its scene list (ended by an empty entry) and the mashers.
extern bool gSoak;
extern const char* const* soaklevels;
extern bool enableSuperSoaker;
extern bool enableSoakStatisticsMode;
extern bool enableAudioAnnihilator;
extern bool enableMenuMasher;

/// The soak scenes of the BOOT value "audiomasher", ended by an empty entry.
extern const char* const sBuiltInSoakLevels[];

/// Reads the file at `path` and applies its keys; a file that cannot be read leaves every value as
/// it is, with a message.
void zMainReadINI(const char* path);
/// Applies every key of a parsed file in the game's order (what zMainReadINI does with the file).
void zMainApplyINI(xIniFile* ini);
/// Applies the game-setting keys of a parsed file.
void zMainParseINIGlobals(xIniFile* ini);
/// Checks the start scene BOOT named against the disc's domain directory once it is loaded: a scene
/// the directory lacks is reported (its load then finds nothing), and a player's domain is reported
/// and refused: no start scene is named, so nothing loads as the level, as for a missing domain.
void zMainCheckStartScene();
/// The main shutdown's part: gives back the soak list the file made and puts every value the file
/// sets back to its start value, as a new boot finds them.
void zMainReleaseINI();
