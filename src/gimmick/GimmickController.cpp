// Marker behaviour.
#include "gimmick/GimmickController.h"

SUNRISE_DEFINE_TYPE(GimmickController, Behaviour, )
