#pragma once
// The user string: a text widget whose string is typed in at run time one character at a time,
// within a maximum length that events may change up to the buffer's room. It tells its own links
// when it becomes empty or full.

#include "Engine/Game/zUIText.h"

#include <cstdint>

/// Type index of user-string widgets.
constexpr uint32_t kUIUserStringTypeIndex = 193;
/// The user string's events.
constexpr unsigned int kEventUIAddChar = 0xC1EF376F;
constexpr unsigned int kEventUIDelChar = 0x67F908F5;
constexpr unsigned int kEventUISetMaxChars = 0x497D4EB3;
/// What it tells its own links.
constexpr unsigned int kEventUIStringEmpty = 0x406AFEB0;
constexpr unsigned int kEventUIStringFull = 0x43139E6C;

class zUIUserString : public zUIText {
public:
    /// A user string that goes without its exit still gives its buffer back.
    ~zUIUserString() override { FreeBuffer(); }
    uint64_t GetSortKey() const override { return asset->base.id.Get(); }
    /// The text's initialisation, then the buffer of `hardMaxChars` + 1 bytes it shows.
    void DoInit() override;
    /// Empties the buffer; the maximum goes back to `softMaxChars` (at most the buffer's room).
    void DoReset() override;
    void DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    void DoExit() override;

    /// The user string's record.
    const Zozu::UI_User_String& Record() const { return *reinterpret_cast<const Zozu::UI_User_String*>(asset); }

    char* textBuffer = nullptr; ///< owned; `hardMaxChars` + 1 bytes
    int length = 0;
    int maxLength = 0;

private:
    void SetTextFromTable(uint32_t id);
    void AddChar(float code);
    void DelChar();
    void SetMaxChars(float maximum);
    /// Ends the text at `length` and shows the buffer again.
    void Terminate();
    /// Sends the event to itself, so that its links hear it.
    void Tell(unsigned int event);
    void FreeBuffer();
};
