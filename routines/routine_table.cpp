#include "routine_table.h"

#include <string.h>  // memmem, where the C library has it
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "InstrQVEarlier.h"
#include "TextLength.h"
#include "searchlib.h"

namespace routines {
namespace {

constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kInt32Max = std::numeric_limits<int32_t>::max();

template <typename Function>
void (*Address(Function *function))() {
    return reinterpret_cast<void (*)()>(function);
}

// strstr is overloaded in C++; the row needs the C library's function itself.
const char *CStrstr(const char *source, const char *pattern) {
    return std::strstr(source, pattern);
}

// Every row starts from this one: a search of NUL-ended texts that reads nothing outside them
// and takes every pattern length.
constexpr Routine kPlain{
    .name = {},
    .convention = Convention::Strstr,
    .result = ResultForm::Offset,
    .function = nullptr,
    .sourceEnd = TextEnd::Nul,
    .patternEnd = TextEnd::Nul,
    .readsPastSource = 0,
    .readsPastPattern = 0,
    .readsPatternStorage = 0,
    .readsBefore = 0,
    .minPattern = 0,
    .maxPattern = kAnyLength,
    .patternRule = {},
    .inLibrary = false,
    .timedWithEightByteForm = false,
};

template <typename Edit>
Routine Row(Edit edit) {
    Routine row = kPlain;
    edit(row);
    return row;
}

std::vector<Routine> BuildTable() {
    std::vector<Routine> table{
        Row([](Routine &r) {
            r.name = "InstrQV";
            r.convention = Convention::InstrQV;
            r.result = ResultForm::Position;
            r.function = Address(&InstrQV);
            r.readsPastSource = 16;
            r.readsPatternStorage = 6;
            r.inLibrary = true;
        }),
        Row([](Routine &r) {
            r.name = "InstrQVEarlier";
            r.convention = Convention::InstrQV;
            r.result = ResultForm::Position;
            r.function = Address(&InstrQVEarlier);
            r.readsPastSource = 16;
            r.readsPatternStorage = 6;
        }),
        Row([](Routine &r) {
            r.name = "InstrRef";
            r.convention = Convention::InstrRef;
            r.result = ResultForm::Position;
            r.function = Address(&InstrRef);
            r.readsPastSource = 1;
            r.readsPastPattern = 3;
            r.inLibrary = true;
        }),
        Row([](Routine &r) {
            r.name = "BM";
            r.convention = Convention::BM;
            r.result = ResultForm::Offset;
            r.function = Address(&BM);
            r.sourceEnd = TextEnd::Length;
            r.patternEnd = TextEnd::Length;
            r.minPattern = 2;
            r.maxPattern = kInt32Max;
            r.patternRule = "BM takes patterns of 2 bytes or more";
            r.inLibrary = true;
            r.timedWithEightByteForm = true;
        }),
        Row([](Routine &r) {
            r.name = "BMRavDB";
            r.convention = Convention::BMRavDB;
            r.result = ResultForm::OffsetZeroForNone;
            r.function = Address(&BMRavDB);
            r.sourceEnd = TextEnd::PatternCopy;
            r.patternEnd = TextEnd::Length;
            r.readsPastPattern = 1;
            r.minPattern = 8;
            r.maxPattern = 254;
            r.patternRule = "BMRavDB takes patterns of 8 to 254 bytes";
            r.inLibrary = true;
            r.timedWithEightByteForm = true;
        }),
        Row([](Routine &r) {
            r.name = "InString";
            r.convention = Convention::InString;
            r.result = ResultForm::PositionOrNotShorter;
            r.function = Address(&InString);
            r.readsPastSource = 3;
            r.readsPastPattern = 3;
            r.inLibrary = true;
        }),
        Row([](Routine &r) {
            r.name = "InStringR";
            r.convention = Convention::Strstr;
            r.result = ResultForm::Offset;
            r.function = Address(&InStringR);
            r.sourceEnd = TextEnd::PatternCopy;
            r.readsPatternStorage = 4;
            r.minPattern = 1;
            r.patternRule = "InStringR takes patterns of 1 byte or more";
            r.inLibrary = true;
        }),
        Row([](Routine &r) {
            r.name = "TextLength";
            r.convention = Convention::TextLength;
            r.result = ResultForm::Length;
            r.function = Address(&TextLength);
            r.readsPastSource = 3;
        }),
        Row([](Routine &r) {
            r.name = "TextLengthBytewise";
            r.convention = Convention::TextLength;
            r.result = ResultForm::Length;
            r.function = Address(&TextLengthBytewise);
            r.inLibrary = true;
        }),
        Row([](Routine &r) {
            r.name = "strstr";
            r.function = Address(&CStrstr);
        }),
        Row([](Routine &r) {
            r.name = "string_view::find";
            r.convention = Convention::StringViewFind;
            r.sourceEnd = TextEnd::Length;
            r.patternEnd = TextEnd::Length;
        }),
        Row([](Routine &r) {
            r.name = "std::boyer_moore_searcher";
            r.convention = Convention::BoyerMooreSearcher;
            r.sourceEnd = TextEnd::Length;
            r.patternEnd = TextEnd::Length;
        }),
        Row([](Routine &r) {
            r.name = "std::boyer_moore_horspool_searcher";
            r.convention = Convention::HorspoolSearcher;
            r.sourceEnd = TextEnd::Length;
            r.patternEnd = TextEnd::Length;
        }),
    };
#if SEARCHBED_HAVE_MEMMEM  // a GNU and BSD extension, not in every C library
    table.push_back(Row([](Routine &r) {
        r.name = "memmem";
        r.convention = Convention::Memmem;
        r.function = Address(&memmem);
        r.sourceEnd = TextEnd::Length;
        r.patternEnd = TextEnd::Length;
    }));
#endif
    return table;
}

const std::vector<Routine> kTable = BuildTable();

int64_t OffsetOrNone(const void *found, const char *text) {
    return found == nullptr ? kNoMatch : static_cast<const char *>(found) - text;
}

template <typename Searcher>
int64_t SearchWith(const Search &s) {
    const char *end = s.text + s.length;
    const char *found = std::search(s.text, end, Searcher(s.pattern, s.pattern + s.patternLength));
    return found == end ? kNoMatch : found - s.text;
}

template <typename Function>
Function As(void (*function)()) {
    return reinterpret_cast<Function>(function);
}

}  // namespace

std::span<const Routine> Routines() {
    return kTable;
}

const Routine &RoutineNamed(std::string_view name) {
    for (const Routine &routine : kTable) {
        if (routine.name == name) {
            return routine;
        }
    }
    std::fprintf(stderr, "no routine %.*s in the table\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
}

int64_t InvokeAs(Convention convention, void (*function)(), const Search &s) {
    const auto srclen = static_cast<int32_t>(s.length);
    const auto m = static_cast<int32_t>(s.patternLength);
    switch (convention) {
        case Convention::InstrQV: return As<InstrQVFunction>(function)(1, s.text, s.pattern, 0);
        case Convention::InstrRef:
            return As<InstrRefFunction>(function)(1, s.text, s.pattern, 0).position;
        case Convention::BM: return As<BMFunction>(function)(0, s.text, srclen, s.pattern, m);
        case Convention::BMRavDB: return As<BMRavDBFunction>(function)(s.text, s.pattern, m);
        case Convention::InString: return As<InStringFunction>(function)(1, s.text, s.pattern);
        case Convention::Strstr:
            return OffsetOrNone(As<StrstrFunction>(function)(s.text, s.pattern), s.text);
        case Convention::Memmem:
            return OffsetOrNone(
                As<MemmemFunction>(function)(s.text, s.length, s.pattern, s.patternLength), s.text);
        case Convention::TextLength: return As<TextLengthFunction>(function)(s.text);
        case Convention::StringViewFind: {
            const std::size_t found = std::string_view(s.text, s.length)
                                          .find(std::string_view(s.pattern, s.patternLength));
            return found == std::string_view::npos ? kNoMatch : static_cast<int64_t>(found);
        }
        case Convention::BoyerMooreSearcher:
            return SearchWith<std::boyer_moore_searcher<const char *>>(s);
        case Convention::HorspoolSearcher:
            return SearchWith<std::boyer_moore_horspool_searcher<const char *>>(s);
    }
    std::abort();
}

int64_t Invoke(const Routine &routine, const Search &search) {
    return InvokeAs(routine.convention, routine.function, search);
}

int64_t Expected(ResultForm form, const Search &search, int64_t model) {
    switch (form) {
        case ResultForm::Position:
            return model == kNoMatch || search.patternLength == 0 ? 0 : model + 1;
        case ResultForm::PositionOrNotShorter:
            if (search.patternLength >= search.length) {
                return -1;
            }
            return model == kNoMatch || search.patternLength == 0 ? 0 : model + 1;
        case ResultForm::Offset: return model;
        case ResultForm::OffsetZeroForNone: return model == kNoMatch ? 0 : model;
        case ResultForm::Length: return static_cast<int64_t>(search.length);
    }
    std::abort();
}

int64_t OffsetOf(ResultForm form, const Search &search, int64_t result) {
    switch (form) {
        case ResultForm::Position:
        case ResultForm::PositionOrNotShorter: return result <= 0 ? kNoMatch : result - 1;
        case ResultForm::Offset: return result < 0 ? kNoMatch : result;
        case ResultForm::OffsetZeroForNone:
            if (result != 0) {
                return result;
            }
            return search.patternLength <= search.length &&
                           std::memcmp(search.text, search.pattern, search.patternLength) == 0
                       ? 0
                       : kNoMatch;
        case ResultForm::Length: return kNoMatch;
    }
    std::abort();
}

std::size_t PatternReadableAfter(const Routine &routine, std::size_t length) {
    const std::size_t stored = routine.patternEnd == TextEnd::Nul ? length + 1 : length;
    const std::size_t storage_reach =
        routine.readsPatternStorage > stored ? routine.readsPatternStorage - stored : 0;
    return std::max(routine.readsPastPattern, storage_reach);
}

std::size_t LargestReadPastSource() {
    std::size_t slack = 0;
    for (const Routine &routine : kTable) {
        slack = std::max(slack, routine.readsPastSource);
    }
    return slack;
}

}  // namespace routines
