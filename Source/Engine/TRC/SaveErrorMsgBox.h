#pragma once
// The console's save-error message: one box, set up anew for each NAND failure, whose answer may
// end the program, switch saving off, empty the damaged slot or complete the load that found it.

#include "Source/Engine/TRC/TRCMsgBox.h"

namespace TRC {

/// The console's save-error messages.
enum eSaveErrorMsgBoxType : int {
    eSEMBT_NAND02 = 0, ///< too few free blocks
    eSEMBT_NAND03 = 1, ///< too few free inodes
    eSEMBT_NAND05 = 2, ///< the NAND has no free blocks
    eSEMBT_NAND06 = 3, ///< the NAND has no free inodes
    eSEMBT_NAND07 = 4, ///< the data is corrupt
    eSEMBT_NAND08 = 5, ///< the NAND is damaged
    eSEMBT_NAND11 = 6, ///< the NAND is busy
};

class SaveErrorMsgBox : public TRCMsgBox {
public:
    /// Sets the texts, image, prompt, priority and input of a message type; the header text stays,
    /// and for NAND08 and NAND11 the yes and no texts too. Forgets any request waiting for an answer.
    virtual void Init(eSaveErrorMsgBoxType boxType);
    /// Takes the answer and acts on it (a preempted box does nothing and shows again later).
    void Close(ResponseType response) override;

    eSaveErrorMsgBoxType type = eSEMBT_NAND02;
    /// The request that ends with the answer: a load whose data was found corrupt. Without one the
    /// request has ended already, and the answer only acts on saving and the slot.
    bool answersRequest = false;
    void (*answerCB)(int result) = nullptr; ///< that request's callback
};

} // namespace TRC
