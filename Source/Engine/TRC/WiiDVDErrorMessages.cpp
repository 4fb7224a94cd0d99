// The disc-error messages in the console's languages, in the encodings its ROM font draws.
#include "Source/Engine/TRC/WiiDVDError.h"

namespace TRC {

// GetErrorMessage indexes this table by console language, so it needs ten entries in language
// order, 0 to 9. Each entry is a printf format whose only argument is the game title: at most one
// %s may appear, and a literal percent sign must be doubled. Entries 7 to 9 name no title and
// carry an error number instead.
const char* const WiiDVDNoDiskMessages[10] = {
    "\201u%s\201v\202\314 \203f\203B\203X\203N\202\360\203Z\203b\203g\202\265\202\304\202\255\202\276\202\263\202\242\201B",
    "Please insert the %s Disc.",
    "Bitte schiebe die %s-Disc ein.",
    "Veuillez ins\351rer le disque %s.",
    "Inserta el disco de %s.",
    "Inserisci il disco di %s.",
    "Voer de disk van %s in.",
    "Error #101,\nPlease insert the correct Game Disc.",
    "Error #101,\nPlease insert the correct Game Disc.",
    "Error #101,\nPlease insert the correct Game Disc.",
};

// The first seven entries repeat those of the no-disc table; only the number in the last three
// differs, 102 instead of 101.
const char* const WiiDVDWrongDiskMessages[10] = {
    "\201u%s\201v\202\314 \203f\203B\203X\203N\202\360\203Z\203b\203g\202\265\202\304\202\255\202\276\202\263\202\242\201B",
    "Please insert the %s Disc.",
    "Bitte schiebe die %s-Disc ein.",
    "Veuillez ins\351rer le disque %s.",
    "Inserta el disco de %s.",
    "Inserisci il disco di %s.",
    "Voer de disk van %s in.",
    "Error #102,\nPlease insert the correct Game Disc.",
    "Error #102,\nPlease insert the correct Game Disc.",
    "Error #102,\nPlease insert the correct Game Disc.",
};

// These texts have no %s but still pass through snprintf as formats. The octal escapes end after
// three digits, so a letter may follow directly; a hexadecimal escape would swallow the "f" in
// "r\351f\351rer".
const char* const WiiDVDRetryErrorMessages[10] = {
    "\203f\203B\203X\203N\202\360\223\307\202\337\202\334\202\271\202\361\202\305\202\265\202\275\201B\202\255\202\355\202\265\202\255\202\315\201A \226{\221\314\202\314\216\346\210\265\220\340\226\276\217\221\202\360\202\250\223\307\202\335\202\255\202\276\202\263\202\242\201B",
    "The Disc could not be read. Please refer to the Wii Operations Manual for details.",
    "Diese Disc kann nicht gelesen werden. Bitte lies die Wii-Bedienungsanleitung, um weitere Informationen zu erhalten.",
    "Impossible de lire le disque.  Veuillez vous r\351f\351rer au mode d'emploi Wii pour plus de d\351tails.",
    "No se puede leer el disco.  Consulta el manual de instrucciones de la consola Wii para obtener m\341s informaci\363n.",
    "Impossibile leggere il disco. Per maggiori informazioni, consulta il manuale di istruzioni della console Wii.",
    "De disk kan niet worden gelezen. Lees de Wii-handleiding voor meer informatie.",
    "Error #103,\nThe Game Disc could not be read.  Please read the Wii Operations Manual for more information.",
    "Error #103,\nThe Game Disc could not be read.  Please read the Wii Operations Manual for more information.",
    "Error #103,\nThe Game Disc could not be read.  Please read the Wii Operations Manual for more information.",
};

} // namespace TRC
