#pragma once
// The text variables that text boxes substitute, as the game's start-up prepares them.

/// Prepares the text variables.
void var_init();
