// The one place the version is written; CMakeLists.txt and android/app/build.gradle read it
// from the line below, so keep its form: return "MAJOR.MINOR.PATCH";
#include "game_version.h"

const char* SunriseVersion() { return "0.1.0"; }
