#pragma once

#include "Engine/Core/x/xSerial.h"

/// The game's entry: builds the program object and runs it; returns 0.
int GameMain(int argc, char** argv);

/// Rows of the serializer's size table, without its terminator.
constexpr int kSerialSizeRows = 22;
/// The serializer's size table: the game starts the serializer with it and a limit of 80 clients.
/// The scene rows (3 to 18) are filled in by the game's static initialisation.
extern st_SERIAL_PERCID_SIZE g_xser_sizeinfo[kSerialSizeRows + 1];
