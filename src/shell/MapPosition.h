// The stage-select map as its stage buttons see it: where it is scrolled to is kept before a
// button opens a stage, so that coming back finds the map where it was left.
#pragma once

class MapPosition {
  public:
    virtual ~MapPosition() = default;
    virtual void SavePosition() = 0;
};
