#pragma once
// Last words before a fatal signal ends the process: SIGABRT (so also an unhandled exception or
// a sanitizer's abort), SIGSEGV, SIGBUS, SIGFPE, SIGILL. Each handler added is called once, in
// the order added, on a stack of its own (a stack overflow still gets them); then the signal goes
// on to the handler that was there before (in the end the default one, so the process still dies
// of it). A handler may only do what is async-signal-safe: read memory, write(2), open(2).

#include <cstddef>

namespace engine {

using FatalSignalHandler = void (*)(int signal);

// Adds `handler`; adding one again does nothing. The signal handlers are installed on first use.
void AtFatalSignal(FatalSignalHandler handler);

// Writes all of `size` bytes at `text` to `fd` with write(2), as a fatal signal's handler may.
void WriteAllOnSignal(int fd, const char* text, std::size_t size);

}  // namespace engine
