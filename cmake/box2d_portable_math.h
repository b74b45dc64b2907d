// Forced into every file that compiles Box2D's code (cmake/box2d.cmake): Box2D's own sources
// and the engine's physics files, which inline its b2Rot. Box2D computes rotations with the
// C library's sinf, cosf and atan2f, whose results differ between processors; these macros
// send the three to the engine's portable versions so the physics gives the same bits on
// every machine. The C library's headers come first, so their declarations are untouched.
#pragma once
#include <math.h>
#ifdef __cplusplus
#include <cmath>

#include "platform/core/portable_math.h"

#define sinf(x) Mathf::Sin(x)
#define cosf(x) Mathf::Cos(x)
#define atan2f(y, x) Mathf::Atan2(y, x)
#endif
