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

int UsageFailure(const std::string &message) {
    std::fprintf(stderr, "searchcheck: %s\n", message.c_str());
    return kUsageError;
}

std::string TemporaryName(const std::string &path) {
    return path + ".partial";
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
    subject.row.readsPastSource = options.may_read_past;
    subject.row.readsPastPattern = options.may_read_past_pattern;
    subject.row.readsPatternStorage = options.may_read_pattern_storage;
    subject.row.readsBefore = 0;
    subject.code_size = loaded.code_size;
    subject.loaded_from = loaded.loaded_from;

    FILE *json = nullptr;
    if (!options.json_path.empty()) {
        json = std::fopen(TemporaryName(options.json_path).c_str(), "w");
        if (json == nullptr) {
            return UsageFailure("cannot write " + options.json_path);
        }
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
    if (json != nullptr) {
        const std::string text = JsonReport(result, SEARCHLIB_VERSION);
        const bool written = std::fwrite(text.data(), 1, text.size(), json) == text.size();
        if (std::fclose(json) != 0 || !written ||
            std::rename(TemporaryName(options.json_path).c_str(), options.json_path.c_str()) != 0) {
            std::remove(TemporaryName(options.json_path).c_str());
            std::fprintf(stderr, "searchcheck: cannot write %s\n", options.json_path.c_str());
            return kFailed;
        }
    }
    return result.passed() ? kPassed : kFailed;
}
