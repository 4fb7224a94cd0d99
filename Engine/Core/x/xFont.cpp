// Waits for the text subsystem (fonts and text boxes): nothing draws text yet.
#include "Engine/Core/x/xFont.h"

bool xtextbox::japanese_word_breaking = false;

void xtextbox::render() const {}
void PrintWIPText() {}
