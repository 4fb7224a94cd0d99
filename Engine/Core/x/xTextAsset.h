#pragma once
// Lookups in the active string table, under the game's names, and the search they use.

#include "Source/Shared/ByteOrder.h"

#include <cstdint>

/// -1, 0 or 1 as `a` is below, equal to or above `b`, as unsigned numbers.
int xTextAssetCompFn(unsigned int a, unsigned int b);
/// The index of `key` in the ascending array of `count` keys as a table stores them, or -1.
int xTextAssetBinaryLookup(const BE<uint32_t>* keys, unsigned int key, int (*compare)(unsigned int, unsigned int), unsigned int count);
/// The hash a string table files a key name under: h = h * 131 + b over its bytes taken as signed,
/// with no case folding.
uint32_t xTextKeyHash(const char* name);
/// NGStrings::findString under the game's name.
const char* xTextFindString(unsigned int hash, unsigned int* length);
const char* xTextFindString(const char* name, unsigned int* length);
