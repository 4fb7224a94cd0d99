/*
 * Turns a load error value into its text for messages, falling back to a fixed text for values
 * outside the enum.
 */
#include "Source/Engine/AssetManager/Loader/LoadErrorCB.h"

#include <iterator>

namespace Loader {

const char* ErrorName(enError e) {
    static const char* const names[] = {
        "LOADERROR_NONE",           "LOADERROR_UNKNOWN",          "LOADERROR_FILE_NOT_FOUND",       "LOADERROR_READING_FILE",
        "LOADERROR_CLOSING_FILE",   "LOADERROR_READING_HEADER",   "LOADERROR_NO_MASTER_TABLE",      "LOADERROR_READING_MASTER_TABLE",
        "LOADERROR_NO_MASTER_ENTRY", "LOADERROR_NO_SECTION_TABLE", "LOADERROR_READING_SECTION_TABLE", "LOADERROR_NO_SECTION_ENTRY",
        "LOADERROR_NO_DOMAIN_ENTRY",
    };
    // Ties the table to the last enum value, so adding an error without its name stops the build;
    // names must follow enum order.
    static_assert(std::size(names) == LOADERROR_NO_DOMAIN_ENTRY + 1);
    return e >= 0 && e <= LOADERROR_NO_DOMAIN_ENTRY ? names[e] : "LOADERROR_?";
}

} // namespace Loader
