#ifndef SEARCHCHECK_SUBJECT_H
#define SEARCHCHECK_SUBJECT_H

// The routine under test: the row of the table of routines it is checked as (the row of its
// calling convention, given its own function and its declared read bounds), and where it came
// from.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "call/checked_call.h"
#include "platform/code_size.h"
#include "routine_table.h"

struct Subject {
    std::string library;
    std::string symbol;
    std::string like;
    routines::Routine row;
    std::optional<CodeSize> code_size;
    std::string loaded_from;
};

// Readable bytes laid around each text in ordinary memory: the declared bounds and more, so that
// a routine within its contract never leaves the memory it is given.
inline std::size_t TextMargin(const Subject &subject) {
    return std::max({subject.row.readsPastSource, subject.row.readsPastPattern,
                     subject.row.readsPatternStorage}) +
           64;
}

inline bool EndsAtNul(const Subject &subject) {
    return subject.row.sourceEnd == routines::TextEnd::Nul;
}

// The routine's answer through the checked call (what the call broke is the caller's to ask
// for: CaseCall in phases/case_call.h).
inline int64_t CallSubject(const Subject &subject, const routines::Search &search) {
    return CheckedCall(subject.row.convention, subject.row.function, search).result;
}

#endif
