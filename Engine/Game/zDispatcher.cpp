/*
 * Holds the table of levels read from the INI file and looks levels up by scene id or by index.
 * Parsing sets the count back to 0 and appends rows in file order, so a level's number is its row.
 * Lookups stop at maxLevel, and before parsing they find nothing. ZDSP_doCommand does not use the
 * table; it answers from the game's state and mode.
 */
#include "Engine/Game/zDispatcher.h"

#include "Engine/Core/x/xIni.h"
#include "Engine/Game/zGame.h"
#include "Platform/Console/OS/OS.h"

#include <cstring>

namespace zDispatcherNS {
LevelType levels[kLevelProgressionRows];
int16_t maxLevel = 0;
} // namespace zDispatcherNS

namespace {

using zDispatcherNS::levels;
using zDispatcherNS::maxLevel;

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The scene id of the last four characters, the fourth-last in the top byte; a value shorter than
// four characters counts its missing leading characters as 0.
uint32_t LevelIdOf(const char* value) {
    const size_t length = std::strlen(value);
    uint32_t id = 0;
    // The value "ab01" gives 0x41423031, and the shorter "a1" gives 0x00004131.
    for (size_t i = length < 4 ? 0 : length - 4; i < length; ++i) id = (id << 8) | static_cast<unsigned char>(UpperLetter(value[i]));
    return id;
}

void AddLevel(const char* value) {
    if (maxLevel >= kLevelProgressionRows) {
        OSReport("LevelProgression: \"%s\" left out, the table holds %d levels\n", value, kLevelProgressionRows);
        return;
    }
    LevelType& row = levels[maxLevel];
    const size_t length = std::strlen(value);
    if (length >= kLevelNameBytes) {
        OSReport("LevelProgression: \"%s\" cut to %d characters\n", value, kLevelNameBytes - 1);
    }
    // A value of 70 characters keeps its first 63, which leaves room for the terminator.
    const size_t kept = length < kLevelNameBytes ? length : kLevelNameBytes - 1;
    std::memcpy(row.levelName, value, kept);
    row.levelName[kept] = '\0';
    // The id comes from the whole value, so that the level keeps its number even when cut.
    row.levelID = LevelIdOf(value);
    ++maxLevel;
}

} // namespace

void zDispatcherParseINI(xIniFile* ini) {
    maxLevel = 0;
    int position = 0;
    while (position >= 0) {
        // The loop relies on this call to move position on and to make it negative at the end; a
        // value returned by that last call is still added.
        const char* value = xIniGetString(ini, "LevelProgression", nullptr, position);
        if (value) AddLevel(value);
    }
}

int zDispatcher_GetNumLevels() { return maxLevel; }

int zDispatcher_FindLevelIndex(uint32_t sceneId) {
    for (int i = 0; i < maxLevel; ++i) {
        if (levels[i].levelID == sceneId) return i;
    }
    return -1;
}

const LevelType* zDispatcher_FindLevelStrByIndex(int index) {
    if (maxLevel == 0 || index < 0 || index >= maxLevel) return nullptr;
    return &levels[index];
}

int ZDSP_doCommand(zDispatcherData*, st_ZDISPATCH_CONTEXT* context) {
    // Commands 0, 4 and 6 write through result untested and need a valid pointer; command 1 also
    // takes null, which the dispatcher's event callback passes.
    switch (context->cmd) {
    case 0: *context->result = 0; break;
    case 1:
        if (context->result) *context->result = 0;
        break;
    case 4: *context->result = zGameStateGet(); break;
    case 6: *context->result = zGameModeGet(); break;
    default: break;
    }
    return 1;
}
