// A thrower as the bomb-count display sees it: whether it throws bombs, and how many.
#pragma once

class BombThrower {
  public:
    virtual ~BombThrower() = default;
    virtual bool ThrowsBombs() const = 0;
    // The bombs it throws in a run; 0 or less: no limit.
    virtual float BombsToThrow() const = 0;
};
