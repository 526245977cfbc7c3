/* Checks that searchlib_version.h states the version of the package it was installed with, as
 * the package itself gives it (the CMake package's version file, or searchlib.pc): the build
 * passes that as SEARCHLIB_EXPECTED_VERSION, _MAJOR and _MINOR. Exits with 1 when they differ. */
#include <stdio.h>
#include <string.h>

#include "searchlib_version.h"

int main(void) {
    if (strcmp(SEARCHLIB_VERSION, SEARCHLIB_EXPECTED_VERSION) != 0 ||
        SEARCHLIB_VERSION_MAJOR != SEARCHLIB_EXPECTED_MAJOR ||
        SEARCHLIB_VERSION_MINOR != SEARCHLIB_EXPECTED_MINOR) {
        printf("searchlib_version.h states %s (%d.%d), the package %s (%d.%d)\n", SEARCHLIB_VERSION,
               SEARCHLIB_VERSION_MAJOR, SEARCHLIB_VERSION_MINOR, SEARCHLIB_EXPECTED_VERSION,
               SEARCHLIB_EXPECTED_MAJOR, SEARCHLIB_EXPECTED_MINOR);
        return 1;
    }
    printf("searchlib %s\n", SEARCHLIB_VERSION);
    return 0;
}
