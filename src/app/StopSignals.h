#pragma once

// SIGTERM (the system ending the game) and SIGINT (Ctrl-C) ask the game to end. The handler only notes
// which signal came; every run loop, in the window, headless and in a replay, reads it once a frame and
// ends the ordinary way, so that the engine saves what is pending as it ends. A second signal ends the
// game at once, as if there were no handler.
class StopSignals {
public:
    // Installs the handlers; before anything else starts, so that no signal finds the defaults.
    static void Install();
    // The signal that asked the game to end, or 0.
    static int Received();
    // "SIGTERM", "SIGINT"; "a signal" for any other.
    static const char* Name(int signal);
};
