// The stage-select map behaviour (its per-frame work comes with the map).
#include "shell/StageSelector.h"

SUNRISE_DEFINE_TYPE(StageSelector, Behaviour, )
