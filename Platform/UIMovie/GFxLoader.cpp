/*
 * Turns a file name into a loaded movie and holds the shared objects that movie will use.
 * CreateMovie reads the whole file into one block, has the reader check it, and hands the block
 * with the current states to GFxMovieDef, which is responsible for freeing it from then on. States
 * set later reach only movies created afterwards, since each movie copies the pointers.
 */
#include "Platform/UIMovie/GFxLoader.h"

#include "Platform/UIMovie/GAllocator.h"

namespace {

template <typename State>
void ReplaceLoaderState(State*& slot, State* state)
{
    // Taking the new reference before dropping the old one keeps an object alive when it is set
    // again and the slot held its last reference.
    if (state != nullptr)
        state->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = state;
}

} // namespace

GFxLoader::GFxLoader() : fontCache_(new GFxFontCacheManager) {}

GFxLoader::~GFxLoader()
{
    SetFileOpener(nullptr);
    SetRenderConfig(nullptr);
    SetTranslator(nullptr);
    SetImageCreator(nullptr);
    SetFontLib(nullptr);
    SetFontMap(nullptr);
    if (fontCache_ != nullptr)
        fontCache_->Release();
}

// Because this is noexcept, a null result makes the new expression skip the constructor and yield
// null.
void* GFxLoader::operator new(size_t size) noexcept
{
    return GMemory::Alloc(size);
}

void GFxLoader::operator delete(void* block) noexcept
{
    GMemory::Free(block);
}

void GFxLoader::SetFileOpener(GFxFileOpener* opener) { ReplaceLoaderState(opener_, opener); }
void GFxLoader::SetRenderConfig(GFxRenderConfig* config) { ReplaceLoaderState(renderConfig_, config); }
void GFxLoader::SetTranslator(GFxTranslator* translator) { ReplaceLoaderState(translator_, translator); }
void GFxLoader::SetImageCreator(GFxImageCreator* creator) { ReplaceLoaderState(imageCreator_, creator); }
void GFxLoader::SetFontLib(GFxFontLib* fontLib) { ReplaceLoaderState(fontLib_, fontLib); }
void GFxLoader::SetFontMap(GFxFontMap* fontMap) { ReplaceLoaderState(fontMap_, fontMap); }

GFxMovieDef* GFxLoader::CreateMovie(const char* filename, unsigned)
{
    lastError_ = "";
    if (opener_ == nullptr || filename == nullptr) {
        lastError_ = "the loader has no file opener";
        return nullptr;
    }
    GFile* file = opener_->OpenFile(filename);
    if (file == nullptr) {
        lastError_ = "no file of that name";
        return nullptr;
    }
    const int length = file->GetLength();
    if (length <= 0 || length > kMaxMovieBytes) {
        file->Release();
        lastError_ = "the file is empty or larger than a movie can be";
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(GMemory::Alloc(size_t(length)));
    if (bytes == nullptr) {
        file->Release();
        lastError_ = "no memory for the movie";
        return nullptr;
    }
    int read = 0;
    // A read may return less than asked, so the loop goes on until the length is reached; a result
    // of zero or less ends it, and the short count is refused below.
    while (read < length) {
        const int got = file->Read(bytes + read, length - read);
        if (got <= 0)
            break;
        read += got;
    }
    file->Close();
    file->Release();
    UIMovie::MovieView view;
    UIMovie::MovieCounts counts;
    const char* why = "";
    if (read != length) {
        GMemory::Free(bytes);
        lastError_ = "the file ends before its length";
        return nullptr;
    }
    if (!UIMovie::UIMovieCheck(bytes, size_t(length), view, counts, why)) {
        GMemory::Free(bytes);
        lastError_ = why;
        return nullptr;
    }
    GFxMovieDef::LoadStates states;
    states.renderConfig = renderConfig_;
    states.translator = translator_;
    states.fontLib = fontLib_;
    states.fontMap = fontMap_;
    states.imageCreator = imageCreator_;
    states.fontCache = fontCache_;
    // Create owns the block even when it fails, so no Free follows a null result here.
    GFxMovieDef* movie = GFxMovieDef::Create(bytes, view, states);
    if (movie == nullptr)
        lastError_ = "no memory for the movie";
    return movie;
}
