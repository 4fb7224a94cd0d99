#pragma once
// A piece of the movie kit's configuration that a loader or movie view holds (renderer, translator,
// image creator, fonts, call handlers), told apart by its kind.

#include "Platform/UIMovie/GRefCountBase.h"

class GFxState : public GRefCountBase {
public:
    enum StateType : int {
        State_None = 0,
        State_RenderConfig = 1,
        State_Translator = 2,
        State_ImageCreator = 4,
        State_FontCacheManager = 5,
        State_FontLib = 6,
        State_FontMap = 7,
        State_FSCommandHandler = 8,
        State_ExternalInterface = 9,
    };

    StateType GetStateType() const { return stateType_; }

protected:
    explicit GFxState(StateType type) : stateType_(type) {}

private:
    StateType stateType_;
};
