#pragma once
// The base of every scene object.

/// Waits for the game core: only the type, so that scene lookups can return objects.
class xBase {};
