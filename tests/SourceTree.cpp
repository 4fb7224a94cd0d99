/*
 * Returns the folder that the build supplies through the VYRN_SOURCE_DIR define.
 */
#include "SourceTree.h"

const char* SourceTreeDir() { return VYRN_SOURCE_DIR; }
