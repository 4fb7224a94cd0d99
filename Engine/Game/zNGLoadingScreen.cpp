// Waits for the loading screen's movie: nothing is drawn; the screen only passes through its states.
// While it runs, the HOME button menu may not open: the game is between scenes.
#include "Engine/Game/zNGLoadingScreen.h"

#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/TRC/HomeMenuModule.h"

zNGLoadingScreen gNGLoadingScreen;

void zNGLoadingScreen::Start() {
    HomeMenu::homeMenuModule->isAllowed = false;
    state = Running;
}
void zNGLoadingScreen::Step() {}
void zNGLoadingScreen::PreStop() { state = Stopping; }
void zNGLoadingScreen::Stop() {
    // Its movie, and whatever was queued behind it, ends with it.
    Graphics::ClearMovieQueue();
    HomeMenu::homeMenuModule->isAllowed = true;
    state = Stopped;
}
void zNGLoadingScreen::Cleanup() { state = Idle; }
