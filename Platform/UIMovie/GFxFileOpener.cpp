/*
 * Defaults that let an opener implement OpenFile alone.
 */
#include "Platform/UIMovie/GFxFileOpener.h"

int64_t GFxFileOpener::GetFileModifyTime(const char*) { return -1; }

GFile* GFxFileOpener::OpenFileEx(const char* url) { return OpenFile(url); }
