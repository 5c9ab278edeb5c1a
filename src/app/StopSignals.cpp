#include "app/StopSignals.h"

#include "platform/Error.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace {
// Written by the handler only; a signal handler may do nothing more than store to a sig_atomic_t.
volatile std::sig_atomic_t received = 0;

extern "C" void NoteStopSignal(int signal) { received = signal; }
} // namespace

void StopSignals::Install() {
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on; the handler goes back to the default once it has run, so a
    // second signal is not caught.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT})
        if (sigaction(signal, &action, nullptr) != 0)
            throw platform::Error(std::string("Could not install the handler of ") + Name(signal) + ": " +
                                  std::strerror(errno));
}

int StopSignals::Received() { return received; }

const char* StopSignals::Name(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "a signal";
    }
}
