#ifndef FUZZ_CASE_FILES_H
#define FUZZ_CASE_FILES_H

// The committed fuzz cases: the seed corpus (fuzz/corpus/ROW/) and the findings kept as
// regression cases (tests/unit/fuzz_findings/ROW/), one encoded case per file, in a folder named
// after the row of the table it is for.

#include <filesystem>
#include <string>
#include <vector>

namespace fuzz_case {

struct CaseFile {
    std::string row;
    std::filesystem::path path;
    std::string bytes;
};

std::filesystem::path CorpusDirectory();
std::filesystem::path FindingsDirectory();

// Every file one folder below the directory, in name order; none when it does not exist.
std::vector<CaseFile> CaseFilesIn(const std::filesystem::path &directory);

}  // namespace fuzz_case

#endif
