#pragma once
// The UI movie coordinator, as far as movie blobs register with it and the renderer asks it: it keeps
// the movies that are loaded, by file name, until the movie layer plays them, and the movie views the
// renderer walks each frame. The movie views come with the UI movie layer; until then there are none.

#include "Source/Engine/System/CriticalSection.h"

namespace World {
class ScaleformBlobEntity;
}

namespace Scaleform {

class MovieView;

/// Which of a movie view's buffers an iteration reads.
enum eSFBufferType : int { eSFBuffer_Render = 0, eSFBuffer_Update = 1 };

class Coordinator {
public:
    static constexpr int kMaxMovies = 32;

    /// The coordinator singleton.
    static Coordinator& GetCoord();

    /// Registers a movie blob (its textures and movie data); false when the table is full.
    bool LoadMovie(World::ScaleformBlobEntity* blob, const void* data, int size);
    /// Removes a loaded movie by its file name; an unknown name is ignored.
    void UnloadMovie(const char* filename);
    /// The loaded movie of that file name, or null.
    World::ScaleformBlobEntity* FindMovie(const char* filename) const;

    /// Whether the movie layer is on (under the coordinator's lock).
    bool IsEnabled();
    void SetEnabled(bool on);
    /// The next movie view of the render iteration, advancing it; null at the end or when stopped.
    MovieView* GetNextMovie(eSFBufferType type);
    /// Back to the first movie view, unless the coordinator is stopped.
    void ResetMovieIterator();
    bool IsStopped() const { return stopped; }

    /// The coordinator's own recursive lock.
    System::CriticalSection lock{};

private:
    struct Loaded {
        World::ScaleformBlobEntity* blob;
        const void* data;
        int size;
    };
    Loaded movies[kMaxMovies] = {};
    bool enabled = false;
    bool stopped = false;
    int viewCount = 0;
    int renderIterator = 0;
};

} // namespace Scaleform
