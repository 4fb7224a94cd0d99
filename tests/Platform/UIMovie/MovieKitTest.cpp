// Movies loaded through the opener, run by their actions and drawn through a recording renderer:
// what a view and the draw-text manager ask of the back end for fills, masks, blends, lines and text.
#include "Platform/UIMovie/GFxDrawText.h"
#include "Platform/UIMovie/GFxFontCacheManager.h"
#include "Platform/UIMovie/GFxLoader.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Platform/UIMovie/GImageInfo.h"
#include "Platform/UIMovie/UIMovieWriter.h"
#include "Source/Engine/Scaleform/FileOpener.h"
#include "Source/Engine/Scaleform/GSFMemoryFile.h"
#include "Source/Engine/Scaleform/HeapAllocator.h"
#include "TestSupport.h"
#include "tests/Platform/UIMovie/RecordingRenderer.h"

#include <cstring>

namespace {

// Frame 1 holds a case of each thing a view draws and then stops; frames 2 and 3 are there for the
// actions. Frames in goto count from 1, while the view's own calls count from 0, so "goto 3" ends
// at GetCurrentFrame() 2. Frame 3 goes to itself and loop calls itself, to show that both end.
// Images are numbered in the order of their lines: tile 0, portrait 1, atlas 2. Several tests
// depend on this text, so a change here moves the expected calls as well.
const char* const kHud = "movie background=0x80102030\n"
                         "bitmap tile argb 4x4 solid=0xFFFF0000\n"
                         "bitmap portrait import\n"
                         "bitmap atlas a8 16x8 solid=255\n"
                         "font small atlas=atlas em=8\n"
                         "glyph A 0 0 8 8 10\n"
                         "glyph B 8 0 8 8 10\n"
                         "glyph \" \" 0 0 0 0 5\n"
                         "frame\n"
                         "shape triangles fill=solid color=0xFF112233 matrix=2,0,5,0,1,7\n"
                         "rect 0 0 10 10\n"
                         "mask\n"
                         "rect 0 0 100 100\n"
                         "mask\n"
                         "rect 10 10 20 20\n"
                         "endmask\n"
                         "shape triangles fill=bitmap bitmap=tile wrap=clamp fillmatrix=1,0,-3,0,1,0 blend=add\n"
                         "rect 0 0 4 4\n"
                         "endmask\n"
                         "shape lines color=0xFFFFFFFF\n"
                         "v 0 0\n"
                         "v 5 5\n"
                         "v 9 0\n"
                         "shape triangles fill=gradient cxform=1,0,1,0,1,0,0.5,0\n"
                         "rect 0 0 1 1 0xFFFF0000 0xFF00FF00 0xFF0000FF 0xFFFFFFFF\n"
                         "shape triangles fill=bitmap bitmap=portrait\n"
                         "rect 0 0 8 8\n"
                         "text score font=small size=16 box=100x20 align=right color=0xFF00FF00 matrix=1,0,40,0,1,0 \"A B\"\n"
                         "action fscommand ready \"now\"\n"
                         "action stop\n"
                         "frame\n"
                         "shape triangles\n"
                         "rect 0 0 1 1\n"
                         "action external closed bye\n"
                         "frame\n"
                         "shape triangles\n"
                         "rect 0 0 2 2\n"
                         "action goto 3\n"
                         "function show\n"
                         "action set score \"B\"\n"
                         "action goto 2\n"
                         "function loop\n"
                         "action call loop\n"
                         "key 27\n"
                         "action goto 3\n";

// Keeps each fscommand as name(args), with nothing between calls, so one string shows both their
// order and their number. Both pointers must be non-null, since they go into a std::string.
class CommandLog : public GFxFSCommandHandler {
public:
    void Callback(GFxMovieView*, const char* command, const char* args) override
    {
        log += std::string(command) + "(" + args + ")";
    }
    std::string log;
};

// Logs the method with its first argument only, or with empty brackets when there is none.
class ExternalLog : public GFxExternalInterface {
public:
    void Callback(GFxMovieView* view, const char* method, const GFxValue* args, unsigned count) override
    {
        log += std::string(method) + "(" + (count > 0 ? args[0].GetString() : "") + ")";
        // The answer is left on the view, where the test reads it back with
        // GetExternalInterfaceRetVal once the action has run.
        view->SetExternalInterfaceRetVal(GFxValue(1.0));
    }
    std::string log;
};

/// Gives imported pictures a texture of its own and records the names asked for.
class NamedImageCreator : public GFxImageCreator {
public:
    // Only file imports are caught here; pictures stored in the movie itself go to the base class
    // and become real images.
    GImageInfoBase* CreateImage(const GFxImageCreateInfo& info) override
    {
        if (info.Type != GFxImageCreateInfo::Input_File)
            return GFxImageCreator::CreateImage(info);
        // Names are joined without a separator, so a second import or a repeated request would
        // show in the string. The null result leaves the movie with no picture for that bitmap.
        names += info.pFileName;
        return nullptr;
    }
    std::string names;
};

// Sets up a loader with a file opener, a renderer that records its calls, and an image creator
// that records imports. Movies are built from text in memory and found by name through the opener.
// A test releases its own views, movies and managers before it ends, because TearDown takes away
// the loader and then the heap under them.
class MovieKitTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        heap.Create();
        // The allocator is set before the kit's objects are made, and TearDown clears it after
        // they are gone, so they begin and end on the same heap.
        GMemory::SetAllocator(&heap);
        opener = new Scaleform::FileOpener();
        renderer = new RecordingRenderer();
        config = new GFxRenderConfig(renderer, 0);
        creator = new NamedImageCreator();
        loader = new GFxLoader();
        ASSERT_NE(loader, nullptr);
        // The loader gets these before a movie is created; the tests that change the render config
        // or font map also do so before CreateMovie.
        loader->SetFileOpener(opener);
        loader->SetRenderConfig(config);
        loader->SetImageCreator(creator);
    }
    void TearDown() override
    {
        // The loader goes first because it refers to the others. It is deleted outright, while the
        // rest are counted and give up the fixture's reference with Release.
        delete loader;
        creator->Release();
        config->Release();
        renderer->Release();
        opener->Release();
        GMemory::SetAllocator(nullptr);
        heap.Destroy();
        EngineTest::TearDown();
    }
    // Builds the text into the fixture's one buffer, which stays filled afterwards, so a test can
    // register the same bytes again under another size. A name used before is taken out with
    // RemoveFile first.
    void Register(const char* name, const char* description)
    {
        std::string error;
        ASSERT_TRUE(UIMovie::BuildUIMovie(description, std::strlen(description), bytes, error)) << error;
        RegisterBytes(name, bytes.size());
    }
    // The size may be smaller than the buffer, which is how a cut file is made, but it must not be
    // larger.
    void RegisterBytes(const char* name, size_t size)
    {
        auto* file = new Scaleform::GSFMemoryFile(bytes.data(), int(size), name, 0);
        ASSERT_TRUE(opener->AddMemFile(file));
        // Gives up the reference made by new; the opener holds the file from here on.
        file->Release();
    }

    Scaleform::HeapAllocator heap;
    Scaleform::FileOpener* opener = nullptr;
    RecordingRenderer* renderer = nullptr;
    GFxRenderConfig* config = nullptr;
    NamedImageCreator* creator = nullptr;
    GFxLoader* loader = nullptr;
    std::vector<uint8_t> bytes;
};

TEST_F(MovieKitTest, LoadsThroughTheOpenerAndAsksTheCreatorForImports)
{
    Register("hud.uim", kHud);
    // The file was registered without a folder, yet the path with one finds it.
    GFxMovieDef* movie = loader->CreateMovie("ui/hud.uim");
    ASSERT_NE(movie, nullptr) << loader->GetLastError();
    // The text gives no size, so 640 by 480 is what the writer puts in by default.
    EXPECT_EQ(movie->GetWidth(), 640u);
    EXPECT_EQ(movie->GetHeight(), 480u);
    EXPECT_EQ(movie->GetFrameCount(), 3u);
    // The creator is asked by name for the import alone. Its null answer leaves image 1 empty
    // without making the load fail.
    EXPECT_EQ(creator->names, "portrait");
    ASSERT_NE(movie->GetImage(0), nullptr);
    EXPECT_EQ(movie->GetImage(0)->GetWidth(), 4u);
    EXPECT_EQ(movie->GetImage(1), nullptr);
    EXPECT_EQ(movie->FindFont("small"), 0);
    movie->Release();
}

TEST_F(MovieKitTest, RefusesMissingAndDamagedFiles)
{
    EXPECT_EQ(loader->CreateMovie("none.uim"), nullptr);
    EXPECT_STREQ(loader->GetLastError(), "no file of that name");
    Register("cut.uim", kHud);
    opener->RemoveFile("cut.uim");
    // The same bytes without their last 8: the header still describes the full data area, which
    // now runs past the end of the file. The whole name was removed first so that the cut one
    // takes its place.
    RegisterBytes("cut.uim", bytes.size() - 8);
    EXPECT_EQ(loader->CreateMovie("cut.uim"), nullptr);
    EXPECT_STREQ(loader->GetLastError(), "the data area lies outside the file");
    // The missing opener is reported although a file of that name is still registered, and the
    // message replaces the one before it.
    loader->SetFileOpener(nullptr);
    EXPECT_EQ(loader->CreateMovie("cut.uim"), nullptr);
    EXPECT_STREQ(loader->GetLastError(), "the loader has no file opener");
}

TEST_F(MovieKitTest, ActionsCallTheHostAndMoveBetweenFrames)
{
    Register("hud.uim", kHud);
    GFxMovieDef* movie = loader->CreateMovie("hud.uim");
    ASSERT_NE(movie, nullptr);
    GFxMovieView* view = movie->CreateInstance();
    ASSERT_NE(view, nullptr);
    auto* commands = new CommandLog();
    auto* external = new ExternalLog();
    view->SetFSCommandHandler(commands);
    view->SetExternalInterface(external);

    // An advance of no time still runs the first frame's actions, which send the command and then
    // stop the movie. That is why a whole second changes nothing afterwards.
    view->Advance(0.0f);
    EXPECT_EQ(view->GetCurrentFrame(), 0u);
    EXPECT_EQ(commands->log, "ready(now)");
    EXPECT_FALSE(view->IsPlaying());
    view->Advance(1.0f);
    EXPECT_EQ(view->GetCurrentFrame(), 0u);

    // show sets score and then goes to frame 2, index 1. The frame's own actions run within this
    // call, so the external log is already filled when Invoke returns.
    EXPECT_TRUE(view->Invoke("show"));
    EXPECT_STREQ(view->GetVariable("score"), "B");
    EXPECT_EQ(view->GetCurrentFrame(), 1u);
    EXPECT_EQ(external->log, "closed(bye)");
    EXPECT_EQ(view->GetExternalInterfaceRetVal().GetNumber(), 1.0);

    // A frame that goes to itself, and a function that calls itself, both come to an end.
    EXPECT_TRUE(view->HandleKeyEvent(27));
    EXPECT_EQ(view->GetCurrentFrame(), 2u);
    EXPECT_TRUE(view->Invoke("loop"));
    // Names and keys the movie does not define return false, and so does frame 3, since the three
    // frames are 0 to 2.
    EXPECT_FALSE(view->Invoke("missing"));
    EXPECT_FALSE(view->HandleKeyEvent(13));
    EXPECT_FALSE(view->GotoFrame(3));

    // The stop in the first frame is still in force, so playing has to be switched on before time
    // can move the view from index 1 to 2.
    view->SetPlaying(true);
    view->GotoFrame(1);
    view->Advance(1.0f / 30.0f);
    EXPECT_EQ(view->GetCurrentFrame(), 2u);

    commands->Release();
    external->Release();
    view->Release();
    movie->Release();
}

TEST_F(MovieKitTest, DisplayDrawsFillsMasksBlendsLinesAndText)
{
    Register("hud.uim", kHud);
    GFxMovieDef* movie = loader->CreateMovie("hud.uim");
    ASSERT_NE(movie, nullptr);
    GFxMovieView* view = movie->CreateInstance();
    ASSERT_NE(view, nullptr);
    view->Advance(0.0f);
    // Clearing after Advance leaves only what Display asks for in the log.
    renderer->calls.clear();
    view->Display();
    // Each string is one renderer call with its arguments, and the order counts. A rectangle is 4
    // vertices and 6 indices, so its draw reads 0 4 0 2, for 2 triangles. matrix=2,0,5,0,1,7 is
    // logged as 2 5 7: the x scale and the two translations. The outer mask is submitted with 0
    // and the inner with 1; the first endmask submits with 2, so the bitmap is drawn inside the
    // outer mask alone, and the second endmask ends masking. CreateTexture comes at the first use
    // of tile and of the atlas.
    const std::vector<std::string> expected = {
        "BeginDisplay 80102030 640x480 0 640 0 480",
        // The solid rectangle under its own matrix.
        "SetCxform alpha 1", "FillStyleColor FF112233", "SetMatrix 2 5 7", "SetVertexData 4 3", "SetIndexData 6 1",
        "DrawIndexedTriList 0 4 0 2",
        // A mask, a mask inside it, the masked bitmap drawn additively, back out of both masks.
        "BeginSubmitMask 0", "SetMatrix 1 0 0", "SetVertexData 4 3", "SetIndexData 6 1", "DrawIndexedTriList 0 4 0 2",
        "EndSubmitMask",
        "BeginSubmitMask 1", "SetMatrix 1 0 0", "SetVertexData 4 3", "SetIndexData 6 1", "DrawIndexedTriList 0 4 0 2",
        "EndSubmitMask",
        "BeginSubmitMask 2", "SetMatrix 1 0 0", "SetVertexData 4 3", "SetIndexData 6 1", "DrawIndexedTriList 0 4 0 2",
        "EndSubmitMask",
        "PushBlendMode 8", "SetCxform alpha 1", "CreateTexture", "FillStyleBitmap wrap 1 tx -3", "SetMatrix 1 0 0",
        "SetVertexData 4 3", "SetIndexData 6 1", "DrawIndexedTriList 0 4 0 2", "PopBlendMode",
        "DisableMask",
        // The line strip of 3 vertices is 2 lines of 4-byte vertices.
        "SetCxform alpha 1", "LineStyleColor FFFFFFFF", "SetMatrix 1 0 0", "SetVertexData 3 1", "DrawLineStrip 0 2",
        // The gradient under a transform that halves alpha.
        "SetCxform alpha 0.5", "FillStyleGouraud 0", "SetMatrix 1 0 0", "SetVertexData 4 3", "SetIndexData 6 1",
        "DrawIndexedTriList 0 4 0 2",
        // An import without a picture draws nothing.
        "SetCxform alpha 1", "FillStyleDisable",
        // "A B" at 16 over an em of 8: advances 20, 10, 20 (50 in all), right-aligned in 100.
        "SetCxform alpha 1", "CreateTexture", "DrawBitmaps 0 2 at 40 [50,66 FF00FF00] [80,96 FF00FF00]",
        "EndDisplay"};
    // The text is drawn at 16 / 8 = 2 times its font's size, so a glyph 8 wide covers 16. A spans
    // 50 to 66 and B starts 20 + 10 further on, at 80. The space moves the pen but has no quad,
    // which leaves 2 bitmaps, and 40 is the translation in the field's matrix.
    EXPECT_EQ(renderer->calls, expected);

    // A variable of the field's name replaces its text; the textures are made once.
    view->SetVariable("score", "B");
    renderer->calls.clear();
    view->Display();
    // EndDisplay is the last call, so the text is the one before it. "B" alone is 20 wide and
    // starts at 100 - 20 = 80.
    EXPECT_EQ(renderer->calls[renderer->calls.size() - 2], "DrawBitmaps 0 1 at 40 [80,96 FF00FF00]");
    view->Release();
    movie->Release();
}

TEST_F(MovieKitTest, MovieDrawsNothingWithoutARenderer)
{
    // The config is taken away before the movie is created, so the view never receives one. The
    // fixture's renderer still exists, and its empty log shows that nothing reached it.
    loader->SetRenderConfig(nullptr);
    Register("hud.uim", kHud);
    GFxMovieDef* movie = loader->CreateMovie("hud.uim");
    ASSERT_NE(movie, nullptr);
    GFxMovieView* view = movie->CreateInstance();
    ASSERT_NE(view, nullptr);
    view->Display();
    EXPECT_TRUE(renderer->calls.empty());
    view->Release();
    movie->Release();
}

TEST_F(MovieKitTest, DrawTextWrapsAlignsAndFindsMappedFonts)
{
    auto* map = new GFxFontMap();
    // The scale belongs to the mapping: text asked for in $font_bodyText at 32 is set in the font
    // small at 32 × 0.5 = 16, twice the em of 8.
    ASSERT_TRUE(map->MapFont("$font_bodyText", "small", GFxFontMap::MFF_Original, 0.5f));
    loader->SetFontMap(map);
    map->Release();
    Register("fonts.uim", kHud);
    GFxMovieDef* fonts = loader->CreateMovie("fonts.uim");
    ASSERT_NE(fonts, nullptr);
    GFxDrawTextManager* manager = GFxDrawTextManager::Create(fonts);
    ASSERT_NE(manager, nullptr);
    // The manager is made from a movie that only supplies fonts, and is given its renderer here
    // through the render config.
    manager->SetState(GFxState::State_RenderConfig, config);
    GFxDrawTextManager::TextParams params = manager->GetDefaultTextParams();
    params.SetFontName("$font_bodyText");
    params.FontSize = 32.0f;  // 16 after the map's scale: advances 20 ("A", "B") and 10 (" ")
    params.HAlign = GFxDrawTextManager::Align_Center;
    params.VAlign = GFxDrawTextManager::VAlign_Center;
    manager->SetDefaultTextParams(params);

    // "AB AB" is 90 wide: in 60 it wraps into two lines of 40.
    const GSizeF whole = manager->GetTextExtent("AB AB");
    EXPECT_FLOAT_EQ(whole.Width, 90.0f);
    EXPECT_FLOAT_EQ(whole.Height, 16.0f);
    const GSizeF wrapped = manager->GetTextExtent("AB AB", 60.0f);
    EXPECT_FLOAT_EQ(wrapped.Width, 40.0f);
    EXPECT_FLOAT_EQ(wrapped.Height, 32.0f);

    // The rectangle is left, top, right, bottom: 60 wide and 72 high.
    GFxDrawText* text = manager->CreateText("AB AB", GRectF{100.0f, 10.0f, 160.0f, 82.0f});
    ASSERT_NE(text, nullptr);
    GViewport viewport;
    viewport.Width = 640;
    viewport.Height = 480;
    renderer->calls.clear();
    manager->BeginDisplay(viewport);
    text->Display();
    manager->EndDisplay();
    // Two lines of 16 centred in a box 72 high start 20 down; each line centred in 60 starts at 10.
    // Both lines go in one draw.
    const std::vector<std::string> expected = {"BeginDisplay 00000000 640x480 0 640 0 480", "CreateTexture",
        "SetCxform alpha 1",
        "DrawBitmaps 0 4 at 100 [10,26 FFFFFFFF] [30,46 FFFFFFFF] [10,26 FFFFFFFF] [30,46 FFFFFFFF]", "EndDisplay"};
    // Within a line, A covers 10 to 26 and B starts 20 later, at 30. The log holds x positions
    // only, so the second line repeats the first one's numbers. 100 is the left edge of the
    // rectangle.
    EXPECT_EQ(renderer->calls, expected);

    // These params go in with the call instead of the defaults. A font that cannot be found
    // measures as no width and is not an error.
    params.SetFontName("unknown");
    EXPECT_FLOAT_EQ(manager->GetTextExtent("AB", 0.0f, &params).Width, 0.0f);
    text->Release();
    manager->Release();
    fonts->Release();
}

// A and B lie side by side in the atlas, and the space has an advance but no texels. The text ends
// with an open frame, so GlyphMovie can add a field to it; used alone, it is a movie that only
// supplies a font.
const char* const kGlyphs = "movie\n"
                            "bitmap atlas a8 16x8 checker=255,0,1\n"
                            "font small atlas=atlas em=8\n"
                            "glyph A 0 0 8 8 10\n"
                            "glyph B 8 0 8 8 10\n"
                            "glyph \" \" 0 0 0 0 5\n"
                            "frame\n";

/// A movie of one text field over kGlyphs' font, drawn at size 8 (em 8: the glyphs' own size).
std::string GlyphMovie(const std::string& field)
{
    // The field string carries the options and then the quoted text, such as size=8 box=100x8
    // "ABA".
    return std::string(kGlyphs) + "text t font=small " + field + "\naction stop\n";
}

TEST_F(MovieKitTest, TheFontCacheTakesEachGlyphOnceIntoAPaddedSlot)
{
    GFxFontCacheManager* cache = loader->GetFontCacheManager();
    ASSERT_NE(cache, nullptr);
    // The settings come before InitTextures, which makes the cache's texture from them. Doing this
    // before any movie is drawn also makes that texture the renderer's first, so textures[0] is
    // the cache and not an atlas.
    GFxFontCacheManager::TextureConfig geometry;
    geometry.TextureWidth = 1024;
    geometry.TextureHeight = 512;
    geometry.MaxSlotHeight = 48;
    geometry.SlotPadding = 2;
    cache->SetTextureConfig(geometry);
    cache->EnableDynamicCache(true);
    ASSERT_TRUE(cache->InitTextures(renderer));
    ASSERT_EQ(renderer->textures.size(), 1u);
    RecordingTexture* texture = renderer->textures[0];
    Register("glyphs.uim", GlyphMovie("size=8 box=100x8 \"ABA\"").c_str());
    GFxMovieDef* movie = loader->CreateMovie("glyphs.uim");
    ASSERT_NE(movie, nullptr);
    GFxMovieView* view = movie->CreateInstance();
    ASSERT_NE(view, nullptr);
    // Shown twice on purpose: the second pass has to find its glyphs in the cache.
    view->Display();
    view->Display();
    // A and B, 8 x 8 each, with 2 clear texels all round: slots 12 x 12 side by side from the top
    // left, the glyphs' texels 2 in; the second A and the second display take nothing new.
    ASSERT_EQ(texture->updates.size(), 2u);
    EXPECT_EQ(texture->updates[0].x, 0);
    EXPECT_EQ(texture->updates[1].x, 12);
    EXPECT_EQ(texture->updates[1].y, 0);
    EXPECT_EQ(texture->updates[1].width, 12);
    EXPECT_EQ(texture->updates[1].height, 12);
    // The upload covers the whole slot, padding included, at one byte a texel: 12 × 12 = 144. The
    // clear border is written as zeros, so neighbouring slots stay apart.
    const std::vector<uint8_t>& slot = texture->updates[0].texels;
    ASSERT_EQ(slot.size(), 144u);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool glyph = x >= 2 && x < 10 && y >= 2 && y < 10;
            // The atlas's checker of 1: 255 where the texel's column and row are both even or both odd.
            const int expected = glyph && ((x - 2) + (y - 2)) % 2 == 0 ? 255 : 0;
            EXPECT_EQ(slot[size_t(y) * 12 + size_t(x)], expected) << x << "," << y;
        }
    EXPECT_EQ(cache->GetGlyphCount(), 2);
    // Every quad is drawn from the cache: A's texels at (2, 2), B's at (14, 2) of 1024 x 512.
    ASSERT_EQ(renderer->drawnFrom.size(), 2u);
    EXPECT_EQ(renderer->drawnFrom[0], texture);
    // Two displays of three quads give 6 entries. Entry 2 is the second A, which goes back to the
    // first slot at 2 and does not get a third one at 26.
    ASSERT_EQ(renderer->drawnCoords.size(), 6u);
    EXPECT_FLOAT_EQ(renderer->drawnCoords[0].first, 2.0f / 1024.0f);
    EXPECT_FLOAT_EQ(renderer->drawnCoords[0].second, 2.0f / 512.0f);
    EXPECT_FLOAT_EQ(renderer->drawnCoords[1].first, 14.0f / 1024.0f);
    EXPECT_FLOAT_EQ(renderer->drawnCoords[2].first, 2.0f / 1024.0f);
    view->Release();
    movie->Release();
    // The movie's glyphs go with it.
    EXPECT_EQ(cache->GetGlyphCount(), 0);
}

TEST_F(MovieKitTest, GlyphsTheCacheCannotHoldAreDrawnFromTheirAtlas)
{
    // Each case breaks one condition and leaves the others met: the first needs scale 16 / 8 = 2
    // where 1 is allowed, the second has 8 texels of glyph for a slot of 6, and the third has the
    // cache switched off.
    struct Case {
        const char* field;
        bool dynamic;
        unsigned slotHeight;
        const char* why;
    };
    const Case cases[] = {
        {"size=16 box=100x16 \"A\"", true, 48, "drawn at twice its size, beyond a raster scale of 1"},
        {"size=8 box=100x8 \"A\"", true, 6, "8 texels high in slots of 6"},
        {"size=8 box=100x8 \"A\"", false, 48, "the dynamic cache is off"},
    };
    for (const Case& c : cases) {
        GFxFontCacheManager* cache = loader->GetFontCacheManager();
        GFxFontCacheManager::TextureConfig geometry;
        geometry.MaxSlotHeight = c.slotHeight;
        cache->SetTextureConfig(geometry);
        cache->EnableDynamicCache(c.dynamic);
        cache->SetMaxRasterScale(1.0f);
        // The list is emptied so that the texture InitTextures makes next is at index 0 again; the
        // atlas's texture comes later, when the view draws.
        renderer->textures.clear();
        ASSERT_TRUE(cache->InitTextures(renderer));
        RecordingTexture* cacheTexture = renderer->textures[0];
        Register("glyphs.uim", GlyphMovie(c.field).c_str());
        GFxMovieDef* movie = loader->CreateMovie("glyphs.uim");
        ASSERT_NE(movie, nullptr);
        GFxMovieView* view = movie->CreateInstance();
        ASSERT_NE(view, nullptr);
        renderer->drawnFrom.clear();
        view->Display();
        // Nothing was uploaded and no glyph was counted, yet one draw took place, and from another
        // texture: a refused glyph is still shown.
        EXPECT_TRUE(cacheTexture->updates.empty()) << c.why;
        ASSERT_EQ(renderer->drawnFrom.size(), 1u) << c.why;
        EXPECT_NE(renderer->drawnFrom[0], cacheTexture) << c.why;
        EXPECT_EQ(cache->GetGlyphCount(), 0) << c.why;
        view->Release();
        movie->Release();
        // The next case registers the same name, so this file has to leave the opener first.
        opener->RemoveFile("glyphs.uim");
    }
}

TEST_F(MovieKitTest, MultiLineFieldsWrapToTheirBoxAndJustifiedLinesFillIt)
{
    struct Case {
        const char* field;
        const char* drawn;
    };
    // At size 8 (em 8) A and B advance 10 and a space 5: "AB AB AB" (70) wraps in 60 after "AB AB"
    // (45), whose one space takes the 15 left over; the text's last line stays left.
    const Case cases[] = {
        {"size=8 box=60x16 multiline align=justify \"AB AB AB\"",
            "DrawBitmaps 0 6 at 0 [0,8 FFFFFFFF] [10,18 FFFFFFFF] [40,48 FFFFFFFF] [50,58 FFFFFFFF] [0,8 FFFFFFFF] "
            "[10,18 FFFFFFFF]"},
        // A box 10 high holds the first line only.
        {"size=8 box=60x10 multiline align=justify \"AB AB AB\"",
            "DrawBitmaps 0 4 at 0 [0,8 FFFFFFFF] [10,18 FFFFFFFF] [40,48 FFFFFFFF] [50,58 FFFFFFFF]"},
        // A field that is not multi-line keeps its text on one line, and one line is not justified.
        {"size=8 box=60x16 align=justify \"AB AB AB\"",
            "DrawBitmaps 0 6 at 0 [0,8 FFFFFFFF] [10,18 FFFFFFFF] [25,33 FFFFFFFF] [35,43 FFFFFFFF] [50,58 FFFFFFFF] "
            "[60,68 FFFFFFFF]"},
    };
    for (const Case& c : cases) {
        Register("glyphs.uim", GlyphMovie(c.field).c_str());
        GFxMovieDef* movie = loader->CreateMovie("glyphs.uim");
        ASSERT_NE(movie, nullptr) << c.field;
        GFxMovieView* view = movie->CreateInstance();
        ASSERT_NE(view, nullptr);
        renderer->calls.clear();
        view->Display();
        // Draws are joined into one string, so text split over two draws would not match the
        // single one expected.
        std::string drawn;
        for (const std::string& call : renderer->calls)
            if (call.rfind("DrawBitmaps", 0) == 0)
                drawn += call;
        EXPECT_EQ(drawn, c.drawn) << c.field;
        view->Release();
        movie->Release();
        opener->RemoveFile("glyphs.uim");
    }
}

TEST_F(MovieKitTest, TheDrawTextManagerJustifiesTheLinesAWrapEnds)
{
    Register("glyphs.uim", kGlyphs);
    GFxMovieDef* fonts = loader->CreateMovie("glyphs.uim");
    ASSERT_NE(fonts, nullptr);
    GFxDrawTextManager* manager = GFxDrawTextManager::Create(fonts);
    ASSERT_NE(manager, nullptr);
    manager->SetState(GFxState::State_RenderConfig, config);
    GFxDrawTextManager::TextParams params = manager->GetDefaultTextParams();
    params.SetFontName("small");
    params.FontSize = 8.0f;
    params.HAlign = GFxDrawTextManager::Align_Justify;
    GViewport viewport;
    viewport.Width = 640;
    viewport.Height = 480;
    renderer->calls.clear();
    manager->BeginDisplay(viewport);
    // Same text and width as the wrapped field above, so the positions agree, now counted from the
    // rectangle's left edge at 100.
    manager->DrawText("AB AB AB", GRectF{100.0f, 0.0f, 160.0f, 40.0f}, params);
    // A line a line feed ends is not widened.
    manager->DrawText("A B\nAB", GRectF{100.0f, 0.0f, 160.0f, 40.0f}, params);
    manager->EndDisplay();
    // Kept apart by call, since each DrawText is expected to make a draw of its own.
    std::vector<std::string> drawn;
    for (const std::string& call : renderer->calls)
        if (call.rfind("DrawBitmaps", 0) == 0)
            drawn.push_back(call);
    const std::vector<std::string> expected = {
        "DrawBitmaps 0 6 at 100 [0,8 FFFFFFFF] [10,18 FFFFFFFF] [40,48 FFFFFFFF] [50,58 FFFFFFFF] [0,8 FFFFFFFF] "
        "[10,18 FFFFFFFF]",
        "DrawBitmaps 0 4 at 100 [0,8 FFFFFFFF] [15,23 FFFFFFFF] [0,8 FFFFFFFF] [10,18 FFFFFFFF]"};
    EXPECT_EQ(drawn, expected);
    manager->Release();
    fonts->Release();
}

} // namespace

namespace {

TEST_F(MovieKitTest, AFunctionSetsAVariableFromTheArgumentsOfItsCall)
{
    // $1 and $2 stand for the arguments of the call, counted from 1. $10 is neither a tenth
    // argument nor $1 followed by a 0: it stays as written.
    Register("box.uim", "movie\n"
                        "frame\n"
                        "action stop\n"
                        "function show\n"
                        "action set message $1\n"
                        "action set second $2\n"
                        "action set literal $10\n");
    GFxMovieDef* movie = loader->CreateMovie("box.uim");
    ASSERT_NE(movie, nullptr);
    GFxMovieView* view = movie->CreateInstance();
    ASSERT_NE(view, nullptr);
    const GFxValue args[2] = {GFxValue("JUNGLE GLEN"), GFxValue(2.5)};
    EXPECT_TRUE(view->Invoke("show", nullptr, args, 2));
    EXPECT_STREQ(view->GetVariable("message"), "JUNGLE GLEN");
    // Variables are read back as text, so the number 2.5 becomes "2.5".
    EXPECT_STREQ(view->GetVariable("second"), "2.5");
    EXPECT_STREQ(view->GetVariable("literal"), "$10");
    // A call with fewer arguments, or none, leaves the missing ones empty.
    EXPECT_TRUE(view->Invoke("show", nullptr, args, 1));
    EXPECT_STREQ(view->GetVariable("second"), "");
    EXPECT_TRUE(view->Invoke("show"));
    EXPECT_STREQ(view->GetVariable("message"), "");
    view->Release();
    movie->Release();
}

} // namespace
