// The table of routines against searchlib.h: the rows marked inLibrary are exactly the functions
// the header declares with SEARCHLIB_API, which the shared library exports (searchlib_exports
// checks that side). The build reads the names from the header (cmake/SearchlibApi.cmake) and
// passes them as SEARCHLIB_API_NAMES, separated by commas.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "routine_table.h"

namespace {

std::set<std::string> HeaderApiNames() {
    std::set<std::string> names;
    std::string_view list = SEARCHLIB_API_NAMES;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        names.emplace(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return names;
}

// MemRarePair's prepared form is two calls, which the table runs as one search in its row
// MemRarePairPrepared (not a library row: no function of the library has that form).
TEST(RoutineTable, LibraryRowsAreTheExportedApi) {
    std::set<std::string> library_rows = {"MemRarePairPrepare", "MemRarePairFind"};
    for (const routines::Routine &routine : routines::Routines()) {
        if (routine.inLibrary) {
            library_rows.emplace(routine.name);
        }
    }
    EXPECT_FALSE(routines::RoutineNamed("MemRarePairPrepared").inLibrary);
    const std::set<std::string> api = HeaderApiNames();
    ASSERT_FALSE(api.empty());
    EXPECT_EQ(library_rows, api);
}

}  // namespace
