#pragma once
// What tests of UI movie objects share: the program coordinator running movies, and the movie
// layer's pass that lets the views of stopped movies go.

#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/ViewNode.h"

#include <vector>

namespace MovieObjectTest {

/// The program coordinator's dying views are let go, as the UI movie module's pass does.
inline void ReleaseStoppedViews() {
    Scaleform::Coordinator& coord = Scaleform::Coordinator::GetCoord();
    std::vector<Scaleform::ViewNode*> dying;
    for (auto* n = coord.pMovieViews.First(); n != coord.pMovieViews.End(); n = n->next) {
        Scaleform::ViewNode* view = Util::PoolList<Scaleform::ViewNode*>::Value(n);
        if (view->destroyed && view->curOGAsset) dying.push_back(view);
    }
    for (Scaleform::ViewNode* view : dying) coord.GraphicsStopMovie(view);
    coord.SwitchMovies();
}

/// While it lives the program coordinator answers for its views, as it does once the first movie
/// is registered; the views of stopped movies go with it.
class MoviesRunning {
public:
    MoviesRunning() : saved_(Scaleform::Coordinator::GetCoord().firstMovie) { Scaleform::Coordinator::GetCoord().firstMovie = false; }
    ~MoviesRunning() {
        ReleaseStoppedViews();
        Scaleform::Coordinator::GetCoord().firstMovie = saved_;
    }

private:
    bool saved_;
};

} // namespace MovieObjectTest
