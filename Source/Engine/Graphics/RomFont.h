#pragma once
// The full-screen message drawn with the console's ROM font (the disc-error screen).

namespace RomFont {

/// Enters the render critical section and takes the screen for the message.
void BeginErrorMessage();
/// Shows `text` (at most 2,047 bytes are kept) in the message box.
void UpdateErrorMessage(const char* text);
/// Gives the screen back and leaves the render critical section.
void EndErrorMessage();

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
