#pragma once
// The update-to-render channels. Everything renders on the main thread, so the one command buffer
// they share carries nothing; it exists from StartRenderThread to StopRenderThread.

struct OSThread;

namespace Graphics {

class Channel {
public:
    static constexpr int kBufferBytes = 16384;

    /// Takes the buffer from the Main global heap (null, after the heap's report, when it cannot).
    static void Create(OSThread* updateThread, OSThread* renderThread);
    /// Gives the buffer back.
    static void Destroy();

    static void* buffer;
};

/// The channel after the render, over the same buffer.
class PostRenderChannel {
public:
    static void Create(OSThread* updateThread, OSThread* renderThread);

    static void* buffer;
};

} // namespace Graphics
