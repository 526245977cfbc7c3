// SEARCHLIB_ROUTINE_PAGE_START: written before the definition of each routine that a program
// times (the library's routines, TextLength, which InString's time includes, and the timing
// programs' own contestants), so that each starts a 4 KiB page of its own in ELF programs and
// libraries.
//
// Why. Where a routine's code lies changes its speed. Its loops run at one speed only while they
// sit at the same place within the processor's 64-byte fetch lines: how many lines the scan loop
// of InstrQV spans changes its time by a sixth. And a routine that crosses a page boundary is
// slower than the same bytes within one page: InstrQV's bytes at page offset 0xec0 took 9 % longer
// on a long text (german-prose) than at offset 0x140 (at 0x580: no difference). A routine that
// starts a page (every one is far shorter than a page) lies in one page and at the same place
// within every fetch line and page in every program and library of one compiler, static or shared:
// searchcheck times the library's InstrQV, checked as the user's routine, beside its own copy, and
// the two figures must agree.
//
// Windows programs keep the compiler's 16-byte default: their code sizes are read up to the next
// symbol, and the linker's fill before a page boundary would count into the routine before.
#ifndef SEARCHLIB_ROUTINE_PLACEMENT_H
#define SEARCHLIB_ROUTINE_PLACEMENT_H

#if defined(__ELF__)
#define SEARCHLIB_ROUTINE_PAGE_START __attribute__((aligned(4096)))
#else
#define SEARCHLIB_ROUTINE_PAGE_START
#endif

#endif
