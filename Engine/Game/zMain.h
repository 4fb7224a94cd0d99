#pragma once

/// The game's entry: builds the program object and runs it; returns 0.
int GameMain(int argc, char** argv);
