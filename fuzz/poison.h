#ifndef FUZZ_POISON_H
#define FUZZ_POISON_H

// Marking bytes of an allocation unreadable for AddressSanitizer, so that a read of them is
// reported like a read outside the allocation; nothing in a build without it. The sanitizer keeps
// one state per 8-byte granule that tells how many of its first bytes are readable, so a run of
// bytes that ends inside a granule leaves that granule readable.

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_POISON_ACTIVE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_POISON_ACTIVE 1
#endif

#if defined(FUZZ_POISON_ACTIVE)
#include <sanitizer/asan_interface.h>
#endif

namespace fuzz_case {

inline void Poison(const void *bytes, std::size_t count) {
#if defined(FUZZ_POISON_ACTIVE)
    __asan_poison_memory_region(bytes, count);
#else
    (void)bytes;
    (void)count;
#endif
}

inline void Unpoison(const void *bytes, std::size_t count) {
#if defined(FUZZ_POISON_ACTIVE)
    __asan_unpoison_memory_region(bytes, count);
#else
    (void)bytes;
    (void)count;
#endif
}

}  // namespace fuzz_case

#endif
