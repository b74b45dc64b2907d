// Base class of the game's behaviours: a component that can own timed sequences.
#pragma once

#include "platform/core/object.h"
#include "platform/core/routine.h"

class Behaviour : public Component {
  public:
    // Runs `r` at once up to its first wait; the routine is owned by this object and
    // ends when the object is destroyed or deactivated. The handle is weak: stop or await
    // the routine through it (it is empty when the routine already ended).
    RoutineHandle StartRoutine(Routine r);
    // Ends every routine this behaviour started (other behaviours' routines on the same
    // object carry on).
    void StopAllRoutines();
};
