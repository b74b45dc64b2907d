// Marks a world page button of the stage-select map (the map finds its tabs by it).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class PageButton : public Behaviour {
    SUNRISE_TYPE(PageButton)
};
