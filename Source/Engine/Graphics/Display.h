#pragma once
// The display: at render start it chooses the television mode from the console's video settings,
// makes the two external frame buffers (XFBs) the video output scans, sets up the copy of a finished
// picture from the embedded frame buffer into them and the default viewport and projection, and
// builds the two lookup textures shaders and shadows sample. At render shutdown it frees the buffers.

#include "Platform/Console/GX/GXTypes.h"
#include "Platform/Console/VI/VI.h"

#include <cstdint>

namespace Graphics {

class Viewport;

class Display {
public:
    static int GetScreenWidth();
    static int GetScreenHeight();
    /// The render mode in use; null until the display is created.
    static const GXRenderModeObj* GetRenderModeObj();
    /// Clears the picture to black and copies it into the buffer being drawn, so a full-screen movie
    /// starts over black.
    static void ClearForFMV();
    /// Draws in screen pixels from now on: orthographic projection of the render mode's size,
    /// identity model matrix, viewport and scissor over the whole screen, caches invalidated.
    static void SetScreenDrawing();
    /// Shows the picture at once, outside the frame driver (the HOME button menu, a movie): copies it
    /// into the buffer being drawn (clearing it; with `intoBoth`, at the first picture, into both
    /// buffers), puts that buffer on the screen (turning the output on at the first picture), waits
    /// for the retrace and draws into the other buffer from then on. Without a display there is no
    /// picture to copy; the output is still turned on and the retrace waited for.
    static void ShowPictureNow(bool intoBoth);
    /// Puts the buffer the finished picture was copied into on the screen once the pipe is done
    /// (turning the output on at the first picture), waits for the retrace and draws into the other
    /// buffer from then on.
    static void ShowCurrentBuffer();

    /// The standard mode of a television format; a format without one falls back to NTSC with a report.
    static const GXRenderModeObj& ChooseRenderMode(VITVFormat format, bool progressive);
    /// Bytes of one XFB of a mode: width rounded up to 16 pixels, two bytes a pixel.
    static uint32_t FrameBufferSize(const GXRenderModeObj& mode);
    /// Creates the display (what the display module does at RenderStartup).
    static void Create();
    /// Frees the two XFBs (the display module's RenderShutdown).
    static void Destroy();

    static Viewport* activeViewport;
};

/// The two XFBs, and the one the next finished picture is copied into (the one not on the screen).
extern void* WiiFrameBuffer1;
extern void* WiiFrameBuffer2;
extern void* WiiCurrentBuffer;
/// No picture has been shown yet; the first flip turns the video output on.
extern bool WiiFirstFrame;

/// The lookup textures: a 256-texel ramp and a 128-texel step (0 at both ends, 255 between).
extern GXTexObj s_unitLookupTexObj;
extern GXTexObj s_stepLookupTexObj;

} // namespace Graphics
