#pragma once
// The named-argument lists of picture tags, such as {tex:name; dst=0,0,2,2}: entries of a name, an
// operator and arguments, read into two buffers shared by every call.

#include "Engine/Core/x/xFont.h"

/// Entries one argument list holds; later ones are left out.
constexpr unsigned long kTagEntriesMax = 16;
/// Arguments all entries of one list hold together; later ones are left out.
constexpr unsigned long kTagArgsMax = 32;

/// One entry: its name, its operator ('=', ':', '+', '*', or 0 when none) and its arguments.
struct xtextbox::tag_entry {
    substr name;
    char op;
    const substr* args;
    unsigned long args_size;
};

/// The entries of one tag, in the shared buffer.
struct xtextbox::tag_entry_list {
    const tag_entry* entries;
    unsigned long size;
};
