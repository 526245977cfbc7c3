#ifndef SEARCHCHECK_CALL_OPTION_H
#define SEARCHCHECK_CALL_OPTION_H

// Whether this build's ABI has two ways to leave a call's stack arguments, both usual for routines
// of this kind, that the user tells apart with --call: 32-bit Windows, where the caller removes
// them (cdecl, the default) or the routine does (stdcall). Elsewhere there is one way, and no
// --call.

bool HasCallOption();

#endif
