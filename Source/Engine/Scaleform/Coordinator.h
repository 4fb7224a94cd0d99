#pragma once
// The UI movie coordinator, as far as movie blobs register with it: it keeps the movies that are
// loaded, by file name, until the movie layer plays them.

namespace World {
class ScaleformBlobEntity;
}

namespace Scaleform {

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

private:
    struct Loaded {
        World::ScaleformBlobEntity* blob;
        const void* data;
        int size;
    };
    Loaded movies[kMaxMovies] = {};
};

} // namespace Scaleform
