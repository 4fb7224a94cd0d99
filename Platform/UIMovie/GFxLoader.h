#pragma once
// Loads movies: opens a movie's file through the opener, reads it with the movie reader and makes
// its bitmaps with the image creator; keeps the configuration that loaded movies take.

#include "Platform/UIMovie/GFxFileOpener.h"
#include "Platform/UIMovie/GFxFontCacheManager.h"
#include "Platform/UIMovie/GFxFontLib.h"
#include "Platform/UIMovie/GFxFontMap.h"
#include "Platform/UIMovie/GFxImageCreator.h"
#include "Platform/UIMovie/GFxMovieDef.h"
#include "Platform/UIMovie/GFxRenderConfig.h"
#include "Platform/UIMovie/GFxTranslator.h"

class GFxLoader {
public:
    /// Movies longer than this are not movies of this system.
    static constexpr int kMaxMovieBytes = 16 << 20;

    /// A loader with its own font cache manager (none when the kit has no memory for it).
    GFxLoader();
    GFxLoader(const GFxLoader&) = delete;
    GFxLoader& operator=(const GFxLoader&) = delete;
    ~GFxLoader();
    /// Loaders live in the kit's memory like every kit object: null without an allocator or room.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Each setter takes a reference to the new state and drops the old one; null removes it.
    void SetFileOpener(GFxFileOpener* opener);
    void SetRenderConfig(GFxRenderConfig* config);
    void SetTranslator(GFxTranslator* translator);
    void SetImageCreator(GFxImageCreator* creator);
    void SetFontLib(GFxFontLib* fontLib);
    void SetFontMap(GFxFontMap* fontMap);
    GFxFileOpener* GetFileOpener() const { return opener_; }
    GFxRenderConfig* GetRenderConfig() const { return renderConfig_; }
    GFxTranslator* GetTranslator() const { return translator_; }
    GFxImageCreator* GetImageCreator() const { return imageCreator_; }
    GFxFontLib* GetFontLib() const { return fontLib_; }
    GFxFontMap* GetFontMap() const { return fontMap_; }
    /// The glyph cache that the loader's movies draw their texts through.
    GFxFontCacheManager* GetFontCacheManager() const { return fontCache_; }

    /// The movie of that file (one reference for the caller), or null: no opener, no such file, a
    /// file the reader refuses (GetLastError says why) or no memory.
    GFxMovieDef* CreateMovie(const char* filename, unsigned loadFlags = 0);
    /// Why the last CreateMovie gave no movie; empty after a success.
    const char* GetLastError() const { return lastError_; }

private:
    GFxFileOpener* opener_ = nullptr;
    GFxRenderConfig* renderConfig_ = nullptr;
    GFxTranslator* translator_ = nullptr;
    GFxImageCreator* imageCreator_ = nullptr;
    GFxFontLib* fontLib_ = nullptr;
    GFxFontMap* fontMap_ = nullptr;
    GFxFontCacheManager* fontCache_ = nullptr;
    const char* lastError_ = "";
};
