// The library's prepared searches (library_prepared_contestants.h), one row each; they run on
// every workload, the head-to-head ones included, beside the other libraries' prepared forms.

#include "library_prepared_contestants.h"

#include "searchlib.h"

namespace {

// One row per prepared search of the library: PreparedLibrarySearch<&Prepare, &Find>::Row(name).
const PeerRegistration registered{std::initializer_list<Peer>{
    PreparedLibrarySearch<&MemRarePairPrepare, &MemRarePairFind>::Row("MemRarePair (prepared)"),
}};

}  // namespace
