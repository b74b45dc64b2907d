// Base class of the game's behaviours: a component that can own timed sequences.
#pragma once

#include "platform/object.h"
#include "platform/routine.h"

class Behaviour : public Component {
public:
    // Runs `r` at once up to its first wait; the routine is owned by this object and
    // ends when the object is destroyed or deactivated.
    void StartRoutine(Routine r);
    // Ends every routine owned by this behaviour's object.
    void StopAllRoutines();
};
