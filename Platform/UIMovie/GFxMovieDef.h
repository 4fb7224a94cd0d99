#pragma once
// A loaded movie: its checked bytes, its bitmaps as image infos, and the loader's configuration at
// load time (renderer, translator, fonts) that its views use.

#include "Platform/UIMovie/GImageBase.h"
#include "Platform/UIMovie/GImageInfoBase.h"
#include "Platform/UIMovie/GRefCountBase.h"
#include "Platform/UIMovie/UIMovieReader.h"

class GFxFontCacheManager;
class GFxFontLib;
class GFxFontMap;
class GFxImageCreator;
class GFxMovieView;
class GFxRenderConfig;
class GFxTranslator;

class GFxMovieDef : public GRefCountBase {
public:
    /// The configuration a movie keeps from its loader (each may be null).
    struct LoadStates {
        GFxRenderConfig* renderConfig = nullptr;
        GFxTranslator* translator = nullptr;
        GFxFontLib* fontLib = nullptr;
        GFxFontMap* fontMap = nullptr;
        GFxImageCreator* imageCreator = nullptr;
        GFxFontCacheManager* fontCache = nullptr;
    };

    /// A movie over checked bytes in the kit's memory, which it takes over (and frees even when it
    /// fails); null when the kit has no memory for it.
    static GFxMovieDef* Create(uint8_t* bytes, const UIMovie::MovieView& view, const LoadStates& states);

    const UIMovie::MovieView& GetData() const { return view_; }
    unsigned GetWidth() const { return view_.header->stageWidth; }
    unsigned GetHeight() const { return view_.header->stageHeight; }
    unsigned GetFrameCount() const { return view_.header->frameCount; }
    float GetFrameRate() const { return view_.header->frameRate; }
    /// The bitmap's image info, or null when the movie got no picture for it.
    GImageInfoBase* GetImage(uint32_t bitmap) const;
    /// The bitmap's texels as the movie holds them (no format for imported ones), or null.
    const GImageBase* GetImageData(uint32_t bitmap) const;
    /// Index of the movie's font of that name, or −1.
    int FindFont(const char* name) const;
    const LoadStates& GetStates() const { return states_; }

    /// A new view of the movie at its first frame, or null when the kit has no memory for it.
    GFxMovieView* CreateInstance();

private:
    GFxMovieDef(uint8_t* bytes, const UIMovie::MovieView& view, const LoadStates& states);
    ~GFxMovieDef() override;
    bool MakeImages();

    uint8_t* bytes_;
    UIMovie::MovieView view_;
    LoadStates states_;
    GImageBase* images_ = nullptr;
    GImageInfoBase** imageInfos_ = nullptr;
};
