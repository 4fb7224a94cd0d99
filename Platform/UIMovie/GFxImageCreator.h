#pragma once
// Makes the movie bitmaps of loading movies: pictures the movie carries, and pictures it imports by
// file name, which a host's creator can take from its own textures.

#include "Platform/UIMovie/GFxState.h"
#include "Platform/UIMovie/GImageBase.h"
#include "Platform/UIMovie/GImageInfoBase.h"

class GRenderer;

struct GFxImageCreateInfo {
    enum InputType : int { Input_None = 0, Input_Image = 1, Input_File = 2 };

    InputType Type = Input_None;
    GImageBase* pImage = nullptr;     // Input_Image: the picture, alive as long as its movie
    const char* pFileName = nullptr;  // Input_File: the name the movie imports
    unsigned Width = 0;
    unsigned Height = 0;
    GRenderer* pRenderer = nullptr;
};

class GFxImageCreator : public GFxState {
public:
    explicit GFxImageCreator(bool keepImageBindData = false) : GFxState(State_ImageCreator),
        keepImageBindData_(keepImageBindData) {}

    /// A new image info carrying one reference for the caller, or null for no picture. The kit's own
    /// creator gives pictures in memory and no imported ones.
    virtual GImageInfoBase* CreateImage(const GFxImageCreateInfo& info);
    bool IsKeepingImageBindData() const { return keepImageBindData_; }

private:
    bool keepImageBindData_;
};
