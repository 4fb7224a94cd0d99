#pragma once
// How the loader's file readers report what went wrong: one error value per failed step, to the
// owner's callback.

namespace Loader {

enum enError : int {
    LOADERROR_NONE = 0,
    LOADERROR_UNKNOWN = 1,
    LOADERROR_FILE_NOT_FOUND = 2,
    LOADERROR_READING_FILE = 3,
    LOADERROR_CLOSING_FILE = 4,
    LOADERROR_READING_HEADER = 5,
    LOADERROR_NO_MASTER_TABLE = 6,
    LOADERROR_READING_MASTER_TABLE = 7,
    LOADERROR_NO_MASTER_ENTRY = 8,
    LOADERROR_NO_SECTION_TABLE = 9,
    LOADERROR_READING_SECTION_TABLE = 10,
    LOADERROR_NO_SECTION_ENTRY = 11,
    LOADERROR_NO_DOMAIN_ENTRY = 12, ///< the domain directory has no pack file for the domain
};

/// The name of an error value ("LOADERROR_FILE_NOT_FOUND", ...).
const char* ErrorName(enError e);

class LoadErrorCB {
public:
    virtual void HandleError(enError e) = 0;

protected:
    ~LoadErrorCB() = default;
};

} // namespace Loader
