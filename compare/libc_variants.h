#ifndef COMPARE_LIBC_VARIANTS_H
#define COMPARE_LIBC_VARIANTS_H

#include <string>

// Which code of the C library the peers run: for strstr, memmem and the functions
// string_view::find and the C library's own searches call (memchr, memcmp, strchr, strlen,
// strnlen), the offset in the C library of the variant its resolver picked for this process, as
// "strstr=0x9f3a0 memmem=..." (the C library's tunables change the pick; gdb's "info symbol"
// with the library's debug symbols names the variant). Empty where the platform cannot tell.
std::string LibcVariants();

#endif
