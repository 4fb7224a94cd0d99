/*
 * Default translation that declines every key and leaves `dest` untouched.
 */
#include "Platform/UIMovie/GFxTranslator.h"

bool GFxTranslator::Translate(GFxWStringBuffer*, const wchar_t*)
{
    return false;
}
