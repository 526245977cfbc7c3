// searchcheck: checks and times a substring search taken from a shared library. The order of a
// run: the command line and the library are checked first, so that a usage or loading error is
// one message on standard error and nothing else; then the three phases; then the report on
// standard output and, with --json, the JSON file (json_target.h), each write checked, so that a
// lost report is never taken for a success.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "call/checked_call.h"
#include "check_result.h"
#include "failure_input.h"
#include "options.h"
#include "phases/run_budget.h"
#include "platform/json_target.h"
#include "platform/load_trial.h"
#include "platform/loaded_symbol.h"
#include "platform/report_output.h"
#include "progress.h"
#include "report_html.h"
#include "searchlib_version.h"

namespace {

constexpr int kPassed = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;
constexpr int kReportLost = 3;
constexpr int kIncomplete = 4;

// The table's search of that name, or null.
const routines::Routine *SearchRowNamed(std::string_view name) {
    for (const routines::Routine &row : routines::Routines()) {
        if (row.name == name && routines::IsSearch(row)) {
            return &row;
        }
    }
    return nullptr;
}

// The row whose calling form --like names: the table's row of that name, else (a C library without
// memmem) the first search of the table with that convention, as a plain search of any pattern.
routines::Routine FormRow(const std::string &like) {
    const routines::Routine *named = nullptr;
    for (const routines::Routine &row : routines::Routines()) {
        if (row.name == like) {
            return row;
        }
        if (named == nullptr && like == "memmem" &&
            row.convention == routines::Convention::Memmem) {
            named = &row;
        }
    }
    routines::Routine row = named != nullptr ? *named : routines::RoutineNamed(like);
    row.minPattern = 0;
    row.maxPattern = SIZE_MAX;
    row.patternRule = {};
    row.inLibrary = false;
    row.timedWithEightByteForm = false;
    row.needs = {};
    row.runsHere = nullptr;
    return row;
}

int UsageFailure(const std::string &message) {
    std::fprintf(stderr, "searchcheck: %s\n", message.c_str());
    return kUsageError;
}

// Writes each failing input too long to print to its file in directory, named in the result;
// false when one could not be written, said on standard error.
bool WriteLongInputs(CheckResult *result, const std::string &directory) {
    bool whole = true;
    for (const Failure &f : result->AllFailures()) {
        if (PrintedWhole(f.input)) {
            continue;
        }
        const std::string name = FailureFileName(f.kind);
        const std::string path = directory == "." ? name : directory + "/" + name;
        JsonTarget file;
        std::string error;
        if (!PrepareJsonTarget(path, &file, &error) ||
            !WriteJsonTarget(file, FailureFileBytes(f.input), &error)) {
            SayOnStandardError(error);
            whole = false;
            continue;
        }
        result->failure_files[static_cast<std::size_t>(f.kind)] = path;
    }
    return whole;
}

// The earlier run's JSON file of --baseline, read and checked; throws JsonError.
JsonValue ReadBaseline(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw JsonError("cannot read it");
    }
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    JsonValue earlier = ReadJson(text);
    CheckBaseline(earlier);
    return earlier;
}

// Writes the report to standard output, the JSON file and the HTML page; false when any was lost,
// each loss said in one line on standard error.
bool WriteReports(const CheckResult &result, const JsonTarget *json, const JsonTarget *html) {
    bool whole = true;
    std::string error;
    if (!WriteStandardOutput(TextReport(result, SEARCHLIB_VERSION), &error)) {
        SayOnStandardError(error);
        whole = false;
    }
    if (json != nullptr && !WriteJsonTarget(*json, JsonReport(result, SEARCHLIB_VERSION), &error)) {
        SayOnStandardError(error);
        whole = false;
    }
    if (html != nullptr && !WriteJsonTarget(*html, HtmlReport(result, SEARCHLIB_VERSION), &error)) {
        SayOnStandardError(error);
        whole = false;
    }
    return whole;
}

int Run(int argc, char **argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError &error) {
        return UsageFailure(std::string(error.what()) + "; see searchcheck --help");
    }
    if (options.help || options.version) {
        std::string error;
        const std::string text = options.help
                                     ? std::string(HelpText())
                                     : "searchcheck " + std::string(SEARCHLIB_VERSION) + "\n";
        if (!WriteStandardOutput(text, &error)) {
            SayOnStandardError(error);
            return kReportLost;
        }
        return kPassed;
    }

    SetCalleePopsArguments(options.callee_pops);
    const routines::Routine *contract = nullptr;
    if (!options.contract_of.empty()) {
        contract = SearchRowNamed(options.contract_of);
        if (contract == nullptr) {
            return UsageFailure("--contract-of: no search '" + options.contract_of +
                                "' in the table of routines");
        }
    }

    if (const std::string refused = LoadInChildFirst(options.library, options.symbol);
        !refused.empty()) {
        return UsageFailure(refused);
    }
    const LoadedSymbol loaded = LoadSymbol(options.library, options.symbol);
    if (loaded.function == nullptr) {
        return UsageFailure(loaded.error);
    }
    Subject subject;
    subject.library = options.library;
    subject.symbol = options.symbol;
    subject.like = options.like;
    subject.row = FormRow(options.like);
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
    JsonTarget json;
    if (std::string error;
        !options.json_path.empty() && !PrepareJsonTarget(options.json_path, &json, &error)) {
        return UsageFailure(error);
    }
    JsonTarget html;
    if (std::string error;
        !options.html_path.empty() && !PrepareJsonTarget(options.html_path, &html, &error)) {
        return UsageFailure(error);
    }

    // The earlier run of --baseline is read now too: a file that will not do stops nothing later.
    JsonValue earlier;
    if (!options.baseline_path.empty()) {
        try {
            earlier = ReadBaseline(options.baseline_path);
        } catch (const JsonError &error) {
            return UsageFailure("--baseline " + options.baseline_path + ": " + error.what());
        }
    }

    StartRunBudget(RunSeconds(options));
    Progress progress;
    CheckResult result;
    result.subject = &subject;
    result.options = &options;
    result.correctness = RunCorrectness(subject, options, &progress);
    result.reach = RunReach(subject, options, &progress);
    if (options.timing) {
        result.speed = RunSpeed(subject, options, &progress);
    }

    if (!options.baseline_path.empty()) {
        // Compared as both JSON files say them: this run's read back from its own.
        result.baseline = CompareWithBaseline(
            earlier, ReadJson(JsonReport(result, SEARCHLIB_VERSION)), options.baseline_path);
    }

    const bool inputs_written =
        WriteLongInputs(&result, options.json_path.empty() ? "." : JsonTargetDirectory(json));
    if (!WriteReports(result, options.json_path.empty() ? nullptr : &json,
                      options.html_path.empty() ? nullptr : &html) ||
        !inputs_written) {
        return kReportLost;
    }
    if (result.passed()) {
        return kPassed;
    }
    return result.AllFailures().empty() && result.reach.within() ? kIncomplete : kFailed;
}

}  // namespace

int main(int argc, char **argv) {
    ReportWriteErrorsAsErrors();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        SayOnStandardError("out of memory (the run needs more than the memory it may use)");
        return kReportLost;
    }
}
