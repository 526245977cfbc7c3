/* A C program built against searchlib.h and linked with libsearchlib.a alone: every routine is
 * callable from C, and the archive needs no C++ runtime. Exits with 1 on the first wrong result.
 * The arrays leave zero bytes after each text for the reads the routines make past a NUL. */
#include <stdio.h>

#include "searchlib.h"

static int failures = 0;

static void Check(int ok, const char *what) {
    if (!ok) {
        printf("wrong result: %s\n", what);
        failures = 1;
    }
}

int main(void) {
    static const char source[64] = "hello world, hello moon";
    static const char world[16] = "world";
    static const char moon[16] = "MOON";
    static const char absent[16] = "mars";
    /* the text, then the pattern's copy and the byte after it */
    static const char sentinel[32] = "xxabcdefghyyabcdefgh!";
    /* the source, its NUL, then the pattern */
    static const char copy_after[16] = "xyzab\0ab";
    /* NUL is an ordinary byte for the memmem-like searches */
    static const char with_nuls[8] = {'a', 0, 'b', 0, 'c', 0, 'c', 'd'};
    typedef const void *(*Memmem)(const void *, size_t, const void *, size_t);
    const Memmem rare_pair[] = {MemRarePair, MemRarePairSSE2, MemRarePairAVX2, MemRarePairAVX512,
                                MemRarePairAVX512VBMI};
    size_t kernel;
    InstrRefResult found;
    MemRarePairFinder finder;

    Check(InstrQV(1, source, world, 0) == 7, "InstrQV finds world at 7");
    Check(InstrQV(1, source, absent, 0) == 0, "InstrQV finds no mars");

    found = InstrRef(1, source, world, 0);
    Check(found.position == 7 && found.address == source + 6, "InstrRef finds world at 7");
    found = InstrRef(1, source, moon, 1);
    Check(found.position == 20 && found.address == source + 19, "InstrRef folds MOON to 20");
    Check(InstrRef(1, source, absent, 0).address == NULL, "InstrRef finds no mars");
    Check(TextLengthBytewise(source) == 23, "TextLengthBytewise counts 23");

    Check(BM(0, source, 23, world, 5) == 6, "BM finds world at offset 6");
    Check(BM(0, source, 23, absent, 4) == -1, "BM finds no mars");
    Check(BM(0, source, 23, world, 1) == -2, "BM refuses m = 1");

    Check(BMRavDB(sentinel, sentinel + 12, 8) == 2, "BMRavDB finds the copy's twin at 2");
    Check(BMRavDB(sentinel + 4, sentinel + 12, 8) == 0, "BMRavDB reaches the copy");

    Check(InString(1, source, world) == 7, "InString finds world at 7");
    Check(InString(8, source, world) == 0, "InString finds no world from 8");
    Check(InString(0, source, world) == -2, "InString refuses start 0");
    Check(InString(1, world, source) == -1, "InString refuses a longer pattern");

    Check(InStringR(copy_after, copy_after + 6) == copy_after + 3, "InStringR finds ab at +3");
    Check(InStringR(copy_after + 5, copy_after + 6) == NULL, "InStringR reaches the copy");

    for (kernel = 0; kernel < sizeof rare_pair / sizeof rare_pair[0]; kernel++) {
        const Memmem search = rare_pair[kernel];
        Check(search(source, 23, world, 5) == source + 6, "MemRarePair finds world at offset 6");
        Check(search(source, 23, absent, 4) == NULL, "MemRarePair finds no mars");
        Check(search(source, 23, absent, 0) == source, "MemRarePair finds the empty needle");
        Check(search(source, 10, world, 5) == NULL, "MemRarePair looks at n bytes only");
        Check(search(with_nuls, 8, with_nuls + 5, 2) == with_nuls + 3,
              "MemRarePair finds NUL c at 3");
    }

    MemRarePairPrepare(world, 5, &finder);
    Check(MemRarePairFind(&finder, source, 23) == source + 6, "MemRarePairFind finds world at 6");
    Check(MemRarePairFind(&finder, source + 7, 16) == NULL, "MemRarePairFind finds no world");
    MemRarePairPrepare(absent, 0, &finder);
    Check(MemRarePairFind(&finder, source, 23) == source, "MemRarePairFind finds the empty needle");

    return failures;
}
