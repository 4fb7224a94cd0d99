// The host's side of a movie's script: calls with arguments, availability of paths, variables set
// from script values (sticky or not), arrays and input events.
#include "Platform/UIMovie/GFxMovieDef.h"
#include "Platform/UIMovie/GFxMovieView.h"

#include <cstdio>
#include <cstring>

namespace {

/// The text a script shows for a value; false when it does not fit.
bool MovieValueText(const GFxValue& value, char* text, size_t size)
{
    // Each case reports the length its full text needs, which the last line compares with the room
    // there is.
    int n = 0;
    switch (value.GetType()) {
    case GFxValue::VT_Null: n = std::snprintf(text, size, "null"); break;
    case GFxValue::VT_Boolean: n = std::snprintf(text, size, "%s", value.GetBool() ? "true" : "false"); break;
    // Fifteen significant digits without trailing zeros: 3.0 shows as "3" and 0.1 as "0.1".
    case GFxValue::VT_Number: n = std::snprintf(text, size, "%.15g", value.GetNumber()); break;
    case GFxValue::VT_String: n = std::snprintf(text, size, "%s", value.GetString()); break;
    case GFxValue::VT_StringW: {
        const wchar_t* wide = value.GetStringW();
        size_t i = 0;
        // Stops one short of the buffer to keep room for the terminator; units from 0x80 on turn
        // into '?'.
        for (; wide[i] != 0 && i + 1 < size; ++i)
            text[i] = wide[i] < 0x80 ? char(wide[i]) : '?';
        text[i] = '\0';
        // Characters left over count as `size`, so the test below fails just as it does for a cut
        // snprintf.
        n = wide[i] != 0 ? int(size) : int(i);
        break;
    }
    default: n = std::snprintf(text, size, "undefined"); break;
    }
    // snprintf returns the length it wanted to write, so with 256 bytes a text of 255 characters
    // passes and one of 256 fails.
    return n >= 0 && size_t(n) < size;
}

/// Element `index` of an array of the given kind, as a script value.
GFxValue MovieArrayElement(GFxMovieView::SetArrayType type, const void* data, unsigned index)
{
    // String kinds only borrow the caller's pointers, so the value must be used while the array
    // lives. An unlisted kind stays undefined.
    GFxValue value;
    switch (type) {
    case GFxMovieView::SA_Int: value.SetNumber(static_cast<const int*>(data)[index]); break;
    case GFxMovieView::SA_Double: value.SetNumber(static_cast<const double*>(data)[index]); break;
    case GFxMovieView::SA_Float: value.SetNumber(static_cast<const float*>(data)[index]); break;
    case GFxMovieView::SA_String: value.SetString(static_cast<const char* const*>(data)[index]); break;
    case GFxMovieView::SA_StringW: value.SetStringW(static_cast<const wchar_t* const*>(data)[index]); break;
    case GFxMovieView::SA_Value: value = static_cast<const GFxValue*>(data)[index]; break;
    }
    return value;
}

} // namespace

void GFxMovieView::SetVariableFromAction(const char* path, const char* value)
{
    // The tests run left to right and stop at the first mismatch, so a short value is not read
    // past its terminator. "$0" and "$10" fail them and are stored literally.
    if (value[0] != '$' || value[1] < '1' || value[1] > '9' || value[2] != '\0') {
        SetVariable(path, value);
        return;
    }
    const unsigned index = unsigned(value[1] - '1');
    // Zeroed so that a missing argument sets an empty text: "$3" gives index 2, which a call with
    // two arguments does not have.
    char text[kMaxVariableText + 1] = {};
    // An argument too long for a variable has left a cut text here; it is emptied instead of
    // stored in part.
    if (index < callArgCount_ && !MovieValueText(callArgs_[index], text, sizeof text))
        text[0] = '\0';
    SetVariable(path, text);
}

bool GFxMovieView::Invoke(const char* functionName, GFxValue* result, const GFxValue* args, unsigned numArgs)
{
    // The arguments belong to the innermost call. Saving the outer ones lets a call made while
    // another function runs use its own and then give the outer function's back.
    const GFxValue* outerArgs = callArgs_;
    const unsigned outerCount = callArgCount_;
    callArgs_ = args;
    callArgCount_ = args != nullptr ? numArgs : 0;
    const bool ran = Invoke(functionName);
    callArgs_ = outerArgs;
    callArgCount_ = outerCount;
    if (result != nullptr) {
        // The wanted type is held in the result itself, so it must be read before SetUndefined
        // overwrites it.
        const bool wantsText = result->GetType() == GFxValue::VT_ConvertString;
        result->SetUndefined();
        if (ran && wantsText)
            result->SetString("undefined");
    }
    return ran;
}

bool GFxMovieView::IsAvailable(const char* path) const
{
    if (path == nullptr || path[0] == '\0')
        return false;
    if (GetVariable(path) != nullptr)
        return true;
    // Functions with a key code are key handlers and do not count as paths. Text fields are looked
    // up in all frames, not just the current one.
    const UIMovie::MovieView& data = movie_->GetData();
    for (uint32_t i = 0; i < data.header->functionCount; ++i)
        if (data.functions[i].keyCode == 0 && std::strcmp(data.String(data.functions[i].name), path) == 0)
            return true;
    for (uint32_t f = 0; f < data.header->frameCount; ++f) {
        const UIMovie::MovieItem* items = data.Items(data.frames[f]);
        for (uint32_t i = 0; i < data.frames[f].itemCount; ++i)
            if (items[i].kind == UIMovie::kItemText && std::strcmp(data.String(items[i].name), path) == 0)
                return true;
    }
    return false;
}

GFxMovieView::HandleEventResult GFxMovieView::HandleEvent(const GFxEvent& event)
{
    // The type test comes first because the cast to a key event is valid only for key events.
    if (event.Type == GFxEvent::KeyDown && HandleKeyEvent(static_cast<const GFxKeyEvent&>(event).KeyCode))
        return HE_Handled;
    return HE_NotHandled;
}

bool GFxMovieView::SetVariable(const char* path, const GFxValue& value, SetVarType setType)
{
    // Sticky and permanent sets both skip this check and are otherwise handled alike.
    if (setType == SV_Normal && !IsAvailable(path))
        return false;
    char text[kMaxVariableText + 1];
    return MovieValueText(value, text, sizeof text) && SetVariable(path, text);
}

bool GFxMovieView::SetVariableArray(SetArrayType type, const char* path, unsigned index, const void* data, unsigned count,
                                    SetVarType setType)
{
    // `index` is checked before it is subtracted, so the unsigned difference cannot wrap: at index
    // 30 two elements fit and three are refused. Null data is accepted only with a count of 0.
    if ((setType == SV_Normal && !IsAvailable(path)) || (data == nullptr && count != 0) || index > kMaxArrayElements
        || count > kMaxArrayElements - index)
        return false;
    // The old elements, then the new ones over them.
    char elements[kMaxArrayElements][kMaxVariableText + 1] = {};
    unsigned length = 0;
    if (const char* old = GetVariable(path)) {
        // Splits the stored text at its commas, so "1,,3" gives three elements with the middle one
        // empty. A variable's text has at most kMaxVariableText characters, so a piece fits its
        // zeroed slot with a terminator.
        for (const char* c = old; *c != '\0' && length < kMaxArrayElements; ++length) {
            const char* comma = std::strchr(c, ',');
            const size_t n = comma != nullptr ? size_t(comma - c) : std::strlen(c);
            std::memcpy(elements[length], c, n);
            c += comma != nullptr ? n + 1 : n;
        }
    }
    for (unsigned i = 0; i < count; ++i)
        if (!MovieValueText(MovieArrayElement(type, data, i), elements[index + i], sizeof elements[0]))
            return false;
    // Old elements past the new ones are kept: setting index 1 of "1,2,3" to 9 gives "1,9,3".
    // Setting index 4 of "1,2" to 7 gives "1,2,,,7".
    if (index + count > length)
        length = index + count;
    char text[kMaxVariableText + 1];
    size_t used = 0;
    for (unsigned i = 0; i < length; ++i) {
        const int n = std::snprintf(text + used, sizeof text - used, i == 0 ? "%s" : ",%s", elements[i]);
        // A joined text that does not fit is refused before SetVariable, so the variable keeps its
        // old text.
        if (n < 0 || size_t(n) >= sizeof text - used)
            return false;
        used += size_t(n);
    }
    // Needed when there are no elements, since nothing has then been written to `text`.
    text[used] = '\0';
    return SetVariable(path, text);
}
