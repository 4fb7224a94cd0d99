#pragma once

#include "Engine/Core/x/xSerial.h"

#include <cstdint>

/// The game's entry: builds the program object and runs it; returns 0.
int GameMain(int argc, char** argv);

/// The program's build number.
constexpr uint32_t kGameBuildNumber = 361;
/// Console languages with a title of their own.
constexpr int kGameTitleCount = 10;

/// The game's title by console language code (a code of 10 or more uses entry 1).
const char* zMainGameTitle(int consoleLanguage);
/// The content root the game's files are found under; null until GameMain sets it.
extern const char* gGameRoot;

/// Rows of the serializer's size table, without its terminator.
constexpr int kSerialSizeRows = 22;
/// The serializer's size table: the game starts the serializer with it and a limit of 80 clients.
/// The scene rows (3 to 18) are filled in by the game's static initialisation.
extern st_SERIAL_PERCID_SIZE g_xser_sizeinfo[kSerialSizeRows + 1];
