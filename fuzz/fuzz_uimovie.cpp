// A UI movie file as the kit reads it: checked whole by the reader, every bitmap's levels walked as
// the renderer reads them, the movie loaded through the engine's opener, run (every function and
// key handler, its names then set as variables and arrays) and drawn through a renderer that
// touches every vertex, index and glyph quad it is given; every name the movie holds is then asked
// of the opener, which has a file and a "tga" texture file over the same bytes.
#include "Platform/UIMovie/GFxLoader.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Platform/UIMovie/GRenderer.h"
#include "Platform/UIMovie/UIMovieReader.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Scaleform/FileOpener.h"
#include "Source/Engine/Scaleform/GSFMemoryFile.h"
#include "Source/Engine/Scaleform/HeapAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Each input goes both to the movie checker and to the loader, and the program aborts if one
// accepts what the other refuses. An accepted movie is instantiated, then its functions, variables
// and frames are driven with a Display after each step. Those draws reach FuzzRenderer, which
// keeps the buffers last set and aborts on a draw that reaches past them. The bytes it is handed,
// like texture levels and opened files, go through Touch into gTouched. The player is released
// before the movie, and the loader lets go of its helpers before they are released.
volatile uint32_t gTouched = 0;

// Adds up all the bytes and stores the sum in a volatile, a write the compiler has to keep, so the
// reads that feed it are kept too. Under a memory checker a range that is too long then fails
// here. A size of 0 reads nothing.
void Touch(const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += p[i];
    gTouched = gTouched + sum;
}

// Keeps nothing of an image: the levels are read once in InitTexture, and the other ways to fill a
// texture report failure.
class FuzzTexture : public GTexture {
public:
    explicit FuzzTexture(GRenderer* renderer) : renderer_(renderer) {}
    // A null image skips the loop and still counts as success. The walk ends early at the first
    // level that has no texels.
    bool InitTexture(GImageBase* image, int, int) override {
        for (uint32_t level = 0; image && level < image->MipMapCount; ++level) {
            uint32_t w = 0, h = 0, pitch = 0;
            const uint8_t* texels = image->GetMipMapLevelData(level, &w, &h, &pitch);
            if (!texels) break;
            // The size follows from the width and height the call above wrote for this level, not
            // from those of the whole image.
            Touch(texels, GImageBase::GetLevelSize(image->Format, w, h));
        }
        return true;
    }
    bool InitTextureFromFile(const char*, int, int) override { return false; }
    bool InitTexture(int, int, GImageBase::ImageFormat, int, int, int) override { return false; }
    bool Update(int, int, const UpdateRect*, const GImageBase*) override { return false; }
    GRenderer* GetRenderer() const override { return renderer_; }
    bool IsDataValid() const override { return true; }
    void* GetUserData() const override { return nullptr; }
    void SetUserData(void*) override {}
    void AddChangeHandler(ChangeHandler*) override {}
    void RemoveChangeHandler(ChangeHandler*) override {}

private:
    // Held without taking a reference, so a texture does not keep its renderer alive.
    GRenderer* renderer_;
};

/// Reads every vertex and index a draw names, as a back end does.
class FuzzRenderer : public GRenderer {
public:
    bool GetRenderCaps(RenderCaps*) override { return false; }
    // The new texture belongs to the caller; the renderer keeps no pointer to it.
    GTexture* CreateTexture() override { return new FuzzTexture(this); }
    void BeginFrame() override {}
    void EndFrame() override {}
    void BeginDisplay(GColor, const GViewport&, float, float, float, float) override {}
    void EndDisplay() override {}
    void SetMatrix(const GMatrix2D&) override {}
    void SetUserMatrix(const GMatrix2D&) override {}
    void SetCxform(const Cxform&) override {}
    void PushBlendMode(BlendType) override {}
    void PopBlendMode() override {}
    bool PushUserData(void*) override { return true; }
    void PopUserData() override {}
    // Only the pointer is kept, not a copy, so the caller's vertices must stay in place until the
    // draws that use them are done.
    void SetVertexData(const void* data, int count, VertexFormat format, CacheProvider*) override {
        vertices_ = static_cast<const uint8_t*>(data);
        vertexCount_ = count;
        // Two 16-bit coordinates take 4 bytes; any other format is counted as 8 bytes a vertex.
        stride_ = format == Vertex_XY16i ? 4 : 8;
    }
    // The format is ignored: the draw reads the indices as 16-bit values.
    void SetIndexData(const void* data, int count, IndexFormat, CacheProvider*) override {
        indices_ = static_cast<const uint8_t*>(data);
        indexCount_ = count;
    }
    void ReleaseCachedData() override {}
    // The indices count from base, so they are checked against the draw's own vertex count. With
    // base 4, 4 vertices and a stride of 8, bytes 32 to 63 are read and an index of 4 aborts. The
    // range checks come first, since the reads below rely on them.
    void DrawIndexedTriList(int base, int, int vertices, int start, int triangles) override {
        if (base + vertices > vertexCount_ || start + triangles * 3 > indexCount_) std::abort();
        Touch(vertices_ + size_t(base) * stride_, size_t(vertices) * stride_);
        for (int i = 0; i < triangles * 3; ++i) {
            // The high byte comes first: bytes 1 and 2 make index 258.
            const int index = indices_[2 * (start + i)] << 8 | indices_[2 * (start + i) + 1];
            if (index >= vertices) std::abort();
        }
    }
    void DrawLineStrip(int base, int lines) override {
        // A strip of n lines has n + 1 vertices, so 3 lines from base 0 need 4.
        if (base + lines + 1 > vertexCount_) std::abort();
        Touch(vertices_ + size_t(base) * stride_, size_t(lines + 1) * stride_);
    }
    void LineStyleDisable() override {}
    void LineStyleColor(GColor) override {}
    void FillStyleDisable() override {}
    void FillStyleColor(GColor) override {}
    void FillStyleBitmap(const FillTexture*) override {}
    void FillStyleGouraud(GouraudFillType, const FillTexture*, const FillTexture*, const FillTexture*) override {}
    // Reads the descriptors themselves as plain bytes, from start on; the texture they refer to is
    // not read here.
    void DrawBitmaps(BitmapDesc* list, int, int start, int count, const GTexture*, const GMatrix2D&, CacheProvider*) override {
        Touch(list + start, sizeof(BitmapDesc) * size_t(count));
    }
    void BeginSubmitMask(SubmitMaskMode) override {}
    void EndSubmitMask() override {}
    void DisableMask() override {}
    void GetRenderStats(Stats*, bool) override {}
    void ReleaseResources() override {}
    bool AddEventHandler(EventHandler*) override { return true; }
    void RemoveEventHandler(EventHandler*) override {}

private:
    // Borrowed from the last Set calls; the counts are in vertices and indices, not bytes.
    const uint8_t* vertices_ = nullptr;
    const uint8_t* indices_ = nullptr;
    int vertexCount_ = 0;
    int indexCount_ = 0;
    int stride_ = 8;
};

// A name the opener does not know gives null and is no error. Otherwise the file is read in pieces
// of 64 bytes until Read returns 0 or less, and the reference from OpenFile is released.
void OpenByName(GFxFileOpener* opener, const char* name) {
    GFile* file = opener->OpenFile(name);
    if (!file) return;
    uint8_t buffer[64];
    while (file->Read(buffer, sizeof buffer) > 0) Touch(buffer, sizeof buffer);
    file->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once, at the first input, and stays for the later ones. The allocator has to be set
    // before the first kit object is made below.
    static Scaleform::HeapAllocator* heap = [] {
        Memory::InitializePhysicalMemory();
        static Scaleform::HeapAllocator kit;
        kit.Create();
        GMemory::SetAllocator(&kit);
        return &kit;
    }();
    (void)heap;

    UIMovie::MovieView view;
    UIMovie::MovieCounts counts;
    const char* why = "";
    // Kept for the comparison with the loader's own verdict below.
    const bool valid = UIMovie::UIMovieCheck(data, size, view, counts, why);

    auto* opener = new Scaleform::FileOpener();
    if (!opener) return 0;
    // The file is released as soon as the opener has it, so this function holds no reference of
    // its own.
    if (auto* file = new Scaleform::GSFMemoryFile(data, int(size), "movie.uim", 0)) {
        opener->AddMemFile(file);
        file->Release();
    }
    if (auto* texture = new Scaleform::GSFMemoryFile(data, int(size), "picture.tga", 0)) {
        opener->AddMemFile(texture);
        texture->Release();
    }
    GFxLoader loader;
    auto* renderer = new FuzzRenderer();
    auto* config = renderer ? new GFxRenderConfig(renderer, 0) : nullptr;
    loader.SetFileOpener(opener);
    loader.SetRenderConfig(config);
    GFxMovieDef* movie = loader.CreateMovie("movie.uim");
    // Fails both ways: a movie loaded though the check refused it, and one refused though the
    // check passed it.
    if ((movie != nullptr) != valid) std::abort();
    if (movie) {
        if (GFxMovieView* player = movie->CreateInstance()) {
            player->Advance(0.0f);
            player->Display();
            // From here on the names come from the loaded movie's data, not from the view checked
            // above.
            const UIMovie::MovieView& m = movie->GetData();
            for (uint32_t i = 0; i < m.header->functionCount; ++i) {
                // A key code other than 0 marks a key handler, which is reached by an event; a
                // function with code 0 is invoked by its name.
                if (m.functions[i].keyCode != 0) player->HandleEvent(GFxKeyEvent(GFxEvent::KeyDown, m.functions[i].keyCode));
                else player->Invoke(m.String(m.functions[i].name));
                player->Display();
                // The script side over the movie's own names: paths, sticky and normal sets, arrays.
                const char* name = m.String(m.functions[i].name);
                // For function 5 the values are 5.0 and its name. The number is set only if the
                // name is available as a variable, while the array is set regardless, starting at
                // index 5 % 4 = 1.
                const GFxValue values[2] = {GFxValue(double(i)), GFxValue(name)};
                if (player->IsAvailable(name)) player->SetVariable(name, values[0], GFxMovieView::SV_Normal);
                player->SetVariableArray(GFxMovieView::SA_Value, name, i % 4, values, 2, GFxMovieView::SV_Sticky);
                player->Display();
            }
            // Limits the time one input takes: a movie of 3 frames shows frames 0 to 2, one of 100
            // only 0 to 7.
            for (uint32_t f = 0; f < m.header->frameCount && f < 8; ++f) {
                player->GotoFrame(f);
                player->Display();
            }
            player->Release();
        }
        const UIMovie::MovieView& m = movie->GetData();
        for (uint32_t i = 0; i < m.header->bitmapCount; ++i) OpenByName(opener, m.String(m.bitmaps[i].name));
        for (uint32_t i = 0; i < m.header->actionCount; ++i) {
            // An action's operands need not be string offsets, so a value outside the string table
            // is replaced by 0: with a table of 40 bytes, 39 is used as it is and 40 becomes 0.
            OpenByName(opener, m.String(m.actions[i].a.Get() < m.stringSize ? m.actions[i].a.Get() : 0u));
            OpenByName(opener, m.String(m.actions[i].b.Get() < m.stringSize ? m.actions[i].b.Get() : 0u));
        }
        movie->Release();
    }
    // The loader lives until the function returns, after the releases below, so it must drop both
    // pointers first.
    loader.SetRenderConfig(nullptr);
    loader.SetFileOpener(nullptr);
    if (config) config->Release();
    if (renderer) renderer->Release();
    opener->Release();
    return 0;
}
