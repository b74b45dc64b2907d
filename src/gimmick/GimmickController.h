// A marker behaviour some gimmick templates carry; it has no state and does nothing.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class GimmickController : public Behaviour {
    SUNRISE_TYPE(GimmickController)
};
