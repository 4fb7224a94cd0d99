#pragma once
// A value passed between a movie and its host: undefined, null, a boolean, a number or a string (the
// string is not owned; it lives as long as the call or the movie that gave it). The Convert types ask
// a call for its result in that type.

class GFxValue {
public:
    enum ValueType : int {
        VT_Undefined = 0,
        VT_Null = 1,
        VT_Boolean = 2,
        VT_Number = 3,
        VT_String = 4,
        VT_StringW = 5,
        VT_ConvertBoolean = 0x12,
        VT_ConvertNumber = 0x13,
        VT_ConvertString = 0x14,
        VT_ConvertStringW = 0x15,
    };

    GFxValue() = default;
    explicit GFxValue(const char* text) : type_(VT_String), string_(text) {}
    explicit GFxValue(double number) : type_(VT_Number), number_(number) {}
    explicit GFxValue(ValueType type) : type_(type) {}

    ValueType GetType() const { return type_; }
    bool IsUndefined() const { return type_ == VT_Undefined; }
    const char* GetString() const { return type_ == VT_String ? string_ : ""; }
    const wchar_t* GetStringW() const { return type_ == VT_StringW ? wideString_ : L""; }
    double GetNumber() const { return type_ == VT_Number ? number_ : 0.0; }
    bool GetBool() const { return type_ == VT_Boolean && boolean_; }
    void SetUndefined() { type_ = VT_Undefined; }
    void SetNull() { type_ = VT_Null; }
    void SetBoolean(bool value) { type_ = VT_Boolean; boolean_ = value; }
    void SetNumber(double value) { type_ = VT_Number; number_ = value; }
    void SetString(const char* value) { type_ = VT_String; string_ = value; }
    void SetStringW(const wchar_t* value) { type_ = VT_StringW; wideString_ = value; }

private:
    ValueType type_ = VT_Undefined;
    const char* string_ = "";
    const wchar_t* wideString_ = L"";
    double number_ = 0.0;
    bool boolean_ = false;
};
