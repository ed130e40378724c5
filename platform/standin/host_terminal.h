// The host's terminal, on the process's standard input and output, as the machine's screen and
// keyboard for the terminal user. It takes the terminal over with the first picture (keys one
// by one without echo, a screen of its own, the cursor where the caret is) and gives it back as
// it was on Hide, at exit, and on the signals that end or stop the process.
#pragma once

#include <memory>

#include "platform/standin/terminal.h"

namespace plat::standin {

/// True when standard input and output are both terminals and TERM names one that can move
/// its cursor (set, and not "dumb").
bool HostTerminalAvailable();
/// The process's terminal. Use one at a time.
std::shared_ptr<Terminal> OpenHostTerminal();

}  // namespace plat::standin
