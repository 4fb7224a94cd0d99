// The disc-error messages in the console's languages, in the encodings its ROM font draws.
#include "Source/Engine/TRC/WiiDVDError.h"

namespace TRC {

const char* const WiiDVDNoDiskMessages[10] = {
    "\x81u%s\x81v\x82\xCC \x83" "f\x83" "B\x83X\x83N\x82\xF0\x83Z\x83" "b\x83g\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B",
    "Please insert the %s Disc.",
    "Bitte schiebe die %s-Disc ein.",
    "Veuillez ins\xE9rer le disque %s.",
    "Inserta el disco de %s.",
    "Inserisci il disco di %s.",
    "Voer de disk van %s in.",
    "Error #101,\nPlease insert the correct Game Disc.",
    "Error #101,\nPlease insert the correct Game Disc.",
    "Error #101,\nPlease insert the correct Game Disc.",
};

const char* const WiiDVDWrongDiskMessages[10] = {
    "\x81u%s\x81v\x82\xCC \x83" "f\x83" "B\x83X\x83N\x82\xF0\x83Z\x83" "b\x83g\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B",
    "Please insert the %s Disc.",
    "Bitte schiebe die %s-Disc ein.",
    "Veuillez ins\xE9rer le disque %s.",
    "Inserta el disco de %s.",
    "Inserisci il disco di %s.",
    "Voer de disk van %s in.",
    "Error #102,\nPlease insert the correct Game Disc.",
    "Error #102,\nPlease insert the correct Game Disc.",
    "Error #102,\nPlease insert the correct Game Disc.",
};

const char* const WiiDVDRetryErrorMessages[10] = {
    "\x83" "f\x83" "B\x83X\x83N\x82\xF0\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B\x82\xAD\x82\xED\x82\xB5\x82\xAD\x82\xCD\x81" "A \x96{\x91\xCC\x82\xCC\x8E\xE6\x88\xB5\x90\xE0\x96\xBE\x8F\x91\x82\xF0\x82\xA8\x93\xC7\x82\xDD\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B",
    "The Disc could not be read. Please refer to the Wii Operations Manual for details.",
    "Diese Disc kann nicht gelesen werden. Bitte lies die Wii-Bedienungsanleitung, um weitere Informationen zu erhalten.",
    "Impossible de lire le disque.  Veuillez vous r\xE9" "f\xE9rer au mode d'emploi Wii pour plus de d\xE9tails.",
    "No se puede leer el disco.  Consulta el manual de instrucciones de la consola Wii para obtener m\xE1s informaci\xF3n.",
    "Impossibile leggere il disco. Per maggiori informazioni, consulta il manuale di istruzioni della console Wii.",
    "De disk kan niet worden gelezen. Lees de Wii-handleiding voor meer informatie.",
    "Error #103,\nThe Game Disc could not be read.  Please read the Wii Operations Manual for more information.",
    "Error #103,\nThe Game Disc could not be read.  Please read the Wii Operations Manual for more information.",
    "Error #103,\nThe Game Disc could not be read.  Please read the Wii Operations Manual for more information.",
};

} // namespace TRC
