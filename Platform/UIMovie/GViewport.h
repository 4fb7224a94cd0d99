#pragma once
// The movie kit's viewport: where in the frame buffer a movie view draws.

struct GViewport {
    /// Flag bits.
    enum Flags : int {
        View_NoFieldJitter = 0x1,   // set the GX viewport without the next field's jitter
        View_AlphaComposite = 0x2,  // colours reach the frame premultiplied by their alpha
    };

    int BufferWidth = 0;
    int BufferHeight = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int ScissorLeft = 0;
    int ScissorTop = 0;
    int ScissorWidth = 0;
    int ScissorHeight = 0;
    int Flags = 0;
    float Scale = 1.0f;
    float AspectRatio = 1.0f;
};
