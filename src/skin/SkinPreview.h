// The skin screen's preview as its buttons see it: a press on an owned skin shows it there.
#pragma once

class SkinPreview {
  public:
    virtual ~SkinPreview() = default;
    // Shows skin number `preview` on the preview sun.
    virtual void SetPreview(int preview) = 0;
};
