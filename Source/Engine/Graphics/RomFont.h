#pragma once
// The full-screen message drawn with the console's built-in font (the disc-error screen): white text
// in a 600 x 300 box at (25, 100), words wrapped at the box's right edge.

namespace RomFont {

/// Enters the render critical section and takes the screen for the message.
void BeginErrorMessage();
/// Shows `text` (at most 2,047 bytes are kept) in the message box.
void UpdateErrorMessage(const char* text);
/// Gives the screen back and leaves the render critical section.
void EndErrorMessage();
/// Draws `text` in the box (x, y, w, h) of embedded-frame-buffer pixels and shows the picture; at
/// most 255 characters are drawn, a null text changes nothing. Only between Begin and End.
void DrawTextBox(int x, int y, int w, int h, const char* text);
/// Whether the message runs video output of its own (the game's display was never created).
bool OwnsVideoOutput();

/// What the message screen shows: whether it is up, the text, and how often it was begun and drawn.
struct ErrorScreenState {
    bool showing;
    int episodes;
    int draws;
    char text[2048];
};
/// A consistent copy of the message screen's state (tests read the screen through it).
void GetErrorScreenState(ErrorScreenState& out);

} // namespace RomFont
