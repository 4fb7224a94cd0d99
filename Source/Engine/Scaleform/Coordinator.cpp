/*
 * Sets up and tears down the one object that holds the UI movies' state: the kit's loader, opener,
 * font maps, glyph cache and allocator. GetCoord builds it on first use, and registering the first
 * movie adds the renderer through CreateRenderer. The lookups walk the pool lists that
 * registration and play fill, while GetNextMovie hands out views through a single shared cursor.
 * Until a movie has been registered, the firstMovie flag keeps the view lookups empty. The locale
 * source has to be set before the first GetCoord call, because the constructor reads the font
 * names.
 */
#include "Source/Engine/Scaleform/Coordinator.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/UIMovie/GFxLoader.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/AssetManager/Memory/MemHandle.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Scaleform/FileOpener.h"
#include "Source/Engine/Scaleform/GRendererWii.h"
#include "Source/Engine/Scaleform/ViewNode.h"

#include <cstring>
#include <new>

namespace Scaleform {

namespace {

// The languages of the six font maps, in map order.
// (neutral, Korean, Arabic of Saudi Arabia, Russian, Japanese, Greek)
constexpr uint16_t kFontMapLanguages[Coordinator::kFontMapCount] = {0, 0x412, 0x401, 0x419, 0x411, 0x408};
// Each code sits at the index of its language in kFontMapLanguages, so both tables must keep the
// same order: FontMapIndexOf returns this index and InstantiateMovie uses it on pFontMap.
constexpr const char* kFontMapCodes[Coordinator::kFontMapCount] = {"", "KO", "AR", "RU", "JA", "GR"};
// The movie font names each map maps, in the order xSTGetFontMapping answers them.
constexpr const char* kMovieFontNames[3] = {"$font_bodyText", "$font_displayNumbers", "$font_displayText"};
constexpr unsigned kCoordinatorRenderFlags = 0x131;

LocaleSource gLocaleSource = {nullptr, nullptr};

} // namespace

// The code is asked for again on every CurrentLocalizationCode call, but the fonts are read once,
// in the Coordinator constructor, so a source set after that no longer changes the font maps.
void SetLocaleSource(const LocaleSource& source) { gLocaleSource = source; }

const char* CurrentLocalizationCode() {
    const char* code = gLocaleSource.code ? gLocaleSource.code() : nullptr;
    return code ? code : "";
}

// Two characters decide and case matters: "KOR" matches "KO" and gives 1, while "ko" or "FR" falls
// through to 0. The loop starts at 1 because map 0 is the fallback, not a match.
int FontMapIndexOf(const char* langCode) {
    if (!langCode) return 0;
    for (int i = 1; i < Coordinator::kFontMapCount; ++i) {
        if (std::strncmp(langCode, kFontMapCodes[i], 2) == 0) return i;
    }
    return 0;
}

Coordinator& Coordinator::GetCoord() {
    // Made once and never taken down: the movies and the kit objects it holds live for the whole run,
    // past the heaps' own end at exit.
    alignas(Coordinator) static unsigned char storage[sizeof(Coordinator)];
    static Coordinator* coordinator = new (storage) Coordinator;
    return *coordinator;
}

Coordinator::Coordinator() {
    // With cursor and tail both at the end, GetNextMovie answers null until a rewind.
    viewIterRend = pMovieViews.End();
    viewTail = pMovieViews.End();
    mBlockAllocator.SetHeap(Memory::GlobalHeapMain, eMemMgrTag_Scaleform);
    mBlockAllocator.Create();
    LockHeap();
    // The kit allocator is swapped in before the first kit object is made, so that the kit
    // allocates through it; the old one is kept for the destructor to put back.
    previousAllocator = GMemory::GetAllocator();
    GMemory::SetAllocator(&mBlockAllocator);
    mLoader = new GFxLoader;
    pFileOpener = new FileOpener;
    if (mLoader && pFileOpener) {
        mLoader->SetFileOpener(pFileOpener);
        mLoader->SetFontLib(nullptr);
    }
    // One 1024 x 512 texture of glyphs at most 48 texels high, 2 apart; glyphs drawn at no more
    // than their own size come from it.
    fontCacheConfig.TextureWidth = 1024;
    fontCacheConfig.TextureHeight = 512;
    fontCacheConfig.MaxNumTextures = 1;
    fontCacheConfig.MaxSlotHeight = 48;
    fontCacheConfig.SlotPadding = 2;
    if (GFxFontCacheManager* fontCache = mLoader ? mLoader->GetFontCacheManager() : nullptr) {
        fontCache->SetTextureConfig(fontCacheConfig);
        fontCache->EnableDynamicCache(true);
        fontCache->SetMaxRasterScale(1.0f);
    }
    for (int i = 0; i < kFontMapCount; ++i) {
        pFontMap[i] = new GFxFontMap;
        if (!pFontMap[i]) continue;
        const char* fonts[3] = {};
        // Without a source, or for a font the source leaves null, the movie font name stays
        // unmapped.
        if (gLocaleSource.fontMapping) gLocaleSource.fontMapping(kFontMapLanguages[i], &fonts[0], &fonts[1], &fonts[2]);
        for (int f = 0; f < 3; ++f) {
            if (fonts[f]) pFontMap[i]->MapFont(kMovieFontNames[f], fonts[f], GFxFontMap::MFF_BoldItalic, 1.0f);
        }
    }
    UnlockHeap();
}

// Goes from users to what they use: the views, then the definitions they were made from, then the
// loader, and after it the font maps, opener and render config. The previous allocator returns
// once these kit objects have been let go.
Coordinator::~Coordinator() {
    LockHeap();
    while (!pMovieViews.Empty()) {
        ViewNode* view = Util::PoolList<ViewNode*>::Value(pMovieViews.First());
        ReleaseMovieView(view);
        view->~ViewNode();
        Memory::FreeGlobalHeap(view, Memory::GlobalHeapMain);
        pMovieViews.PopFront();
    }
    while (!pMovieDefs.Empty()) {
        MovieNode* movie = Util::PoolList<MovieNode*>::Value(pMovieDefs.First());
        if (movie->data) movie->data->Release();
        Memory::FreeGlobalHeap(movie, Memory::GlobalHeapMain);
        pMovieDefs.PopFront();
    }
    while (!pTextures.Empty()) {
        Memory::FreeGlobalHeap(Util::PoolList<TextureNode*>::Value(pTextures.First()), Memory::GlobalHeapMain);
        pTextures.PopFront();
    }
    FreeUnloaded(updULMovies, numUpdULMovies);
    FreeUnloaded(rendULMovies, numRendULMovies);
    delete mLoader;
    for (GFxFontMap*& map : pFontMap) {
        if (map) map->Release();
        map = nullptr;
    }
    if (pFileOpener) pFileOpener->Release();
    if (pRenderConfig) pRenderConfig->Release();
    if (GMemory::GetAllocator() == &mBlockAllocator) GMemory::SetAllocator(previousAllocator);
    // The lock lives inside mBlockAllocator, so it has to be let go before Destroy.
    UnlockHeap();
    mBlockAllocator.Destroy();
}

GRenderer* Coordinator::GetRenderer() const { return pRenderer; }

// GraphicsPlayMovie hands these to a movie view as it makes it, so a view that is already playing
// is not given the new ones.
void Coordinator::SetHandlers(GFxFSCommandHandler* fs, GFxExternalInterface* ei) {
    fsHandler = fs;
    eiHandler = ei;
}

void Coordinator::SetTranslator(GFxTranslator* translator) {
    if (mLoader) mLoader->SetTranslator(translator);
}

void Coordinator::SetImageCreator(GFxImageCreator* creator) {
    if (mLoader) mLoader->SetImageCreator(creator);
}

void Coordinator::SetTexturesLoaded(bool loaded, bool) { texturesLoaded = loaded; }

// LoadMovie calls this for the first movie. The glyph cache got its texture sizes in the
// constructor, and its textures are made here because they need a renderer; without one, the
// render config and the glyph textures are both left out.
void Coordinator::CreateRenderer() {
    pRenderer = GRendererWii::CreateRenderer();
    if (!pRenderer) return;
    pRenderer->SetDependentVideoMode(Graphics::Display::GetRenderModeObj(), nullptr, 0, 0);
    pRenderConfig = new GFxRenderConfig(pRenderer, kCoordinatorRenderFlags);
    if (mLoader && pRenderConfig) mLoader->SetRenderConfig(pRenderConfig);
    if (GFxFontCacheManager* fontCache = mLoader ? mLoader->GetFontCacheManager() : nullptr) fontCache->InitTextures(pRenderer);
}

TextureNode* Coordinator::GetTextureNode(const char* filename) {
    if (!filename) return nullptr;
    // Names are kept cut, so a long name finds the texture it registered.
    const size_t length = strnlen(filename, kMaxMovieNameLength);
    for (auto* n = pTextures.First(); n != pTextures.End(); n = n->next) {
        TextureNode* t = Util::PoolList<TextureNode*>::Value(n);
        // The terminator check keeps "logo" from finding "logo2": four characters agree, but index
        // 4 holds '2'. A 60-character name is compared over its first 51.
        if (std::strncmp(t->pFilename, filename, length) == 0 && t->pFilename[length] == '\0') return t;
    }
    return nullptr;
}

MovieNode* Coordinator::GetMovieByFilename(const char* filename) {
    if (!filename) return nullptr;
    for (auto* n = pMovieDefs.First(); n != pMovieDefs.End(); n = n->next) {
        MovieNode* m = Util::PoolList<MovieNode*>::Value(n);
        // The comparison stops at the length names are kept to, so a longer name finds its cut
        // copy. When movies share a name, the one registered earliest is found.
        if (std::strncmp(m->name, filename, kMaxMovieNameLength) == 0) return m;
    }
    return nullptr;
}

// GraphicsStopMovie clears curOGAsset, so a dead view is no longer found here although its node
// stays in the list until SwitchMovies.
ViewNode* Coordinator::GetMovieByAsset(const World::ScaleformOGAsset* oga) {
    if (firstMovie) return nullptr;
    for (auto* n = pMovieViews.First(); n != pMovieViews.End(); n = n->next) {
        ViewNode* v = Util::PoolList<ViewNode*>::Value(n);
        if (v->curOGAsset == oga) return v;
    }
    return nullptr;
}

// The buffer type plays no part: both kinds of pass advance the same cursor, so one pass must be
// finished or rewound before another starts. Views come out in list order, highest display layer
// first.
ViewNode* Coordinator::GetNextMovie(eSFBufferType) {
    if (firstMovie || !viewIterRend || viewIterRend == viewTail) return nullptr;
    ViewNode* view = Util::PoolList<ViewNode*>::Value(viewIterRend);
    viewIterRend = viewIterRend->next;
    return view;
}

namespace {
// The extended pool's block stays locked while the pool lives, so it never moves.
class ExtendedPoolOwner final : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle*) override {}
};
ExtendedPoolOwner gExtendedPoolOwner;
} // namespace

void Coordinator::EnableExtendedMemAllocator() {
    if (mBlockAllocator.staticAllocator) return;
    Domains::MemVolume* volume = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    Domains::MemHandle* block = volume ? volume->Acquire(HeapAllocator::kExtendedPoolBytes, -1, &gExtendedPoolOwner) : nullptr;
    mBlockAllocator.staticAllocatorHandle = block;
    if (!block) {
        OSReport("Scaleform::Coordinator: asset memory volume 0 has no 10 MiB; the extended pool stays off\n");
        return;
    }
    void* record = Memory::AllocGlobalHeap(sizeof(Memory::FixedAllocator), mBlockAllocator.mHeap, eMemMgrTag_Scaleform, false);
    if (!record) return;
    // The pool is built over the address Data gives at this moment, which is why the block must
    // not move while the pool lives.
    auto* pool = new (record) Memory::FixedAllocator(HeapAllocator::kExtendedPoolBytes, static_cast<int>(HeapAllocator::kExtendedBlockSize), block->Data(),
                                                     nullptr, mBlockAllocator.memTracker, false);
    pool->selfDestruct = true;
    mBlockAllocator.staticAllocator = pool;
}

void Coordinator::DisableExtendedMemAllocator() {
    Memory::FixedAllocator* pool = mBlockAllocator.staticAllocator;
    if (!pool) return;
    // Giving the memory back would pull it from under blocks still in use, so the pool stays on
    // and the caller may try again later.
    if (mBlockAllocator.ExtendedBlocksLive() != 0) {
        OSReport("Scaleform::Coordinator: %d blocks of the extended pool are still in use; it stays on\n", mBlockAllocator.ExtendedBlocksLive());
        return;
    }
    pool->~FixedAllocator();
    Memory::FreeGlobalHeap(pool, mBlockAllocator.mHeap);
    // Clearing the pointer marks the pool as off, which lets a later EnableExtendedMemAllocator
    // build a new one.
    mBlockAllocator.staticAllocator = nullptr;
    Domains::DynaMem::Release(mBlockAllocator.staticAllocatorHandle);
}

// Duplicates are not looked for: a listener added twice is told twice, and needs two
// RemoveListener calls.
bool Coordinator::AddListener(ScaleformListener* listener) {
    if (listeners.size >= listeners.poolSize) {
        OSReport("Scaleform::Coordinator: no room for a listener (%d held)\n", listeners.size);
        return false;
    }
    listeners.PushBack(listener);
    return true;
}

void Coordinator::RemoveListener(ScaleformListener* listener) {
    for (auto* n = listeners.First(); n != listeners.End(); n = n->next) {
        if (Util::PoolList<ScaleformListener*>::Value(n) == listener) {
            // The walk ends here because the erased node can no longer lead to the next one. A
            // listener that is not in the list is passed over silently.
            listeners.Erase(n);
            return;
        }
    }
}

// The link to the next node is read after the callback returns, so a listener must leave its own
// entry in the list during the call.
void Coordinator::Broadcast(eSFPlayerState state) {
    for (auto* n = listeners.First(); n != listeners.End(); n = n->next) Util::PoolList<ScaleformListener*>::Value(n)->sfPlayerStateChanged(state);
}

} // namespace Scaleform
