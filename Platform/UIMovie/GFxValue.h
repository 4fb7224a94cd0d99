#pragma once
// A value passed between a movie and its host: undefined, null, a boolean, a number or a string (the
// string is not owned; it lives as long as the call or the movie that gave it).

class GFxValue {
public:
    enum ValueType : int { VT_Undefined = 0, VT_Null = 1, VT_Boolean = 2, VT_Number = 3, VT_String = 4 };

    GFxValue() = default;
    explicit GFxValue(const char* text) : type_(VT_String), string_(text) {}
    explicit GFxValue(double number) : type_(VT_Number), number_(number) {}

    ValueType GetType() const { return type_; }
    bool IsUndefined() const { return type_ == VT_Undefined; }
    const char* GetString() const { return type_ == VT_String ? string_ : ""; }
    double GetNumber() const { return type_ == VT_Number ? number_ : 0.0; }
    bool GetBool() const { return type_ == VT_Boolean && boolean_; }
    void SetUndefined() { type_ = VT_Undefined; }
    void SetNull() { type_ = VT_Null; }
    void SetBoolean(bool value) { type_ = VT_Boolean; boolean_ = value; }
    void SetNumber(double value) { type_ = VT_Number; number_ = value; }
    void SetString(const char* value) { type_ = VT_String; string_ = value; }

private:
    ValueType type_ = VT_Undefined;
    const char* string_ = "";
    double number_ = 0.0;
    bool boolean_ = false;
};
