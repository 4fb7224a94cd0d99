/*
 * Keeps its own copy of a text and passes it to the manager to draw. Its reference keeps the
 * manager alive until the destructor.
 */
#include "Platform/UIMovie/GFxDrawText.h"

#include <cstring>

GFxDrawText::GFxDrawText(GFxDrawTextManager* manager, const char* text, const GRectF& rect,
    const GFxDrawTextManager::TextParams& params) : manager_(manager), rect_(rect), params_(params)
{
    manager_->AddRef();
    SetText(text);
}

GFxDrawText::~GFxDrawText()
{
    manager_->Release();
}

void GFxDrawText::SetText(const char* text)
{
    std::strncpy(text_, text != nullptr ? text : "", GFxDrawTextManager::kMaxTextLength);
    // strncpy writes no terminator when the source has 511 bytes or more.
    text_[GFxDrawTextManager::kMaxTextLength] = '\0';
}

void GFxDrawText::Display()
{
    manager_->DrawText(text_, rect_, params_);
}
