#pragma once
// What the movie's command and ExternalInterface calls share: the call name's sub-type and command
// name, the integer reading of command text and the game actions several commands take.

#include <cstdint>

class xBase;
class zScaleform;

/// The sub-types of the call names.
constexpr uint32_t kMovieSubTypeMenu = 0x4D454E55;
constexpr uint32_t kMovieSubTypeCtrl = 0x4354524C;
constexpr uint32_t kMovieSubTypeGame = 0x47414D45;
constexpr uint32_t kMovieSubTypeProf = 0x50524F46;
constexpr uint32_t kMovieSubTypeMply = 0x4D504C59;
constexpr uint32_t kMovieSubTypeSysm = 0x5359534D;
constexpr uint32_t kMovieSubTypeSyst = 0x53595354;
constexpr uint32_t kMovieSubTypeSave = 0x53415645;
constexpr uint32_t kMovieSubTypeSnds = 0x534E4453;
constexpr uint32_t kMovieSubTypeGlob = 0x474C4F42;
constexpr uint32_t kMovieSubTypeScen = 0x5343454E;
constexpr uint32_t kMovieSubTypeColl = 0x434F4C4C;

/// The four characters before a command name and the separator after them.
constexpr int kMovieCallPrefixBytes = 5;

/// A call name split into its sub-type (the first four characters, big-endian) and its command
/// name (from the sixth); `name` is null for a call name too short to hold one.
struct MovieCallName {
    uint32_t subType = 0;
    const char* name = nullptr;
};
MovieCallName zScaleformSplitCallName(const char* callName);

/// Command text read as a decimal integer: text that is not a number reads as 0, numbers beyond the
/// integer range stop at its ends.
int zScaleformParseInt(const char* text);

/// The sub-type lists of the command call; a name none of them holds does nothing.
void zScaleformMenuCommand(zScaleform* movie, const char* name, const char* params);
void zScaleformCtrlCommand(zScaleform* movie, const char* name, const char* params);
void zScaleformGameCommand(zScaleform* movie, const char* name, const char* params);
void zScaleformMplyCommand(zScaleform* movie, const char* name, const char* params);
void zScaleformSaveCommand(zScaleform* movie, const char* name, const char* params);
void zScaleformSndsCommand(zScaleform* movie, const char* name, const char* params);
void zScaleformSystemCommand(uint32_t subType, const char* name, const char* params);

/// Sends an event to the movie's dispatcher (nothing without one).
void zScaleformTellDispatcher(zScaleform* movie, unsigned int event, void* params);
/// The UI movie object a reference name resolves to, or null.
/// The scene object of an id when it is a UI movie object, else null.
zScaleform* zScaleformFromId(uint64_t id);
zScaleform* zScaleformFind(const char* referenceName);
/// A counter event with a 16-bit 1, forced, from the movie to the object named; nothing without it.
void zScaleformSendCount(zScaleform* movie, const char* referenceName, unsigned int event);
