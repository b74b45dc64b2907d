// Desktop: a plain loop. Web: emscripten's main loop, driven by the browser's
// requestAnimationFrame, so the page stays responsive, the browser paces the frames and
// stops them while the tab is hidden. (ASYNCIFY would let the loop stay a loop by unwinding
// and rewinding the stack at every frame, for a larger and slower program.)
#include "platform/core/frame_loop.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace FrameLoop {

#ifdef __EMSCRIPTEN__
namespace {
struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void Step(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    std::unique_ptr<Loop> done(loop);
    int status = done->finish ? done->finish() : 0;
    EM_ASM(
        {
            if (Module.onGameExit) Module.onGameExit($0);
        },
        status);
}
}  // namespace

int Run(std::function<bool()> frame, std::function<int()> finish) {
    auto* loop = new Loop{std::move(frame), std::move(finish)};
    // 0 fps: one frame per animation frame; true: main's stack unwinds here, never returns.
    emscripten_set_main_loop_arg(&Step, loop, 0, true);
    return 0;
}
#else
int Run(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish ? finish() : 0;
}
#endif

}  // namespace FrameLoop
