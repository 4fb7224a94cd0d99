/*
 * Abstract state, tagged State_FSCommandHandler by its constructor, whose Callback a host
 * implements to receive commands.
 */
#pragma once
// Receives a movie's fscommand calls.

#include "Platform/UIMovie/GFxState.h"

class GFxMovieView;

class GFxFSCommandHandler : public GFxState {
public:
    GFxFSCommandHandler() : GFxState(State_FSCommandHandler) {}
    virtual void Callback(GFxMovieView* movieView, const char* command, const char* args) = 0;
};
