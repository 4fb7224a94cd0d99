#pragma once
// Direct writing of particle vertices: while open, the render loop's critical section is held and
// the graphics write-gather pipe is redirected into a geometry's vertex memory. The object ends both
// when it is closed or destroyed, so no early return can leave the pipe redirected or the lock held.

/// A scoped pipe redirection under the render lock.
class ParticleDirectWrite {
public:
    ParticleDirectWrite() = default;
    ~ParticleDirectWrite() { Close(); }
    ParticleDirectWrite(const ParticleDirectWrite&) = delete;
    ParticleDirectWrite& operator=(const ParticleDirectWrite&) = delete;

    /// Takes the render lock and points the pipe at `destination`; nothing when already open.
    void Open(void* destination);
    /// Restores the pipe and leaves the lock; nothing when not open.
    void Close();
    bool IsOpen() const { return open_; }

private:
    bool open_ = false;
};
