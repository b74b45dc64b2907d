// Who drives the frames: the desktop calls them in a loop of its own; a browser page must
// hand control back to the browser after every frame, so there the browser calls them, once
// per animation frame, and the loop ends without returning to the caller.
#pragma once

#include <functional>

namespace FrameLoop {
// Calls `frame` until it returns false, then `finish` once, whose exit status it returns.
// Desktop: returns after `finish`. Web: main's stack is left at once for the browser's event
// loop (so what `frame` and `finish` use must not live on it), the browser calls `frame`
// once per animation frame, and after the last one `finish`'s status goes to the page's
// `Module.onGameExit(status)`.
int Run(std::function<bool()> frame, std::function<int()> finish);
}  // namespace FrameLoop
