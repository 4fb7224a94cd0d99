#pragma once
// The UI movie coordinator, one for the whole program: the movies registered from movie blobs, the
// textures they use, the views playing them (ordered by display layer, highest first) and the
// listeners of the player state; the movie kit's loader with its opener, fonts and translator, and
// the kit allocator, whose recursive lock is the coordinator's lock.

#include "Source/Engine/Graphics/Rect2D.h"
#include "Source/Engine/Scaleform/HeapAllocator.h"
#include "Source/Engine/Util/PoolList.h"
#include "Platform/UIMovie/GFxFontCacheManager.h"

#include <cstdint>

class GFxExternalInterface;
class GFxFontMap;
class GFxFSCommandHandler;
class GFxImageCreator;
class GFxLoader;
class GFxMovieDef;
class GFxRenderConfig;
class GFxTranslator;
class GRenderer;

namespace Graphics {
class Texture;
}

namespace World {
class EntityHandleBase;
class ScaleformBlobEntity;
class ScaleformOGAsset;
struct ScaleformAsset;
} // namespace World

namespace Scaleform {

class FileOpener;
class GRendererWii;
class ViewNode;

/// Which of a movie view's buffers an iteration reads.
enum eSFBufferType : int { eSFBuffer_Render = 0, eSFBuffer_Update = 1 };

/// The player state the listeners are told of.
enum eSFPlayerState : int { eState_Stopped = 0, eState_Started = 1, eState_Unloading = 2 };

/// Told when the movies start (after textures are loaded) and when they are all stopped.
class ScaleformListener {
public:
    virtual void sfPlayerStateChanged(eSFPlayerState state) = 0;

protected:
    ~ScaleformListener() = default;
};

/// Names of movies and textures are kept to this many characters.
constexpr int kMaxMovieNameLength = 51;

/// One registered movie.
struct MovieNode {
    World::ScaleformBlobEntity* curNGEntity = nullptr;
    int size = 0;
    GFxMovieDef* data = nullptr;
    const World::ScaleformAsset* sfAsset = nullptr;
    char assetFont = 0;
    bool loaded = false;
    /// The movie's name, cut to kMaxMovieNameLength characters.
    char name[kMaxMovieNameLength + 1] = {};
};

/// One texture used by registered movies.
struct TextureNode {
    Graphics::Texture* texPtr = nullptr;
    World::EntityHandleBase* texHandle = nullptr;
    uint64_t uid = 0;
    /// The texture's file name (the node's own copy, cut to kMaxMovieNameLength characters).
    const char* pFilename = filename;
    int width = 0;
    int height = 0;
    bool loaded = false;
    int refCount = 0;
    char filename[kMaxMovieNameLength + 1] = {};
};

class Coordinator {
public:
    static constexpr int kMaxMovies = 96;
    static constexpr int kMaxTextures = 512;
    static constexpr int kMaxViews = 96;
    static constexpr int kMaxListeners = 32;
    static constexpr int kFontMapCount = 6;

    /// The coordinator of the program, made on the first call.
    static Coordinator& GetCoord();

    Coordinator();
    virtual ~Coordinator();
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    bool IsEnabled() const { return sfEnabled; }
    void LockHeap() { mBlockAllocator.LockHeap(); }
    void UnlockHeap() { mBlockAllocator.UnlockHeap(); }
    /// The coordinator's recursive lock.
    System::CriticalSection& Lock() { return mBlockAllocator.heapLock; }

    GFxFSCommandHandler* GetFSHandler() const { return fsHandler; }
    GFxExternalInterface* GetEIHandler() const { return eiHandler; }
    GRenderer* GetRenderer() const;
    GFxLoader* GetLoader() const { return mLoader; }
    /// The handlers every movie view gets and the loader's translator and image creator.
    void SetHandlers(GFxFSCommandHandler* fs, GFxExternalInterface* ei);
    void SetTranslator(GFxTranslator* translator);
    void SetImageCreator(GFxImageCreator* creator);
    void SetTexturesLoaded(bool loaded, bool unused);

    /// First texture of that file name (cut to kMaxMovieNameLength characters, as kept), or null.
    TextureNode* GetTextureNode(const char* filename);
    /// First registered movie of that name, or null.
    MovieNode* GetMovieByFilename(const char* filename);
    /// The owner's view (a dying one too), or null; null for all before the first registration.
    ViewNode* GetMovieByAsset(const World::ScaleformOGAsset* oga);
    /// The next view of the pass, advancing the cursor; null at the end.
    ViewNode* GetNextMovie(eSFBufferType type);
    /// Back to the first view without freeing any (the render side's walk of a frame).
    void ResetMovieIterator() { viewIterRend = pMovieViews.First(); viewTail = pMovieViews.End(); }
    /// Movies were unloaded whose textures the next cleanup releases.
    bool GetMoviesUnloaded() const { return numUpdULMovies != 0; }
    /// Switches the kit allocator's extended pool on over 10 MiB of asset memory volume 0; it stays
    /// off when the volume lacks them.
    void EnableExtendedMemAllocator();
    /// Switches the kit allocator's extended pool off and gives its memory back.
    void DisableExtendedMemAllocator();
    /// Queues a call of the movie function with string arguments (a null entry is a null) on the
    /// owner's view; nothing for an owner without a view or with a paused or dying one. The strings
    /// must live until the layer's next pass.
    void InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const char** args);
    /// Whether the screen is wide: decided once, by the UI viewport of the main screen view, on the
    /// first call.
    bool IsWidescreen();
    /// The wide-screen question has not been asked yet.
    bool isFirstFunctionCall = true;
    /// Adds a listener of the player state; false (reported) when the list is full.
    bool AddListener(ScaleformListener* listener);
    void RemoveListener(ScaleformListener* listener);

    /// Registers the movie of a blob: its textures and a memory file over its bytes. False (reported)
    /// when the movie or its file has no room.
    bool LoadMovie(World::ScaleformBlobEntity* ent, const void* pmem, int size);
    /// Binds new textures to their engine textures and has the kit load every movie not yet loaded,
    /// font libraries first.
    void LoadTextures();
    /// Has the kit load the registered movie; views waiting for it start playing.
    void InstantiateMovie(const char* filename);
    /// Starts the movie for an owner (at most one view per owner), ordered by its display layer.
    void PlayMovie(const char* filename, World::ScaleformOGAsset* oga, const char* langCode, unsigned int viewnum,
                   Graphics::Rect2D dispRect, bool persist);
    /// Makes the view's movie view; a view whose movie is not loaded yet waits for it.
    void GraphicsPlayMovie(ViewNode* viewNode, const char* filename);
    /// Marks the owner's view dying.
    void StopMovie(World::ScaleformOGAsset* oga);
    /// Lets the view's movie view go and detaches its owner (the view is dead).
    void GraphicsStopMovie(ViewNode* viewNode);
    void SetPausedByTRC(World::ScaleformOGAsset* oga, bool paused);
    bool IsDyingMovie(const World::ScaleformOGAsset* oga);
    bool IsDeadMovie(const World::ScaleformOGAsset* oga);
    /// Stops every view that is not persistent.
    void StopAllMovies();
    void GraphicsStopAllMovies();
    /// Removes the movie the entity registered and its memory file; its textures go in the pass after
    /// next. Movies may share a name, so the entity, not the name, picks the one to remove.
    void UnloadMovie(const World::ScaleformBlobEntity* ent);
    /// Releases the textures of the movies on the update-side unload list.
    void CleanupMovies();
    /// Drops one reference from each listed texture; unknown ids are passed over.
    void UnloadTextures(const uint64_t* ids, int numTextures);
    /// Hands the unloaded movies to the update side, frees dead views, rewinds the cursor.
    void SwitchMovies();

    /// A movie whose textures wait for the next cleanup: its id list, copied at unload.
    struct UnloadedMovie {
        uint64_t* ids;
        int count;
        char name[kMaxMovieNameLength + 1];
    };

    Util::PoolList<MovieNode*> pMovieDefs{kMaxMovies, eMemMgrTag_Scaleform};
    Util::PoolList<TextureNode*> pTextures{kMaxTextures, eMemMgrTag_Scaleform};
    Util::PoolList<ViewNode*> pMovieViews{kMaxViews, eMemMgrTag_Scaleform};
    Util::PoolList<ScaleformListener*> listeners{kMaxListeners, eMemMgrTag_Scaleform};
    Util::PoolListBase::NodeHeader* viewIterRend = nullptr;
    Util::PoolListBase::NodeHeader* viewTail = nullptr;
    HeapAllocator mBlockAllocator;
    GFxLoader* mLoader = nullptr;
    FileOpener* pFileOpener = nullptr;
    GFxFSCommandHandler* fsHandler = nullptr;
    GFxExternalInterface* eiHandler = nullptr;
    GFxFontMap* pFontMap[kFontMapCount] = {};
    GFxFontCacheManager::TextureConfig fontCacheConfig;
    GRendererWii* pRenderer = nullptr;
    GFxRenderConfig* pRenderConfig = nullptr;
    UnloadedMovie updULMovies[kMaxMovies] = {};
    UnloadedMovie rendULMovies[kMaxMovies] = {};
    char prevLangCode[6] = {};
    unsigned int numUpdULMovies = 0;
    unsigned int numRendULMovies = 0;
    bool firstPlay = true;
    bool texturesLoaded = false;
    bool moviesStopped = true;
    bool firstMovie = true;
    bool isWidescreen = true;
    bool sfEnabled = true;

private:
    /// The kit allocator installed before this coordinator's, put back when it goes.
    GAllocator* previousAllocator = nullptr;

    void CreateRenderer();
    void Broadcast(eSFPlayerState state);
    void StartWaitingViews(const char* filename);
    /// Drops a view's movie view (both references it holds).
    static void ReleaseMovieView(ViewNode* view);
    static void FreeUnloaded(UnloadedMovie* list, unsigned int count);
};

/// Where the layer reads the localisation code and the three UI fonts of a language (the game's
/// string tables register it at start).
struct LocaleSource {
    const char* (*code)();
    void (*fontMapping)(uint16_t language, const char** bodyText, const char** displayNumbers, const char** displayText);
};
void SetLocaleSource(const LocaleSource& source);
/// The localisation code of the registered source; "" without one.
const char* CurrentLocalizationCode();

/// Which of the six font maps a localisation code selects ("KO", "AR", "RU", "JA", "GR"; else 0).
int FontMapIndexOf(const char* langCode);

} // namespace Scaleform
