#pragma once
// Routes movies' fscommand and ExternalInterface calls to the game objects owning the movies.

#include "Platform/UIMovie/GFxExternalInterface.h"
#include "Platform/UIMovie/GFxFSCommandHandler.h"

namespace Scaleform {

class Coordinator;
class ViewNode;

/// The view whose kit movie view is `movieView`, over the coordinator's whole view list; null
/// before the first movie is registered or when no view plays it.
ViewNode* FindCallingView(Coordinator* coord, const GFxMovieView* movieView);

class CustomCommandHandler : public GFxFSCommandHandler {
public:
    explicit CustomCommandHandler(Coordinator* coordinator);
    /// Hands the command to the owner of the calling view.
    void Callback(GFxMovieView* movieView, const char* command, const char* args) override;

    Coordinator* coord;
};

class ExternalInterfaceHandler : public GFxExternalInterface {
public:
    explicit ExternalInterfaceHandler(Coordinator* coordinator);
    /// Asks the owner of the calling view for the call's result (undefined unless it sets one)
    /// and hands that back to the movie.
    void Callback(GFxMovieView* pmovieView, const char* methodName, const GFxValue* args, unsigned argCount) override;

    Coordinator* coord;
};

} // namespace Scaleform
