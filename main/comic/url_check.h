// The one gate for every address the program opens on a ghost's behalf (the browser
// command of a script, the site menus). A ghost's script, and any local program through
// SSTP, can put any text there; handing a path or a command to the shell's "open" verb
// would run programs, so only web addresses pass.
#pragma once

#include <string>

// True for an absolute http:// or https:// address with a host and nothing in it that
// could break out of a quoted command line. Anything else is to be dropped silently.
bool IsSafeBrowserAddress(const std::string& address);
