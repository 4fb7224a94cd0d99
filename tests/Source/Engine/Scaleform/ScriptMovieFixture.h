#pragma once
// A small movie with script functions and key handlers, loaded through the kit, and a test owner:
// what the script-call and view tests drive.

#include "Platform/UIMovie/GFxLoader.h"
#include "Platform/UIMovie/GFxMovieDef.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Platform/UIMovie/UIMovieWriter.h"
#include "Source/Engine/Scaleform/FileOpener.h"
#include "Source/Engine/Scaleform/GSFMemoryFile.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/World/ScaleformOGAsset.h"
#include "TestSupport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

/// An owner that names itself in trace lines.
class ScriptTestOwner : public World::ScaleformOGAsset {
public:
    explicit ScriptTestOwner(uint32_t id) : id_(id) {}
    void sendEvent(void*, const char*, const char*) override {}
    void externalInterface(GFxValue*, void*, const char*, const GFxValue*, unsigned int) override {}
    Graphics::Rect2D refreshViewport() override { return {0, 0, 640, 480}; }
    void stopMovie() override {}
    void movieStopped() override {}
    int getDisplayLayer() override { return 0; }
    uint32_t traceId() const override { return id_; }

private:
    uint32_t id_;
};

/// On the fixture `Base` (the entity manager's, for objects made of a handle's kind).
template <typename Base = EngineTest>
class ScriptMovieTestOn : public Base {
protected:
    static constexpr const char* kScriptMovie = "movie\n"
                                                "frame\n"
                                                "action stop\n"
                                                "function _root.driver.setSavedDataDetected\n"
                                                "action set saved \"called\"\n"
                                                "function _root.driver.movieFinished\n"
                                                "action set finished \"yes\"\n"
                                                "function _root.Quit\n"
                                                "action fscommand quit now\n"
                                                "function _root.Show\n"
                                                "action set shown \"yes\"\n"
                                                "key 37\n"
                                                "action set left \"pressed\"\n";

    void SetUp() override {
        Base::SetUp();
        // The test's movies use the kit allocator of the program's coordinator.
        GMemory::SetAllocator(&Scaleform::Coordinator::GetCoord().mBlockAllocator);
        opener = new Scaleform::FileOpener();
        loader = new GFxLoader();
        loader->SetFileOpener(opener);
        std::string error;
        ASSERT_TRUE(UIMovie::BuildUIMovie(kScriptMovie, std::strlen(kScriptMovie), bytes, error)) << error;
        auto* file = new Scaleform::GSFMemoryFile(bytes.data(), int(bytes.size()), "script.uim", 0);
        ASSERT_TRUE(opener->AddMemFile(file));
        file->Release();
        movie = loader->CreateMovie("script.uim");
        ASSERT_NE(movie, nullptr) << loader->GetLastError();
    }
    void TearDown() override {
        if (movie) movie->Release();
        delete loader;
        opener->Release();
        Base::TearDown();
    }
    /// A started view of the movie (the caller releases it).
    GFxMovieView* NewMovieView() {
        GFxMovieView* view = movie->CreateInstance();
        if (view) view->Advance(0.0f);
        return view;
    }

    Scaleform::FileOpener* opener = nullptr;
    GFxLoader* loader = nullptr;
    GFxMovieDef* movie = nullptr;
    std::vector<uint8_t> bytes;
};
using ScriptMovieTest = ScriptMovieTestOn<>;

#include "Source/Engine/Scaleform/SFEventNode.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Engine/System/Globals.h"

/// Views of the program's coordinator playing the script movie for test owners; the movie trace of
/// what a step sends is read back.
template <typename Base = EngineTest>
class PlayingViewsTestOn : public ScriptMovieTestOn<Base> {
protected:
    using Movie = ScriptMovieTestOn<Base>;
    void SetUp() override {
        Movie::SetUp();
        coord = &Scaleform::Coordinator::GetCoord();
        savedFirstMovie = coord->firstMovie;
        coord->firstMovie = false;
        Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Movie));
    }
    void TearDown() override {
        for (Scaleform::ViewNode* view : views) {
            for (auto* n = coord->pMovieViews.First(); n != coord->pMovieViews.End(); n = n->next) {
                if (Util::PoolList<Scaleform::ViewNode*>::Value(n) == view) {
                    coord->pMovieViews.Erase(n);
                    break;
                }
            }
            if (view->pMovieUpd) view->pMovieUpd->Release();
            delete view;
        }
        coord->firstMovie = savedFirstMovie;
        Movie::TearDown();
    }
    /// A drawn view of the owner, with a started movie view unless `withMovie` is false.
    Scaleform::ViewNode* AddView(World::ScaleformOGAsset& owner, bool withMovie = true) {
        auto* view = new Scaleform::ViewNode();
        view->curOGAsset = &owner;
        view->renderMovie = true;
        view->loaded = withMovie;
        if (withMovie) view->pMovieUpd = this->NewMovieView();
        coord->pMovieViews.PushBack(view);
        views.push_back(view);
        return view;
    }
    /// The movie trace lines that `step` prints.
    template <typename Step>
    static std::string TraceOf(Step step) {
        testing::internal::CaptureStdout();
        step();
        // An end mark, so that the capture is never empty (gtest reads it into an array of its size).
        std::fputs("end\n", stdout);
        std::string lines = testing::internal::GetCapturedStdout();
        return lines.substr(0, lines.size() - 4);
    }
    static int QueueSize(const Scaleform::ViewNode* view) { return view->pendingEventsList.size; }
    /// The event at `index` of the view's queue.
    static Scaleform::SFEventNode* Queued(Scaleform::ViewNode* view, int index) {
        auto* n = view->pendingEventsList.First();
        while (index-- > 0) n = n->next;
        return Util::PoolList<Scaleform::SFEventNode*>::Value(n);
    }

    Scaleform::Coordinator* coord = nullptr;
    bool savedFirstMovie = true;
    std::vector<Scaleform::ViewNode*> views;
};
using PlayingViewsTest = PlayingViewsTestOn<>;
