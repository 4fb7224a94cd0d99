/*
 * Keeps a fixed set of scene slots, each standing for one asset domain, and answers asset lookups
 * by type or scene from them; it also holds the locale used for domain names and fonts.
 * xSTPreLoadScene claims a slot and starts the load, repeated xSTLoadStep calls build the slot's
 * sorted table once its load set stands by, and xSTUnLoadSceneMany unloads and frees it. Bit i of
 * loadlock alone says whether slot i is in use, so loops over the slots test it first. The locale
 * has to be set before a preload, which reads both the code and the language id.
 */
#include "Engine/Core/x/xST.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUtil.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Domains/Domain.h"
#include "Source/Engine/AssetManager/Loader/DomainDirMgr.h"
#include "Source/Engine/AssetManager/Overseer/Coordinator.h"
#include "Source/Engine/AssetManager/Overseer/LoadSet.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/World/EntityManager.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

st_STRAN_DATA g_xstdata;
unsigned short g_localEnum = Neutral;

// xSTSetLocalizationCode walks the rows in order and stops at the first match of language and
// region. Rows of one language must share their neutral id, because that id is the fallback when
// no region matches. The first row makes the bare code "US" known, with id 0.
constexpr LanguageTableEntry LanguageNamesArray[LanguageArraySize] = {
    {"US", "US", "US", 0, 0, Neutral},
    {"EN", "US", "EN_US", English, 1, EnglishUS},
    {"EN", "AU", "EN_AU", English, 3, EnglishAustralia},
    {"EN", "CA", "EN_CA", English, 4, EnglishCanada},
    {"EN", "UK", "EN_UK", English, 2, EnglishUK},
    {"AR", "AE", "AR_AE", Arabic, 1, ArabicSaudiArabia},
    {"ZH", "HK", "ZH_HK", Chinese, 3, ChineseHongKong},
    {"ZH", "CN", "ZH_CN", Chinese, 2, ChineseChina},
    {"ZH", "SG", "ZH_SG", Chinese, 4, ChineseSingapore},
    {"ZH", "TW", "ZH_TW", Chinese, 1, ChineseTaiwan},
    {"CS", "CZ", "CS_CZ", Czech, 1, CzechRepublic},
    {"DA", "DK", "DA_DK", Danish, 1, DanishDenmark},
    {"NL", "NL", "NL_NL", Dutch, 1, DutchNetherlands},
    {"FI", "FI", "FI_FI", Finnish, 1, FinnishFinland},
    {"FR", "FR", "FR_FR", French, 1, FrenchFrance},
    {"DE", "DE", "DE_DE", German, 1, GermanGermany},
    {"DE", "CH", "DE_CH", German, 2, GermanSwiss},
    {"GR", "GR", "GR_GR", Greek, 1, GreekGreece},
    {"IT", "IT", "IT_IT", Italian, 1, ItalianItaly},
    {"JA", "JP", "JA_JP", Japanese, 1, JapaneseJapan},
    {"KO", "KR", "KO_KR", Korean, 1, KoreanKorea},
    {"NO", "NO", "NO_NO", Norwegian, 2, NorwegianNynorsk},
    {"PL", "PL", "PL_PL", Polish, 1, PolishPoland},
    {"PT", "BZ", "PT_BZ", Portuguese, 1, PortugueseBrazilian},
    {"PT", "PT", "PT_PT", Portuguese, 2, PortuguesePortugal},
    {"SK", "SK", "SK_SK", Slovak, 1, SlovakSlovak},
    {"RU", "RU", "RU_RU", Russian, 1, RussianFederation},
    {"ES", "MX", "ES_MX", Spanish, 2, SpanishMexican},
    {"ES", "ES", "ES_ES", Spanish, 3, SpanishSpain},
    {"SV", "SE", "SV_SE", Swedish, 1, SwedishSweden},
    {"UK", "UA", "UK_UA", Ukrainian, 1, UkrainianUkraine},
};

namespace {

// Every full id is its region above its neutral id.
constexpr bool RowsHoldTheirIds() {
    // A region of 2 over a neutral id of 9 has to give 2 * 0x400 + 9 = 0x809. The check runs at
    // compile time, so a mistyped row stops the build.
    for (const LanguageTableEntry& r : LanguageNamesArray) {
        if (r.languageID != r.regionID * 0x400 + r.primaryLangID) return false;
    }
    return true;
}
static_assert(RowsHoldTheirIds());

constexpr int kKindMask = 3;
// These are bits of the type argument of xSTUnLoadSceneMany, which holds a set of kinds, whereas
// the low two bits of flgHipHop hold a single kind. A type of 5 unloads both.
constexpr int kUnloadKind1 = 0x1;
constexpr int kUnloadKind3 = 0x4;
// The load set keeps each domain name in 128 characters.
constexpr size_t kMaxDomainName = 127;
// Long enough for a code such as "EN_US"; the buffer adds one for the terminator.
constexpr size_t kLocaleCodeMax = 5;

// Counts nested startups, so that only the first one clears the slots and only the last shutdown
// releases them.
int g_straninit = 0;
char g_localCode[kLocaleCodeMax + 1] = "US";

// A loadlock of 5 means that slots 0 and 2 are in use.
bool InUse(int slot) { return (g_xstdata.loadlock >> slot & 1u) != 0; }

// Only forgets the pointers; UnloadSlot unloads the load set before it gets here. A lockid of 0
// does not mean slot 0 is held, as only the loadlock bit tells that.
void ClearSlot(st_STRAN_SCENE& s) {
    s.scnid = 0;
    s.lockid = 0;
    s.loadSet = nullptr;
    s.numAssets = 0;
    s.initialized = false;
    s.assetList = nullptr;
    s.numTypes = 0;
    s.typeList = nullptr;
    s.flgHipHop = 0;
    s.userdata = nullptr;
    s.fnam[0] = '\0';
}

// The slot number comes from the address, so `s` must be an element of hipscn, not a copy.
// Releasing a free slot does nothing.
void ReleaseSlot(st_STRAN_SCENE& s) {
    const int slot = static_cast<int>(&s - g_xstdata.hipscn);
    if (!InUse(slot)) return;
    g_xstdata.loadlock &= ~(1u << slot);
    ClearSlot(s);
}

// The lowest free slot, claimed and cleared; null when every slot is in use.
st_STRAN_SCENE* XST_lock_next() {
    for (int i = 0; i < kSTSlotCount; ++i) {
        if (InUse(i)) continue;
        g_xstdata.loadlock |= 1u << i;
        st_STRAN_SCENE& s = g_xstdata.hipscn[i];
        ClearSlot(s);
        // Set after ClearSlot, which would put it back to 0.
        s.lockid = i;
        return &s;
    }
    return nullptr;
}

// The lowest slot in use holding the scene id with the kind of `kind`'s low two bits, or null.
st_STRAN_SCENE* XST_find_bySID(unsigned int sid, int kind) {
    for (int i = 0; i < kSTSlotCount; ++i) {
        const st_STRAN_SCENE& s = g_xstdata.hipscn[i];
        if (InUse(i) && s.scnid == sid && (s.flgHipHop & kKindMask) == (kind & kKindMask)) return &g_xstdata.hipscn[i];
    }
    return nullptr;
}

bool LetterAscii(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether the first two characters of `text` (shorter text does not match) are `letters`, letter
// case ignored.
bool SameTwo(const char* text, const char* letters) {
    // Only `text` is raised to upper case, so `letters` must be upper case already. Testing
    // text[0] first keeps an empty string from being read past its end.
    return text[0] != '\0' && xCharUpper(text[0]) == letters[0] && text[1] != '\0' && xCharUpper(text[1]) == letters[1];
}

// A locale code goes into domain names only as two letters, optionally '_' and two letters.
bool CodeFitsDomainName(const char* code) {
    // "US" and "en_GB" fit; "E1", "EN-US" and an empty code do not.
    const size_t n = std::strlen(code);
    if (n != 2 && n != 5) return false;
    if (!LetterAscii(code[0]) || !LetterAscii(code[1])) return false;
    return n == 2 || (code[2] == '_' && LetterAscii(code[3]) && LetterAscii(code[4]));
}

// Orders table entries by type index, then asset id (both unsigned).
int sortAssets(const void* a, const void* b) {
    // Compares instead of subtracting, since an unsigned difference would wrap and turn the order
    // round. Both entries need a handle, which holds because the table takes in only ids that have
    // one.
    const World::EntityHandleBase* x = static_cast<const st_STRAN_ASSET*>(a)->Goodie();
    const World::EntityHandleBase* y = static_cast<const st_STRAN_ASSET*>(b)->Goodie();
    if (x->typeID != y->typeID) return x->typeID < y->typeID ? -1 : 1;
    if (x->blobUID != y->blobUID) return x->blobUID < y->blobUID ? -1 : 1;
    return 0;
}

// Returns null when there is no memory, which callers must test. No constructor runs on the
// entries, so each is filled before it is read.
template <typename T>
T* AllocTable(int count) {
    return static_cast<T*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(count) * sizeof(T), 0, eMemMgrTag_Packer));
}

// Builds the slot's table from its load set's first domain, in the current memory level. An id
// without a handle (its blob was replaced and then unloaded with another domain) is left out; a
// table that cannot be had leaves the slot with no assets. Either is reported.
void xSTGenerateTOC(st_STRAN_SCENE* sdata) {
    // Set before anything can return early, so an empty domain or a failed allocation also counts
    // as finished and xSTLoadStep does not wait for it.
    sdata->initialized = true;
    const Domains::Domain* domain = sdata->loadSet->GetDomain(0);
    const int ids = domain ? domain->GetAssetCount() : 0;
    if (ids == 0) return;
    st_STRAN_ASSET* list = AllocTable<st_STRAN_ASSET>(ids);
    if (!list) {
        OSReport("xSTGenerateTOC: no memory for the table of the %d assets of %s; none can be found\n", ids, sdata->fnam);
        return;
    }
    const World::EntityManager* handles = World::GetEntityManager();
    int found = 0;
    for (int i = 0; i < ids; ++i) {
        World::EntityHandleBase* h = handles ? handles->FindHandle(domain->GetAssetIDFromList(i)) : nullptr;
        if (h) list[found++].goodie.Set(h);
    }
    if (found < ids) OSReport("xSTGenerateTOC: %d of the %d asset ids of %s have no handle; left out\n", ids - found, ids, sdata->fnam);
    // Sorting puts the assets of one type side by side, which lets a run be just a start and a
    // count. It also fixes what an index means in xSTFindAssetByScene: a place in this order, not
    // in the domain's list.
    std::qsort(list, static_cast<size_t>(found), sizeof *list, sortAssets);

    // Type index 0 (unregistered types) opens no run: those assets are found by scene only.
    int runs = 0;
    uint32_t last = 0;
    // The first pass only counts the runs to size their table; the loop below fills it. Types 0,
    // 0, 5, 5, 5, 9 give two runs: type 5 from index 2 with count 3, and type 9 from index 5 with
    // count 1.
    for (int i = 0; i < found; ++i) {
        if (list[i].Goodie()->typeID == last) continue;
        last = list[i].Goodie()->typeID;
        ++runs;
    }
    st_STRAN_TYPE* types = runs > 0 ? AllocTable<st_STRAN_TYPE>(runs) : nullptr;
    if (runs > 0 && !types) {
        OSReport("xSTGenerateTOC: no memory for the %d type runs of %s; its assets are found by scene only\n", runs, sdata->fnam);
        runs = 0;
    }
    int run = -1;
    last = 0;
    // Assets of type 0 sort to the front and equal the starting `last`, so they reach the else
    // branch with run still -1 and are skipped.
    for (int i = 0; i < found && types; ++i) {
        const uint32_t type = list[i].Goodie()->typeID;
        if (type != last) {
            types[++run] = {type, i, 1};
            last = type;
        } else if (run >= 0) {
            ++types[run].count;
        }
    }
    sdata->assetList = list;
    sdata->numAssets = found;
    sdata->typeList = types;
    sdata->numTypes = runs;
}

// Refuses a preload whose slot was claimed, with a message.
int Refuse(st_STRAN_SCENE& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text is formatted before the slot is released, because an argument may point at the slot's
// own fnam, which the release empties. The 0 returned is the caller's failure result, so a refusal
// can be returned directly.
int Refuse(st_STRAN_SCENE& s, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OSReport("xSTPreLoadScene: %s\n", text);
    ReleaseSlot(s);
    return 0;
}

// The run of a type index in a slot's table (runs ascend by type index), or null.
const st_STRAN_TYPE* RunOfType(const st_STRAN_SCENE& s, unsigned int type) {
    // The ascending order lets the search stop at the first larger type. A slot whose table is not
    // built yet has no runs and gives null.
    for (int t = 0; t < s.numTypes && s.typeList[t].type <= type; ++t)
        if (s.typeList[t].type == type) return &s.typeList[t];
    return nullptr;
}

// A scene whose domain the directory lacks loads nothing; the load trace names it, in lower case as
// the trace names every domain.
void TraceMissingDomain(const char* name) {
    // The cast to unsigned char is needed because tolower is undefined for negative values. A name
    // too long for the buffer is cut, which affects only the trace.
    if (!Host::TraceOn(Host::Trace::Load)) return;
    char lower[256];
    size_t i = 0;
    for (; name[i] && i + 1 < sizeof lower; ++i) lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    lower[i] = '\0';
    Host::TracePrint(Host::Trace::Load, "domain %s missing", lower);
}

// Unloads first, since releasing the slot forgets the load set. A slot that outlives its preload
// has a load set: the failing paths there release the slot instead.
void UnloadSlot(unsigned int sid, int kind) {
    st_STRAN_SCENE* s = XST_find_bySID(sid, kind);
    if (!s) return;
    s->loadSet->Unload();
    ReleaseSlot(*s);
}

} // namespace

int xSTStartup() {
    if (g_straninit++ == 0) {
        for (st_STRAN_SCENE& s : g_xstdata.hipscn) ClearSlot(s);
        g_xstdata.loadlock = 0;
    }
    return g_straninit;
}

int xSTShutdown() {
    if (--g_straninit == 0 && g_xstdata.loadlock != 0) {
        for (st_STRAN_SCENE& s : g_xstdata.hipscn) ReleaseSlot(s);
    }
    return g_straninit;
}

// Returns once the load has started, not when it is done; xSTLoadStep finds out about that. An
// empty name counts as none, and the name is then built from the scene id. Each failure after the
// claim gives the slot back and returns 0.
int xSTPreLoadScene(unsigned int sid, void* userdata, int flg_hiphop, const char* name) {
    if (name && name[0] == '\0') name = nullptr;
    st_STRAN_SCENE* s = XST_lock_next();
    if (!s) {
        OSReport("xSTPreLoadScene: all %d scene slots are in use; %s not loaded\n", kSTSlotCount, name ? name : xUtil_idtag2string(sid, 0));
        return 0;
    }
    s->scnid = sid;
    s->userdata = userdata;
    s->flgHipHop = flg_hiphop;
    if (!name) {
        // Only the localised kind carries the locale: a scene tag AB01 with code EN_US becomes
        // AB01EN_US.PQ, and other kinds give AB01.PQ. The code is checked only here, because a
        // given name does not use it.
        const bool localised = (flg_hiphop & kKindMask) == kSTKindLocalised;
        if (localised && !CodeFitsDomainName(g_localCode)) {
            return Refuse(*s, "locale code \"%s\" is not two letters with an optional '_' and two letters; scene %s not loaded", g_localCode,
                          xUtil_idtag2string(sid, 0));
        }
        std::snprintf(s->fnam, sizeof s->fnam, "%s%s.PQ", xUtil_idtag2string(sid, 0), localised ? g_localCode : "");
    } else if (std::strlen(name) > kMaxDomainName) {
        // Refused rather than cut, as a shortened name would ask for a different domain.
        return Refuse(*s, "domain name \"%.40s...\" is longer than %zu characters; not loaded", name, kMaxDomainName);
    } else {
        std::snprintf(s->fnam, sizeof s->fnam, "%s", name);
    }

    // Looked up before a load set is made, so a missing pack costs nothing but the slot, which is
    // given back.
    if (!Loader::DomainDirectoryManager()->PackFilePath(s->fnam)) {
        TraceMissingDomain(s->fnam);
        ReleaseSlot(*s);
        return 0;
    }
    Overseer::Coordinator* coordinator = Overseer::GetCoordinator();
    Overseer::LoadSet* set = coordinator ? coordinator->GetNewLoadSet() : nullptr;
    if (!set) return Refuse(*s, "no load set for %s; not loaded", s->fnam);
    s->loadSet = set;
    // The language id is handed over here, so a later change of locale does not reach this load.
    // The domain must be in the set before the load starts.
    set->AddDomain(s->fnam, g_localEnum);
    set->StartLoad();
    return kSTPreloadStarted;
}

// Queues nothing: it answers 1 when a slot holds the scene with that kind, even if its load is
// still running.
int xSTQueueSceneAssets(unsigned int sid, int kind) { return XST_find_bySID(sid, kind) ? 1 : 0; }

// Looks at every slot in use, whichever scene is asked about, and reports done only when none is
// still loading. One busy slot does not end the loop, so others that are ready get their tables in
// the same call. There is no partial progress: the result is 0 or kSTLoadDone.
float xSTLoadStep(unsigned int) {
    float result = kSTLoadDone;
    for (int i = 0; i < kSTSlotCount; ++i) {
        st_STRAN_SCENE& s = g_xstdata.hipscn[i];
        if (!InUse(i) || s.initialized) continue;
        const Overseer::enLSetStat status = s.loadSet->status;
        if (status == Overseer::LSTAT_STANDBY) {
            xSTGenerateTOC(&s);
        } else if (status == Overseer::LSTAT_ERROR) {
            // Waiting would never end: the game goes on without the pack's assets.
            OSReport("xSTLoadStep: the load of %s ended in error; its scene has no assets\n", s.fnam);
            s.initialized = true;
        } else {
            result = 0.0f;
        }
    }
    return result;
}

void xSTDisconnect(unsigned int, int) {}

int xSTSwitchScene(unsigned int, void*) { return 0; }

void xSTUnLoadSceneMany(unsigned int sceneID, int type) {
    if (type & kUnloadKind1) UnloadSlot(sceneID, 1);
    if (type & kUnloadKind3) UnloadSlot(sceneID, kSTKindLocalised);
}

// Gives the range for xSTFindHandleByType: indices from 0 to one below this sum find a handle, as
// long as no slot changes in between. An asset listed in two slots counts twice.
int xSTAssetCountByType(unsigned int type) {
    int sum = 0;
    for (int i = 0; i < kSTSlotCount; ++i) {
        if (!InUse(i)) continue;
        if (const st_STRAN_TYPE* run = RunOfType(g_xstdata.hipscn[i], type)) sum += run->count;
    }
    return sum;
}

World::EntityHandleBase* xSTFindHandleByType(unsigned int type, int index) {
    if (index < 0) return nullptr;
    int base = 0;
    for (int i = 0; i < kSTSlotCount; ++i) {
        if (!InUse(i)) continue;
        const st_STRAN_SCENE& s = g_xstdata.hipscn[i];
        const st_STRAN_TYPE* run = RunOfType(s, type);
        if (!run) continue;
        // Indices run on from slot to slot. If the first slot has 3 assets of the type and the
        // next has 2, index 4 leaves base at 3 and picks entry 1 of the second run.
        const int k = index - base;
        if (k < run->count) return s.assetList[run->start + k].Goodie();
        base += run->count;
    }
    return nullptr;
}

// `size` may be null, and it is left untouched when nothing is found.
void* xSTFindAssetByType(unsigned int type, int index, unsigned int* size) {
    const World::EntityHandleBase* h = xSTFindHandleByType(type, index);
    if (!h) return nullptr;
    if (size) *size = h->Record().bytes;
    return h->Record().data;
}

void* xSTFindAssetByScene(unsigned int sid, int index, unsigned int* size, unsigned int* type, unsigned long long* widgetUID) {
    for (int i = 0; i < kSTSlotCount; ++i) {
        const st_STRAN_SCENE& s = g_xstdata.hipscn[i];
        if (!InUse(i) || s.scnid != sid) continue;
        // The first slot with the scene id decides, whatever its kind; an index outside its table
        // gives null without a look at later slots. The outputs are then left as they were.
        if (index < 0 || index >= s.numAssets) return nullptr;
        const World::EntityHandleBase* h = s.assetList[index].Goodie();
        if (size) *size = h->Record().bytes;
        if (type) *type = h->typeID;
        if (widgetUID) *widgetUID = h->blobUID;
        return h->Record().data;
    }
    return nullptr;
}

// Null is taken as an empty code, and longer text is cut to five characters. "fr_fr" finds the
// full id FrenchFrance, "FR_CA" has no row and falls back to the neutral French, and "XX" gives
// kSTNoLanguage. The text is stored even when no language matches.
void xSTSetLocalizationCode(const char* code) {
    std::snprintf(g_localCode, sizeof g_localCode, "%s", code ? code : "");
    const char* region = nullptr;
    if (std::strlen(g_localCode) > 2) {
        const char* underscore = std::strchr(g_localCode, '_');
        if (underscore) region = underscore + 1;
    }
    const LanguageTableEntry* language = nullptr;
    for (const LanguageTableEntry& row : LanguageNamesArray) {
        if (!SameTwo(g_localCode, row.primaryLanguage)) continue;
        // Kept as the fallback while the search goes on for the region. Which row of the language
        // ends up here makes no difference, since they share one neutral id.
        language = &row;
        if (region && SameTwo(region, row.subLanguageID)) {
            g_localEnum = row.languageID;
            return;
        }
    }
    g_localEnum = language ? static_cast<unsigned short>(language->primaryLangID) : kSTNoLanguage;
}

const char* xSTGetLocalizationCode() { return g_localCode; }

uint16_t xSTGetLocalizationEnum() { return g_localEnum; }

// All three outputs are written without a test, so none may be null. They receive string literals,
// which the caller must not free. Only the full Greek and Japanese ids select special fonts; a
// neutral id takes the last branch.
void xSTGetFontMapping(LanguageID lang, const char** bodyText, const char** displayNumbers, const char** displayText) {
    if (lang == GreekGreece) {
        *bodyText = *displayNumbers = *displayText = "Arial Greek";
    } else if (lang == JapaneseJapan) {
        *bodyText = *displayNumbers = *displayText = "モトヤEXアポロ3KP";
    } else {
        *bodyText = "Interstate-Bold";
        *displayNumbers = *displayText = "Merit Badge";
    }
}

namespace {

// The UI movie layer reads the locale and the UI fonts from here.
void xSTMovieFontMapping(uint16_t language, const char** bodyText, const char** displayNumbers, const char** displayText) {
    // Bridges the plain 16-bit language number of the callback to the LanguageID that
    // xSTGetFontMapping takes.
    xSTGetFontMapping(static_cast<LanguageID>(language), bodyText, displayNumbers, displayText);
}

// The constant exists so that its initialiser registers the callbacks during static
// initialisation, without a call from startup code. Functions are handed over rather than values,
// so the movie layer gets the current locale whenever it asks.
const bool gxSTMovieLocaleRegistered = [] {
    Scaleform::SetLocaleSource({&xSTGetLocalizationCode, &xSTMovieFontMapping});
    return true;
}();

} // namespace
