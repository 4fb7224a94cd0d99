#pragma once
// Receives a movie's ExternalInterface calls; the handler answers through the view's
// SetExternalInterfaceRetVal.

#include "Platform/UIMovie/GFxState.h"
#include "Platform/UIMovie/GFxValue.h"

class GFxMovieView;

class GFxExternalInterface : public GFxState {
public:
    GFxExternalInterface() : GFxState(State_ExternalInterface) {}
    virtual void Callback(GFxMovieView* movieView, const char* methodName, const GFxValue* args, unsigned argCount) = 0;
};
