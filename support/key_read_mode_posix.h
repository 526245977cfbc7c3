#ifndef SUPPORT_KEY_READ_MODE_POSIX_H
#define SUPPORT_KEY_READ_MODE_POSIX_H

// The terminal's mode for one key read on POSIX, held from BeginKeyReadMode to EndKeyReadMode:
// non-canonical, so that one key press is one read; no echo; Enter as CR (13), as the Windows
// console read gives it. The terminal is given back as it was found on every way out of the
// read, and job control is followed while it lasts:
// - a signal that ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT) restores the terminal and
//   then ends the process as it would have;
// - Ctrl+Z (SIGTSTP) restores the terminal and then stops the process; when it goes on (SIGCONT)
//   in the foreground, the terminal's modes are read afresh, since the shell may have changed
//   them meanwhile, and the key-read mode is taken again from them;
// - in the background the process leaves the terminal alone: its read then stops it (SIGTTIN)
//   until it is brought to the foreground.
// A signal the process was started with ignored stays ignored. The handlers are installed only
// between the two calls; the dispositions from before come back at the end, so a stop at any
// other moment of the run is the plain stop of the system.

// Takes the terminal open on fd into the key-read mode. False, with nothing changed, when fd
// is no terminal.
bool BeginKeyReadMode(int fd);

// Gives the terminal back as it was found and puts the signal dispositions back.
void EndKeyReadMode();

#endif
