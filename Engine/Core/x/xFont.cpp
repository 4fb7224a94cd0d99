// Waits for the text subsystem and the renderer: nothing draws text yet.
#include "Engine/Core/x/xFont.h"

bool xtextbox::japanese_word_breaking = false;

void xtextbox::render() const {}
void PrintWIPText() {}
