#pragma once
// The dispatcher: the level data's handle on the game as a whole. Its callback turns events into
// global commands (game mode and state, pause, saving, controllers, presentation, the party), and
// every change of game mode and state reaches level logic through its links. The module also owns
// the level progression read from the game's INI file, which numbers the levels.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"

#include <cstdint>

struct xIniFile;

/// Rows of the level progression.
constexpr int kLevelProgressionRows = 30;
/// Bytes of a level's scene path, terminator included.
constexpr int kLevelNameBytes = 64;

/// One level of the progression: its scene path as the INI file gives it and the scene id packed
/// from the path's last four characters.
struct LevelType {
    char levelName[kLevelNameBytes];
    uint32_t levelID;
};

namespace zDispatcherNS {
extern LevelType levels[kLevelProgressionRows];
extern int16_t maxLevel; ///< rows filled
} // namespace zDispatcherNS

class zDispatcherData : public World::xOGEntity {
public:
    Zozu::zDispatcherAsset* rawass = nullptr;
    int placeholder = 0;
    xBase* last_checkpoint_hit = nullptr; ///< the object named by the last checkpoint event
};

/// A command of `ZDSP_doCommand`, its result stored through `result` where one is given.
struct st_ZDISPATCH_CONTEXT {
    int cmd;
    int unused[2];
    int* result;
};

/// The dispatcher's event callback.
void ZDSP_elcb_event(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
/// Answers a command: 0 and 1 store 0, 4 the game state, 6 the game mode; others do nothing. Returns 1.
int ZDSP_doCommand(zDispatcherData* dispatcher, st_ZDISPATCH_CONTEXT* context);

/// Reads the level progression: every "LevelProgression" value in file order. Values beyond the
/// table's rows, or too long for a row, are cut to fit, with a report.
void zDispatcherParseINI(xIniFile* ini);
/// Rows filled.
int zDispatcher_GetNumLevels();
/// The first row with that scene id, or -1.
int zDispatcher_FindLevelIndex(uint32_t sceneId);
/// The row at the index, or null outside the rows filled.
const LevelType* zDispatcher_FindLevelStrByIndex(int index);
