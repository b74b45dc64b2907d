// Game time as behaviours read it, from the current world.
#include "platform/core/time.h"

#include "platform/core/world.h"

float Time::deltaTime() { return World::Current().deltaTime; }
float Time::unscaledDeltaTime() { return World::Current().unscaledDeltaTime; }
float Time::timeScale() { return World::Current().timeScale; }
void Time::SetTimeScale(float s) { World::Current().timeScale = s < 0 ? 0 : s; }
double Time::time() { return World::Current().time; }
long Time::frameCount() { return World::Current().frameCount; }
float Time::fixedDeltaTime() { return World::Current().project().fixedTimestep; }
