/*
 * Runs registered handlers when a fatal signal arrives, then hands the signal back to whatever
 * handled it before. AtFatalSignal installs the hooks once and fills a fixed table; OnFatalSignal
 * walks that table, so the state they share is plain arrays and sig_atomic_t values that need no
 * lock or allocation.
 */
#include "engine/platform/FatalSignals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace engine {

namespace {

constexpr int kSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction previous[std::size(kSignals)];
FatalSignalHandler handlers[8];
volatile sig_atomic_t handlerCount = 0;
volatile sig_atomic_t said = 0;

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  // Set before the loop, so another kind of fatal signal raised inside a handler skips the
  // handlers and goes on to the previous action.
  if (!said) {
    said = 1;
    for (sig_atomic_t i = 0; i < handlerCount; ++i) handlers[i](sig);
  }
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (kSignals[i] == sig) ::sigaction(sig, &previous[i], nullptr);
  errno = savedErrno;
  // A fault happens again when the handler returns, and reaches the previous handler with its own
  // details; a signal that was sent (abort, raise, kill) must be sent again.
  if (!info || info->si_code <= 0) ::raise(sig);
}

void Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    static char alternate[64 * 1024];
    stack_t mine{};
    mine.ss_sp = alternate;
    mine.ss_size = sizeof(alternate);
    ::sigaltstack(&mine, nullptr);
  }
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous[i]);
}

}  // namespace

void AtFatalSignal(FatalSignalHandler handler) {
  Install();
  for (sig_atomic_t i = 0; i < handlerCount; ++i)
    if (handlers[i] == handler) return;
  // The table holds eight different handlers; a further one is dropped without notice.
  if (handlerCount < static_cast<sig_atomic_t>(std::size(handlers))) {
    // The slot is filled before the count grows, so a signal between the two lines never finds an
    // empty slot.
    handlers[handlerCount] = handler;
    handlerCount = handlerCount + 1;
  }
}

void WriteAllOnSignal(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    // A failed write has nobody to report to here, so the rest of the text is given up.
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace engine
