// Version string of the game, shown in logs.
const char* SunriseVersion() { return "0.1.0"; }
