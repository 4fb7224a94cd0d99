#pragma once
// Replaces the texts of a movie's text fields by the host's localised strings.

#include "Platform/UIMovie/GFxState.h"
#include "Platform/UIMovie/GFxWStringBuffer.h"

class GFxTranslator : public GFxState {
public:
    explicit GFxTranslator(unsigned wordWrappingMode = 0) : GFxState(State_Translator), wwMode_(wordWrappingMode) {}

    /// Capability bits; 0 asks nothing of the kit.
    virtual unsigned GetCaps() const { return 0; }
    /// Fills `dest` and returns true when `key` is translated; false shows the text unchanged.
    virtual bool Translate(GFxWStringBuffer* dest, const wchar_t* key);
    unsigned GetWordWrappingMode() const { return wwMode_; }

private:
    unsigned wwMode_;
};
