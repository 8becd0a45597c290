// What a run must undo when it ends early, by a signal or by a failure that ends it at
// once: files it made that must not outlive it, and the process groups of the programs it
// started. Everything here is safe to use from a signal handler; the tables are small and
// fixed, so remembering never allocates.
#pragma once

#include <sys/types.h>

namespace kestrel {

// Catches the signals that end a process (HUP, INT, QUIT, TERM, PIPE, ALRM, USR1, USR2,
// XCPU, XFSZ, VTALRM, PROF): the handler cleans up, then the signal ends the process as
// it would have. A signal that was ignored at start stays ignored.
void clean_up_on_signals();

// A file to remove should the run end early; returns a slot for forget_removal, or -1 when
// the table is full or the path too long (the file is then simply not removed).
int remember_removal(const char* path);
void forget_removal(int slot);

// A process group to kill should the run end early (the preprocessor and its children).
void remember_process_group(pid_t group);
void forget_process_group(pid_t group);

// Removes the remembered files and kills the remembered process groups.
void clean_up_now();

// Cleans up and ends the process at once with `status`.
[[noreturn]] void end_run_now(int status);

} // namespace kestrel
