// The termination signals (SIGTERM, SIGINT, SIGHUP: the session ending, Ctrl+C, the terminal
// closing) end the application loop as the Quit command does, so that its teardown runs.
#pragma once

namespace platform {

// Installs the handlers; a signal is noted in a pipe and the loop quits on its next turn.
void quitOnTerminationSignals();

} // namespace platform
