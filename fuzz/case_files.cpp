#include "case_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fuzz_case {

std::filesystem::path CorpusDirectory() {
    return SEARCHBED_FUZZ_CORPUS_DIR;
}

std::filesystem::path FindingsDirectory() {
    return SEARCHBED_FUZZ_FINDINGS_DIR;
}

std::vector<CaseFile> CaseFilesIn(const std::filesystem::path &directory) {
    std::vector<CaseFile> files;
    if (!std::filesystem::is_directory(directory)) {
        return files;
    }
    for (const auto &folder : std::filesystem::directory_iterator(directory)) {
        if (!folder.is_directory()) {
            continue;
        }
        for (const auto &file : std::filesystem::directory_iterator(folder.path())) {
            if (file.is_regular_file()) {
                std::ifstream in(file.path(), std::ios::binary);
                files.push_back({folder.path().filename().string(), file.path(),
                                 std::string(std::istreambuf_iterator<char>(in), {})});
            }
        }
    }
    std::sort(files.begin(), files.end(),
              [](const CaseFile &a, const CaseFile &b) { return a.path < b.path; });
    return files;
}

}  // namespace fuzz_case
