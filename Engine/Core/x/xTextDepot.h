#pragma once
// The text depot: up to 32 run-time texts that level logic fills (a save slot's level title, its
// completion) and that text boxes insert into their text. The texts lie back to back in one buffer
// without gaps; a replaced text moves to the end.

/// Slots of the depot.
constexpr int kTextDepotSlots = 32;
/// Bytes of all texts together, terminators included.
constexpr int kTextDepotBytes = 1024;

class xTextDepot {
public:
    /// The slot's text; "" for an empty slot or a slot outside 0 to 31.
    const char* GetString(int slot) const;
    /// Stores a copy of the text in the slot. A slot outside 0 to 31, or a text that does not fit
    /// the buffer, is refused with a report; the slot then keeps what it held.
    void SetString(int slot, const char* text);
    /// Empties every slot.
    void Clear();

private:
    char* strings[kTextDepotSlots] = {};
    char characterBuffer[kTextDepotBytes] = {};
    int characterCount = 0;
};

extern xTextDepot gTextDepot;
