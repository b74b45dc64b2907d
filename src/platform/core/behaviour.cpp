// Routine ownership for behaviours.
#include "platform/core/behaviour.h"

#include "platform/core/world.h"

RoutineHandle Behaviour::StartRoutine(Routine r) {
    if (!gameObject()) return {};
    return World::Current().StartRoutine(gameObject(), this, std::move(r));
}

void Behaviour::StopAllRoutines() {
    if (!gameObject()) return;
    World::Current().StopRoutines(gameObject(), this);
}
