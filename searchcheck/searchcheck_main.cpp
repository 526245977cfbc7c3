// searchcheck: checks and times a substring search taken from a shared library. The order of a
// run: the command line and the library are checked first, so that a usage or loading error is
// one message on standard error and nothing else; then the three phases; then the report on
// standard output and, with --json, the JSON file, written to a temporary name and renamed so
// that no half-written file is ever left.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "check_result.h"
#include "loaded_symbol.h"
#include "options.h"
#include "progress.h"
#include "searchlib_version.h"

namespace {

constexpr int kPassed = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// The table's search of that name, or null.
const routines::Routine *SearchRowNamed(std::string_view name) {
    for (const routines::Routine &row : routines::Routines()) {
        if (row.name == name && routines::IsSearch(row)) {
            return &row;
        }
    }
    return nullptr;
}

int UsageFailure(const std::string &message) {
    std::fprintf(stderr, "searchcheck: %s\n", message.c_str());
    return kUsageError;
}

std::string TemporaryName(const std::string &path) {
    return path + ".partial";
}

// Writes text to a temporary name beside path and renames it to path: the file is whole or absent.
bool WriteJson(const std::string &path, const std::string &text) {
    const std::string partial = TemporaryName(path);
    FILE *file = std::fopen(partial.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError &error) {
        return UsageFailure(std::string(error.what()) + "; see searchcheck --help");
    }
    if (options.help) {
        std::fputs(HelpText(), stdout);
        return kPassed;
    }
    if (options.version) {
        std::printf("searchcheck %s\n", SEARCHLIB_VERSION);
        return kPassed;
    }

    const routines::Routine *contract = nullptr;
    if (!options.contract_of.empty()) {
        contract = SearchRowNamed(options.contract_of);
        if (contract == nullptr) {
            return UsageFailure("--contract-of: no search '" + options.contract_of +
                                "' in the table of routines");
        }
    }

    const LoadedSymbol loaded = LoadSymbol(options.library, options.symbol);
    if (loaded.function == nullptr) {
        return UsageFailure(loaded.error);
    }
    Subject subject;
    subject.library = options.library;
    subject.symbol = options.symbol;
    subject.like = options.like;
    subject.row = routines::RoutineNamed(options.like);
    subject.row.name = subject.symbol;
    subject.row.function = loaded.function;
    subject.row.readsPastSource =
        options.may_read_past.value_or(contract ? contract->readsPastSource : 0);
    subject.row.readsPastPattern =
        options.may_read_past_pattern.value_or(contract ? contract->readsPastPattern : 0);
    subject.row.readsPatternStorage =
        options.may_read_pattern_storage.value_or(contract ? contract->readsPatternStorage : 0);
    subject.row.readsBefore = 0;
    subject.code_size = loaded.code_size;
    subject.loaded_from = loaded.loaded_from;

    // The JSON file is written at the end; that it can be is checked now, before any work.
    if (!options.json_path.empty()) {
        FILE *probe = std::fopen(TemporaryName(options.json_path).c_str(), "w");
        if (probe == nullptr) {
            return UsageFailure("cannot write " + options.json_path);
        }
        std::fclose(probe);
        std::remove(TemporaryName(options.json_path).c_str());
    }

    Progress progress;
    CheckResult result;
    result.subject = &subject;
    result.options = &options;
    result.correctness = RunCorrectness(subject, options, &progress);
    result.reach = RunReach(subject, options, &progress);
    if (options.timing) {
        result.speed = RunSpeed(subject, options, &progress);
    }

    const std::string report = TextReport(result, SEARCHLIB_VERSION);
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
    if (!options.json_path.empty() &&
        !WriteJson(options.json_path, JsonReport(result, SEARCHLIB_VERSION))) {
        std::fprintf(stderr, "searchcheck: cannot write %s\n", options.json_path.c_str());
        return kFailed;
    }
    return result.passed() ? kPassed : kFailed;
}
