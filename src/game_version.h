// The game's version: the one string `--version` prints and the log names, from which the
// build takes the Debian package's version, the man page's and the AppStream release's.
#pragma once

const char* SunriseVersion();
