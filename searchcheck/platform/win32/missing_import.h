#ifndef SEARCHCHECK_MISSING_IMPORT_H
#define SEARCHCHECK_MISSING_IMPORT_H

// Which DLL that a DLL imports from cannot be found, for a refusal that Windows gives only as
// "module not found": the DLL's import table (read from the file) names its imports, and each is
// looked for as the loader would look for it, without running any of its code.

#include <string>

// The name of the first DLL imported by the DLL at path that cannot be found; empty when all are
// found, or the file's import table cannot be read. The system's API sets (api-ms-*, ext-ms-*) are
// never named: they are no files.
std::string MissingImport(const std::wstring &path);

#endif
