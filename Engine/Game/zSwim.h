#pragma once
// A water volume as the players meet it: a device that may give each character an animation
// package of its own for what it does in the water.

#include "Engine/Game/zInteractionVYRN.h"

// Waits for Player actions and traversal: the water volume's record, its trigger volumes, its
// current and its swimmers.
class zSwim : public zInteractionVYRN {};
