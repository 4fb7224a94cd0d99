#pragma once
// One system message box: its texts, image, button prompt, priority and the player's answer.

namespace TRC {

class TRCMsgBox {
public:
    enum ImageType : int { Image_None = 0, Image_Caution = 1, Image_Danger = 2, Image_Join = 3, Image_Save = 4 };
    enum ButtonPromptType : int { Button_None = 0, Button_OK = 1, Button_OK_Back = 2, Button_Yes_No = 3, Button_Max = 4 };
    /// Priority, lower first.
    enum MessageType : int {
        MsgType_HighPriority = 0, MsgType_SaveLoad_Status = 1, MsgType_Controller = 2, MsgType_MidPriority = 3,
        MsgType_SaveLoad_Input = 4, MsgType_Nunchuk = 5, MsgType_LowPriority = 6, MsgType_Max = 7,
    };
    enum ResponseType : int {
        Response_Preempted = -1, Response_None = 0, Response_OK = 1, Response_Yes = 1, Response_Back = 2, Response_No = 2,
    };
    /// Which controllers may answer.
    enum InputType : int {
        InputTypeNone = 0, InputTypeP1 = 1, InputTypeP2 = 2, InputTypeP3 = 4, InputTypeP4 = 8, InputTypeAllPads = 0xF,
        InputTypePrimary = 0x80,
    };
    enum VisibleState : int { State_Hidden = 0, State_Visible = 1, State_Closing = 2, State_Opening = 3 };

    /// Asks the game to show the box (a null message shows as the empty string).
    virtual void Show();
    /// Takes the answer and asks the game to hide the box; owners add their reaction.
    virtual void Close(ResponseType response);
    /// The box's movie has stopped.
    virtual void Hidden();

    const char* message = nullptr; ///< a text as shown, or a text key with a leading '='
    const char* yesText = nullptr;
    const char* noText = nullptr;
    const char* header = nullptr;
    ImageType image = Image_None;
    ButtonPromptType promptType = Button_None;
    MessageType msgType = MsgType_LowPriority;
    ResponseType responseType = Response_None;
    InputType inputType = InputTypeNone;
    bool defaultNo = false;
    void* userData = nullptr;
    VisibleState state = State_Hidden;
};

} // namespace TRC
