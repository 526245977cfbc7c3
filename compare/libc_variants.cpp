#include "libc_variants.h"

#include <dlfcn.h>

#include <cstdio>

std::string LibcVariants() {
    std::string all;
    for (const char *name :
         {"strstr", "memmem", "memchr", "memcmp", "strchr", "strlen", "strnlen"}) {
        // dlsym runs the resolver of an indirect function and answers the variant it picks.
        void *address = dlsym(RTLD_DEFAULT, name);
        Dl_info info{};
        if (address == nullptr || dladdr(address, &info) == 0) {
            continue;
        }
        char entry[64];
        std::snprintf(entry, sizeof entry, "%s%s=%#lx", all.empty() ? "" : " ", name,
                      static_cast<unsigned long>(static_cast<const char *>(address) -
                                                 static_cast<const char *>(info.dli_fbase)));
        all += entry;
    }
    return all;
}
