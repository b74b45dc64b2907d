// Frame time and the global time scale.
#pragma once

namespace Time {
float deltaTime();          // scaled duration of the current frame
float unscaledDeltaTime();  // real duration of the current frame
float timeScale();
void SetTimeScale(float scale);
double time();  // scaled time since start
long frameCount();
float fixedDeltaTime();  // physics step, from the project file
}  // namespace Time
