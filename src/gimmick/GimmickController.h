// A marker behaviour some gimmick templates carry; it has no state and does nothing.
#pragma once

#include "platform/behaviour.h"
#include "platform/reflection.h"

class GimmickController : public Behaviour {
    SUNRISE_TYPE(GimmickController)
};
