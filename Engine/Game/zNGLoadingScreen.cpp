// Waits for the loading screen's movie: nothing is drawn; the screen only passes through its states.
#include "Engine/Game/zNGLoadingScreen.h"

zNGLoadingScreen gNGLoadingScreen;

void zNGLoadingScreen::Start() { state = Running; }
void zNGLoadingScreen::Step() {}
void zNGLoadingScreen::PreStop() { state = Stopping; }
void zNGLoadingScreen::Stop() { state = Stopped; }
void zNGLoadingScreen::Cleanup() { state = Idle; }
