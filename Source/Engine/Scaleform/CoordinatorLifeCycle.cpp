// The movie coordinator's life cycle: registration, binding and instantiation, play by display
// layer, stop, unload and the release of an unloaded movie's textures one pass later.
#include "Source/Engine/Scaleform/Coordinator.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/UIMovie/GFxLoader.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Scaleform/FileOpener.h"
#include "Source/Engine/Scaleform/GSFMemoryFile.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ResourceRecords.h"
#include "Source/Engine/World/ScaleformOGAsset.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <cstring>
#include <new>

namespace Scaleform {

namespace {

constexpr unsigned kCoordinatorLoadFlags = 0x80001;

// The name is a terminated string that starts right behind the fixed asset record.
const char* MovieNameOf(const World::ScaleformAsset* asset) { return reinterpret_cast<const char*>(asset + 1); }

const uint8_t* MovieAssetBytes(const World::ScaleformAsset* asset) { return reinterpret_cast<const uint8_t*>(asset); }

// The names follow the table of 8-byte ids as a run of terminated strings. With 3 textures, the
// first name starts 24 bytes past textureListOffset.
const char* MovieFirstTextureName(const World::ScaleformAsset* asset) {
    return reinterpret_cast<const char*>(MovieAssetBytes(asset) + asset->textureListOffset.Get() + 8u * asset->numTextures.Get());
}

// Builds the id from single bytes, most significant first, so neither the machine's byte order nor
// the table's alignment matters. Bytes 00 00 00 00 00 00 01 02 give 0x102.
uint64_t MovieTextureIdAt(const World::ScaleformAsset* asset, uint32_t i) {
    const uint8_t* p = MovieAssetBytes(asset) + asset->textureListOffset.Get() + 8u * i;
    uint64_t id = 0;
    for (int b = 0; b < 8; ++b) id = id << 8 | p[b];
    return id;
}

// Answers null when the heap has no room, so callers must check. The node has to go back through
// FreeScaleformNode or an explicit free to the same heap, not through delete.
template <typename T>
T* NewScaleformNode() {
    void* block = Memory::AllocGlobalHeap(sizeof(T), Memory::GlobalHeapMain, eMemMgrTag_Scaleform, false);
    return block ? new (block) T() : nullptr;
}

template <typename T>
void FreeScaleformNode(T* node) {
    if (!node) return;
    node->~T();
    Memory::FreeGlobalHeap(node, Memory::GlobalHeapMain);
}

// Cuts at 51 characters and always terminates, so two long names that differ only beyond that
// become equal. The source must not be null.
void CopyMovieName(char (&to)[kMaxMovieNameLength + 1], const char* from) {
    const size_t length = strnlen(from, kMaxMovieNameLength);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

} // namespace

// The node keeps a pointer into the blob, and UnloadMovie reads the texture names through it
// again, so the bytes must stay in place until the movie is unloaded.
bool Coordinator::LoadMovie(World::ScaleformBlobEntity* ent, const void* pmem, int size) {
    System::ScopedCriticalSection held(Lock());
    const auto* asset = static_cast<const World::ScaleformAsset*>(pmem);
    if (pMovieDefs.size >= pMovieDefs.poolSize) {
        OSReport("Scaleform::Coordinator: no room for movie \"%s\" (%d registered)\n", MovieNameOf(asset), pMovieDefs.size);
        return false;
    }
    MovieNode* movie = NewScaleformNode<MovieNode>();
    if (!movie) return false;
    // Done after the node allocation, so a first call that fails there leaves firstMovie set and
    // the next call makes the renderer.
    if (firstMovie) CreateRenderer();
    movie->curNGEntity = ent;
    movie->size = size;
    movie->sfAsset = asset;
    CopyMovieName(movie->name, MovieNameOf(asset));
    const char* name = MovieFirstTextureName(asset);
    for (uint32_t i = 0; i < asset->numTextures.Get(); ++i, name += std::strlen(name) + 1) {
        // Textures are shared by name, whatever id this movie lists for them. Two movies naming
        // the same texture bring refCount to 2, and the node goes when both references have been
        // dropped.
        if (TextureNode* known = GetTextureNode(name)) {
            ++known->refCount;
            continue;
        }
        // A full table costs the movie this texture but not its registration. Moving on with
        // continue still steps the name pointer, which keeps names and ids in pace.
        if (pTextures.size >= pTextures.poolSize) {
            OSReport("Scaleform::Coordinator: no room for texture \"%s\" of movie \"%s\" (%d held)\n", name, movie->name, pTextures.size);
            continue;
        }
        TextureNode* texture = NewScaleformNode<TextureNode>();
        if (!texture) continue;
        CopyMovieName(texture->filename, name);
        texture->uid = MovieTextureIdAt(asset, i);
        texture->refCount = 1;
        pTextures.PushBack(texture);
        // A new node has no engine texture until LoadTextures binds it.
        texturesLoaded = false;
    }
    movie->assetFont = static_cast<char>(asset->isFont.Get() & 0xFF);
    pMovieDefs.PushBack(movie);
    // The file covers the movie data behind the header and tables: a size of 5000 with dataOffset
    // 200 leaves 4800 bytes. It carries the cut movie name, the same one InstantiateMovie gives
    // the loader.
    auto* file = new GSFMemoryFile(MovieAssetBytes(asset) + asset->dataOffset.Get(), size - static_cast<int>(asset->dataOffset.Get()), movie->name, 0);
    if (file) {
        if (pFileOpener) pFileOpener->AddMemFile(file);
        file->Release();
    }
    firstMovie = false;
    Host::TracePrint(Host::Trace::Movie, "movie register %s", movie->name);
    return true;
}

// Works in two steps, textures first and movies second, then tells the listeners. Entries already
// marked loaded are skipped, so it can run again after further registrations.
void Coordinator::LoadTextures() {
    for (auto* n = pTextures.First(); n != pTextures.End(); n = n->next) {
        TextureNode* t = Util::PoolList<TextureNode*>::Value(n);
        if (t->loaded) continue;
        t->texHandle = nullptr;
        // Set before the lookup, so a texture whose id is unknown or of the wrong type is not
        // looked up again and stays without an engine texture.
        t->loaded = true;
        World::EntityManager* entities = World::GetEntityManager();
        World::EntityHandleBase* h = entities ? entities->FindHandle(t->uid) : nullptr;
        if (!h) continue;
        // The cast to TextureResourceEntity below is unchecked, so the type has to be settled
        // here.
        if (!Util::RTTID_DerivesFrom(h->typeID, World::kTextureTid)) {
            OSReport("Scaleform::Coordinator: texture \"%s\" 0x%016llX is a %s, not a texture\n", t->pFilename,
                     static_cast<unsigned long long>(t->uid), h->TypeName());
            continue;
        }
        // UnloadTextures later calls Release with the same empty referrer to undo this.
        h->Activate(Util::Referrer{});
        if (!h->entity) continue;
        t->texHandle = h;
        t->texPtr = static_cast<World::TextureResourceEntity*>(h->entity)->GetTexture();
        if (t->texPtr) {
            t->width = t->texPtr->width;
            t->height = t->texPtr->height;
        }
    }
    // The pass with fontPass 1 takes movies whose assetFont is set, the pass with 0 takes the
    // rest. This way the font library is filled before the movies that may draw on it are created.
    for (int fontPass = 1; fontPass >= 0; --fontPass) {
        for (auto* n = pMovieDefs.First(); n != pMovieDefs.End(); n = n->next) {
            MovieNode* m = Util::PoolList<MovieNode*>::Value(n);
            if (!m->loaded && (m->assetFont != 0) == (fontPass == 1)) InstantiateMovie(m->name);
        }
    }
    Host::TracePrint(Host::Trace::Movie, "movie state started");
    Broadcast(eState_Started);
    texturesLoaded = true;
}

void Coordinator::InstantiateMovie(const char* filename) {
    System::ScopedCriticalSection held(Lock());
    MovieNode* movie = GetMovieByFilename(filename);
    if (!movie || !mLoader) return;
    // The font map is loader state, so it has to be set before CreateMovie. The language is read
    // anew for each movie, and font movies skip it because they supply fonts themselves.
    if (!movie->assetFont) {
        std::strncpy(prevLangCode, CurrentLocalizationCode(), sizeof prevLangCode - 1);
        // strncpy leaves no terminator when the code fills all 5 characters it may copy.
        prevLangCode[sizeof prevLangCode - 1] = '\0';
        mLoader->SetFontMap(pFontMap[FontMapIndexOf(prevLangCode)]);
    }
    movie->data = mLoader->CreateMovie(movie->name, kCoordinatorLoadFlags);
    // The movie counts as loaded even when the kit refused its bytes: it is not tried again, and
    // its views stay without a movie view.
    movie->loaded = true;
    if (!movie->data) {
        OSReport("Scaleform::Coordinator: movie \"%s\" cannot be loaded: %s\n", movie->name, mLoader->GetLastError());
    } else if (movie->assetFont) {
        // The library is made for the first font movie that loads; later ones add their fonts to
        // the same one.
        if (!mLoader->GetFontLib()) {
            if (GFxFontLib* lib = new GFxFontLib) {
                mLoader->SetFontLib(lib);
                lib->Release();
            }
        }
        // The UI movie module builds its custom text renderer over the first font library loaded.
        if (GFxFontLib* lib = mLoader->GetFontLib()) lib->AddFontsFrom(movie->data, true);
    }
    Host::TracePrint(Host::Trace::Movie, "movie instantiate %s", movie->name);
    // Passes the stored name rather than the argument, because waitingFor is cut the same way and
    // is compared in full.
    StartWaitingViews(movie->name);
}

void Coordinator::StartWaitingViews(const char* filename) {
    for (auto* n = pMovieViews.First(); n != pMovieViews.End(); n = n->next) {
        ViewNode* v = Util::PoolList<ViewNode*>::Value(n);
        // Views that are dying or already have a movie view are left alone. GraphicsPlayMovie
        // takes the lock InstantiateMovie already holds, which works because the lock is
        // recursive.
        if (v->curOGAsset && !v->pMovieUpd && !v->destroyed && std::strcmp(v->waitingFor, filename) == 0) GraphicsPlayMovie(v, filename);
    }
}

// Puts a new view in its place in the list, then tries to start it. The view stays listed even
// when its movie is not ready, and StartWaitingViews picks it up later.
void Coordinator::PlayMovie(const char* filename, World::ScaleformOGAsset* oga, const char*, unsigned int viewnum,
                            Graphics::Rect2D dispRect, bool persist) {
    firstPlay = false;
    if (!oga) return;
    if (!firstMovie) {
        for (auto* n = pMovieViews.First(); n != pMovieViews.End(); n = n->next) {
            // A dying view still has its owner, so the owner cannot play again until
            // GraphicsStopMovie has detached it.
            if (Util::PoolList<ViewNode*>::Value(n)->curOGAsset == oga) return;
        }
    }
    if (pMovieViews.size >= pMovieViews.poolSize) {
        OSReport("Scaleform::Coordinator: no room for a view of movie \"%s\" (%d playing)\n", filename ? filename : "", pMovieViews.size);
        return;
    }
    ViewNode* view = NewScaleformNode<ViewNode>();
    if (!view) return;
    view->left = dispRect.x;
    view->top = dispRect.y;
    view->width = dispRect.w;
    view->height = dispRect.h;
    view->curOGAsset = oga;
    view->viewnum = viewnum;
    view->persist = persist;
    const int layer = oga->getDisplayLayer();
    auto* before = pMovieViews.First();
    // Stops at the first view of a lower layer, so equal layers keep their order of arrival: with
    // 9, 5, 2 in the list, a new 5 goes just before the 2. Dead views have no owner and are
    // stepped over.
    for (; before != pMovieViews.End(); before = before->next) {
        World::ScaleformOGAsset* owner = Util::PoolList<ViewNode*>::Value(before)->curOGAsset;
        if (owner && owner->getDisplayLayer() < layer) break;
    }
    // The base list's PushBack is used because it returns the node, which the relinking below
    // needs. If no lower layer was found, the node is already in the right place at the end.
    Util::PoolListBase::NodeHeader* node = pMovieViews.PoolListBase::PushBack();
    Util::PoolList<ViewNode*>::Value(node) = view;
    if (before != pMovieViews.End() && before != node) {
        // Move the new node from the end to just before `before`.
        node->prev->next = node->next;
        node->next->prev = node->prev;
        node->next = before;
        node->prev = before->prev;
        before->prev->next = node;
        before->prev = node;
    }
    if (Host::TraceOn(Host::Trace::Movie)) {
        Host::TracePrint(Host::Trace::Movie, "movie play 0x%08X %s view=%u layer=%d", World::OwnerIdOf(oga), filename ? filename : "", viewnum, layer);
        char order[kMaxViews * 12] = {};
        int at = 0;
        // An entry takes at most 12 characters, a comma and an 11-character number such as
        // -2147483648. Stopping 12 short of the end leaves room for that and the terminator.
        for (auto* n = pMovieViews.First(); n != pMovieViews.End() && at < static_cast<int>(sizeof order) - 12; n = n->next) {
            World::ScaleformOGAsset* owner = Util::PoolList<ViewNode*>::Value(n)->curOGAsset;
            if (owner) at += std::snprintf(order + at, sizeof order - static_cast<size_t>(at), "%s%d", at ? "," : "", owner->getDisplayLayer());
        }
        Host::TracePrint(Host::Trace::Movie, "movie order %s", order);
    }
    GraphicsPlayMovie(view, filename);
}

// Called by PlayMovie for a new view and by StartWaitingViews once the movie has loaded. The name
// is stored before any check, so a call that returns early leaves the view findable by that name.
void Coordinator::GraphicsPlayMovie(ViewNode* viewNode, const char* filename) {
    System::ScopedCriticalSection held(Lock());
    CopyMovieName(viewNode->waitingFor, filename ? filename : "");
    MovieNode* movie = GetMovieByFilename(filename);
    // A play that comes before the movie is loaded waits for InstantiateMovie.
    if (!movie || !movie->loaded || !movie->data) return;
    viewNode->pMovieUpd = movie->data->CreateInstance();
    if (!viewNode->pMovieUpd) return;
    GFxMovieView* mv = viewNode->pMovieUpd;
    if (fsHandler) mv->SetFSCommandHandler(fsHandler);
    if (eiHandler) mv->SetExternalInterface(eiHandler);
    mv->SetBackgroundAlpha(0.0f);
    // A rectangle without area means the view follows the viewport, and then it is drawn just for
    // viewnum 0 or 4. A view with its own rectangle is drawn for any viewnum and its viewport is
    // not marked for refreshing.
    if (viewNode->width == 0 || viewNode->height == 0) {
        viewNode->renderMovie = viewNode->viewnum == 0 || viewNode->viewnum == 4;
        viewNode->refreshViewport = viewNode->renderMovie;
    } else {
        viewNode->renderMovie = true;
        viewNode->refreshViewport = false;
    }
    viewNode->RefreshViewport();
    viewNode->firstUpdate = true;
    viewNode->loaded = true;
    // Lets the next StopAllMovies do its work; it returns at once while this flag is set.
    moviesStopped = false;
}

// Hides the movie and marks the view, but releases nothing: the movie view and the owner stay
// attached until GraphicsStopMovie runs. IsDyingMovie answers true in between.
void Coordinator::StopMovie(World::ScaleformOGAsset* oga) {
    ViewNode* view = GetMovieByAsset(oga);
    if (!view) return;
    if (view->pMovieUpd) {
        oga->stopMovie();
        view->pMovieUpd->SetVisible(false);
    }
    view->destroyed = true;
    Host::TracePrint(Host::Trace::Movie, "movie stop 0x%08X", World::OwnerIdOf(oga));
}

void Coordinator::ReleaseMovieView(ViewNode* view) {
    if (!view->pMovieUpd) return;
    view->pMovieUpd->Release();
    // Clearing the pointer makes a second call harmless, which matters because SwitchMovies calls
    // this again for views GraphicsStopMovie has already emptied.
    view->pMovieUpd = nullptr;
}

void Coordinator::GraphicsStopMovie(ViewNode* viewNode) {
    System::ScopedCriticalSection held(Lock());
    ReleaseMovieView(viewNode);
    if (viewNode->curOGAsset) Host::TracePrint(Host::Trace::Movie, "movie dead 0x%08X", World::OwnerIdOf(viewNode->curOGAsset));
    // From here IsDeadMovie answers true for the owner, and SwitchMovies takes the missing owner
    // as its sign to free the view.
    viewNode->curOGAsset = nullptr;
}

void Coordinator::SetPausedByTRC(World::ScaleformOGAsset* oga, bool paused) {
    if (ViewNode* view = GetMovieByAsset(oga)) view->pausedByTRC = paused;
}

bool Coordinator::IsDyingMovie(const World::ScaleformOGAsset* oga) {
    const ViewNode* view = GetMovieByAsset(oga);
    return view && view->destroyed;
}

// No view counts as dead, so this is also true for an owner that never played and before the first
// registration.
bool Coordinator::IsDeadMovie(const World::ScaleformOGAsset* oga) { return GetMovieByAsset(oga) == nullptr; }

// Listeners are told before any view is touched. The first loop hides the views and calls
// stopMovie on their owners, which has to happen before GraphicsStopAllMovies detaches those
// owners. The nodes themselves stay until SwitchMovies.
void Coordinator::StopAllMovies() {
    if (moviesStopped || firstMovie) return;
    Host::TracePrint(Host::Trace::Movie, "movie state unloading");
    Broadcast(eState_Unloading);
    moviesStopped = true;
    Graphics::SceneGraph::ToggleRendering(true);
    for (auto* n = pMovieViews.First(); n != pMovieViews.End(); n = n->next) {
        ViewNode* v = Util::PoolList<ViewNode*>::Value(n);
        if (v->persist) continue;
        v->loaded = false;
        if (v->pMovieUpd) v->pMovieUpd->SetVisible(false);
        if (v->curOGAsset) v->curOGAsset->stopMovie();
    }
    if (!pMovieViews.Empty()) GraphicsStopAllMovies();
}

void Coordinator::GraphicsStopAllMovies() {
    System::ScopedCriticalSection held(Lock());
    for (auto* n = pMovieViews.First(); n != pMovieViews.End(); n = n->next) {
        ViewNode* v = Util::PoolList<ViewNode*>::Value(n);
        if (!v->persist) GraphicsStopMovie(v);
    }
    // Ends the running pass: GetNextMovie answers null until SwitchMovies or ResetMovieIterator
    // rewinds the cursor.
    viewIterRend = viewTail;
}

// Takes the movie out at once but puts its texture references on the render-side list. The next
// SwitchMovies moves them to the update side, where CleanupMovies drops them.
void Coordinator::UnloadMovie(const World::ScaleformBlobEntity* ent) {
    System::ScopedCriticalSection held(Lock());
    MovieNode* movie = nullptr;
    for (auto* n = pMovieDefs.First(); n != pMovieDefs.End() && !movie; n = n->next)
        if (Util::PoolList<MovieNode*>::Value(n)->curNGEntity == ent) movie = Util::PoolList<MovieNode*>::Value(n);
    if (!movie) return;
    // The texture ids are copied, so the asset may go before the cleanup reads them. Each entry
    // gives back the reference its name took at registration, under the id of the texture that
    // holds it: a name registered first under another id must not leave its reference behind.
    const uint32_t count = movie->sfAsset->numTextures.Get();
    auto* ids = count ? static_cast<uint64_t*>(Memory::AllocGlobalHeap(count * sizeof(uint64_t), Memory::GlobalHeapMain, eMemMgrTag_Scaleform, false)) : nullptr;
    int copied = 0;
    const char* name = MovieFirstTextureName(movie->sfAsset);
    for (uint32_t i = 0; ids && i < count; ++i, name += std::strlen(name) + 1) {
        // A name without a node, such as one that found the table full, is passed over, so copied
        // can end up below count.
        if (const TextureNode* held = GetTextureNode(name)) ids[copied++] = held->uid;
    }
    if (numRendULMovies < static_cast<unsigned int>(kMaxMovies)) {
        UnloadedMovie& unloaded = rendULMovies[numRendULMovies++];
        unloaded.ids = ids;
        unloaded.count = copied;
        CopyMovieName(unloaded.name, movie->name);
    } else {
        // More unloads than the pool holds between two passes: these textures go at once.
        OSReport("Scaleform::Coordinator: %d movies unloaded since the last pass; the textures of \"%s\" are released at once\n",
                 kMaxMovies, movie->name);
        UnloadTextures(ids, copied);
        if (ids) Memory::FreeGlobalHeap(ids, Memory::GlobalHeapMain);
    }
    // The file is found by its data address, worked out just as LoadMovie did, because names may
    // be shared.
    if (pFileOpener) pFileOpener->RemoveFileOver(MovieAssetBytes(movie->sfAsset) + movie->sfAsset->dataOffset.Get());
    if (movie->data) movie->data->Release();
    // The node leaves the list before it is freed, so no later walk meets a dangling pointer.
    for (auto* n = pMovieDefs.First(); n != pMovieDefs.End(); n = n->next) {
        if (Util::PoolList<MovieNode*>::Value(n) == movie) {
            pMovieDefs.Erase(n);
            break;
        }
    }
    FreeScaleformNode(movie);
}

void Coordinator::FreeUnloaded(UnloadedMovie* list, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i) {
        if (list[i].ids) Memory::FreeGlobalHeap(list[i].ids, Memory::GlobalHeapMain);
        // Resetting the entry drops the freed pointer, so going over the same list again frees
        // nothing twice.
        list[i] = {};
    }
}

// Moves one pass on: the update-side list is freed, the render-side list takes its place, and
// views without an owner go. CleanupMovies must have run on the old update-side list by then, or
// those texture references are never dropped.
void Coordinator::SwitchMovies() {
    System::ScopedCriticalSection held(Lock());
    if (firstMovie) return;
    FreeUnloaded(updULMovies, numUpdULMovies);
    for (unsigned int i = 0; i < numRendULMovies; ++i) {
        // The id array changes owner with this copy. Emptying the source entry leaves one list to
        // free it.
        updULMovies[i] = rendULMovies[i];
        rendULMovies[i] = {};
    }
    numUpdULMovies = numRendULMovies;
    numRendULMovies = 0;
    for (auto* n = pMovieViews.First(); n != pMovieViews.End();) {
        ViewNode* v = Util::PoolList<ViewNode*>::Value(n);
        if (v->curOGAsset) {
            n = n->next;
            continue;
        }
        ReleaseMovieView(v);
        FreeScaleformNode(v);
        // Erase gives the node that follows, so the loop advances without touching the erased one.
        n = pMovieViews.Erase(n);
    }
    // Persistent views survive StopAllMovies, so with one of them left the flag turns false again.
    moviesStopped = pMovieViews.Empty();
    viewIterRend = pMovieViews.First();
    viewTail = pMovieViews.End();
}

// The list is not emptied here but by the next SwitchMovies, so this must run once between two
// switches; a second run would drop the same references again.
void Coordinator::CleanupMovies() {
    for (unsigned int i = 0; i < numUpdULMovies; ++i) {
        UnloadTextures(updULMovies[i].ids, updULMovies[i].count);
        Host::TracePrint(Host::Trace::Movie, "movie release %s", updULMovies[i].name);
    }
}

// Each entry in ids drops one reference, so an id listed twice drops two. At zero the node is
// unlinked, its handle released if it was bound, and its memory freed.
void Coordinator::UnloadTextures(const uint64_t* ids, int numTextures) {
    for (int i = 0; i < numTextures; ++i) {
        for (auto* n = pTextures.First(); n != pTextures.End(); n = n->next) {
            TextureNode* t = Util::PoolList<TextureNode*>::Value(n);
            if (t->uid != ids[i]) continue;
            if (--t->refCount == 0) {
                pTextures.Erase(n);
                if (t->texHandle) t->texHandle->Release(Util::Referrer{});
                FreeScaleformNode(t);
            }
            // The walk must end here, since the node may just have been erased and freed.
            break;
        }
    }
}

} // namespace Scaleform
