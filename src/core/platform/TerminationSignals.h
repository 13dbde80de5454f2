// The termination signals (SIGTERM, SIGINT, SIGHUP: the session ending, Ctrl+C, the terminal
// closing) end the application loop as the Quit command does, so that its teardown runs; a program
// without a loop ends at once, as the signal's default action does, leaving no temporary file.
#pragma once

namespace platform {

// Installs the handlers; a signal is noted in a pipe and the loop quits on its next turn.
void quitOnTerminationSignals();

// Installs handlers that remove the temporary files of the writes in progress (see
// writeFileBytes), then end the program with the signal, as its default action would.
void endOnTerminationSignals();

} // namespace platform
