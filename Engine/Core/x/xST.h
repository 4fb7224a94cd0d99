#pragma once
// The scene asset service: the game's door to the asset loader. A scene id (four characters, the
// first in the top byte) or an explicit domain name becomes a domain load in one of 32 slots; once
// a slot's load set stands by, its assets are tabled by type so that the game can count and find
// assets of a type across the loaded scenes, or walk one scene's. The service also keeps the locale
// code with its language id, and names the UI fonts of a language. Main thread only.

#include "Engine/Core/x/LanguageID.h"
#include "Source/Shared/Pointer32.h"

#include <cstdint>

namespace Overseer {
class LoadSet;
}
namespace World {
class EntityHandleBase;
}

/// Packs that can be loaded at once.
constexpr int kSTSlotCount = 32;
/// What xSTPreLoadScene returns when it has started the load.
constexpr int kSTPreloadStarted = 0x000A000F;
/// What xSTLoadStep returns once every slot has its table (callers test for at least 1.0).
constexpr float kSTLoadDone = 1.00001f;
/// The kind of a localised pack, whose built domain name carries the locale code.
constexpr int kSTKindLocalised = 3;
/// The language id of a locale code that matches no language.
constexpr uint16_t kSTNoLanguage = 0xFFFF;

/// One asset of a slot's table: its entity handle. The table keeps the console's 4 bytes per asset
/// (the handle is a 32-bit engine address), so it takes the same room of the Main heap.
struct st_STRAN_ASSET {
    World::EntityHandleBase* Goodie() const { return goodie.Get(); }

    Pointer32<World::EntityHandleBase> goodie;
};
static_assert(sizeof(st_STRAN_ASSET) == 4);

/// A run of one type index in a slot's sorted table.
struct st_STRAN_TYPE {
    uint32_t type;
    int start;
    int count;
};

/// One loaded pack.
struct st_STRAN_SCENE {
    uint32_t scnid;
    int lockid; ///< the slot's index, the bit it owns in loadlock
    Overseer::LoadSet* loadSet;
    int numAssets;
    bool initialized; ///< the asset table has been built
    st_STRAN_ASSET* assetList; ///< numAssets entries, by type index then asset id
    int numTypes;
    st_STRAN_TYPE* typeList; ///< one entry per run of a type index in assetList, ascending
    int flgHipHop;           ///< the caller's kind flags; the low two bits are the kind
    void* userdata;          ///< kept for the caller
    char fnam[256];          ///< the domain name of the load
};

/// The service's slots and their in-use mask (bit i: slot i).
struct st_STRAN_DATA {
    st_STRAN_SCENE hipscn[kSTSlotCount];
    uint32_t loadlock;
};

/// One language of the locale table.
struct LanguageTableEntry {
    const char* primaryLanguage; ///< two letters
    const char* subLanguageID;   ///< two letters
    const char* language;        ///< the full code
    short primaryLangID;         ///< the language's neutral id
    short regionID;
    LanguageID languageID; ///< regionID × 0x400 + primaryLangID
};

/// Rows of LanguageNamesArray.
constexpr int LanguageArraySize = 31;
/// The locale table, in the order codes are matched.
extern const LanguageTableEntry LanguageNamesArray[LanguageArraySize];

extern st_STRAN_DATA g_xstdata;
/// The current language id (`LanguageID`; Neutral at start, kSTNoLanguage when the last locale
/// code matched none).
extern unsigned short g_localEnum;

/// Counts a start; the first clears every slot. Returns the new count.
int xSTStartup();
/// Counts a stop; the last releases every slot in use (their loads are left as they are). Returns
/// the new count.
int xSTShutdown();

/// Claims a slot and starts loading the domain `name`, or, when it is null or empty, the domain
/// built from the scene id (with the locale code for kind 3) and ".PQ". Returns kSTPreloadStarted,
/// or 0 with the slot released: no such domain in the directory (only the load trace names it), or (with a message) no
/// free slot, no load set, a name too long or a locale code unfit for a domain name.
int xSTPreLoadScene(unsigned int sid, void* userdata, int flg_hiphop, const char* name);
/// 1 when a slot in use holds the scene id with that kind (low two bits), else 0.
int xSTQueueSceneAssets(unsigned int sid, int kind);
/// Builds the tables of the slots whose loads stand by; kSTLoadDone once every slot in use has its
/// table, else 0.0. A load set that ended in error is reported and its slot tabled empty.
float xSTLoadStep(unsigned int unused);
/// Ends a pack's load step; the loaded domain stays until the scene is unloaded.
void xSTDisconnect(unsigned int sid, int kind);
/// Makes a loaded scene current; nothing to do here. Returns 0.
int xSTSwitchScene(unsigned int sid, void* userdata);
/// Unloads and releases the slot of the scene id of kind 1 (bit 0 of `type`) and of kind 3 (bit 2).
void xSTUnLoadSceneMany(unsigned int sceneID, int type);

/// Assets of a type index over the slots in use.
int xSTAssetCountByType(unsigned int type);
/// The handle of the index-th asset of a type index, counted over the slots in slot order and
/// within a slot by ascending asset id; null past the end.
World::EntityHandleBase* xSTFindHandleByType(unsigned int type, int index);
/// The blob data of that asset, or null; its size into `size` (may be null) when found.
void* xSTFindAssetByType(unsigned int type, int index, unsigned int* size);
/// The blob data of entry `index` of the table of the lowest slot holding the scene id, or null;
/// when found, its size, type index and asset id into the outputs that are not null.
void* xSTFindAssetByScene(unsigned int sid, int index, unsigned int* size, unsigned int* type, unsigned long long* widgetUID);

/// Keeps the locale code (at most five characters) and derives the language id from it.
void xSTSetLocalizationCode(const char* code);
/// The current locale code ("US" at start).
const char* xSTGetLocalizationCode();
/// The current language id.
uint16_t xSTGetLocalizationEnum();
/// The three UI fonts of a language.
void xSTGetFontMapping(LanguageID lang, const char** bodyText, const char** displayNumbers, const char** displayText);
