// Compiled into every executable of a sanitizer build: the defaults the runtimes ask for before
// main. Leaks are reported, except those that libraries outside this project keep for the life of
// the process (the suppression file names them); undefined behaviour stops the run with a stack.
// In a thread sanitizer build, races are reported except those inside libraries outside this
// project (their suppression file names them); a process that reported one ends with status 66.

extern "C" {

const char* __lsan_default_options() { return "suppressions=" KORVEL_LSAN_SUPPRESSIONS ":print_suppressions=0"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

const char* __tsan_default_options() { return "suppressions=" KORVEL_TSAN_SUPPRESSIONS ":second_deadlock_stack=1"; }

// A library unloaded before the leak check (the GL driver that the window's renderer loads and
// drops again) takes with it the globals that still point at its allocations, which then look
// like leaks in a module that nobody can name, not even a suppression. In a sanitizer build no
// library is unloaded: the executable exports this definition, which every library's call binds
// to in place of the C library's.
int dlclose(void*) { return 0; }
}
