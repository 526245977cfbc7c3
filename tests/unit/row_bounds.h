#ifndef TESTS_UNIT_ROW_BOUNDS_H
#define TESTS_UNIT_ROW_BOUNDS_H

// The bytes one routine may read around its texts, from its row of the table of routines, in the
// form the guard-page and exact-allocation tests lay texts out by. The row is looked up at each
// use, not when the tests start: the table is built during static initialisation too.

#include <cstddef>
#include <string_view>

#include "routine_table.h"

namespace search_test {

struct RowBounds {
    std::string_view name;

    const routines::Routine &Row() const { return routines::RoutineNamed(name); }
    std::size_t PastSource() const { return Row().readsPastSource; }
    // Past this pattern's NUL or last byte.
    std::size_t PastPattern(std::string_view pattern) const {
        return routines::PatternReadableAfter(Row(), pattern.size());
    }
    std::size_t Before() const { return Row().readsBefore; }
};

}  // namespace search_test

#endif
