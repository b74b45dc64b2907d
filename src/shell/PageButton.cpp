// World page button marker.
#include "shell/PageButton.h"

SUNRISE_DEFINE_TYPE(PageButton, Behaviour, )
