// A native message box for alerts: SDL's box over the game window, or one log line when there is no window
// to show it on (headless runs, tests, tools).
#pragma once

#include <string>

namespace engine {

/// Main thread. Blocks until the player closes the box; headless it logs "MessageBox: <title>: <msg>".
void MessageBox(const std::string& msg, const std::string& title);

/// Main thread. The same box, shown from a thread of its own so that the frame loop goes on while it is
/// up; a second box with a title that is still showing is not opened again. Headless it logs like
/// MessageBox.
void MessageBoxNonBlocking(const std::string& msg, const std::string& title);

}  // namespace engine
