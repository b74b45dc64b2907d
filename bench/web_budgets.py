#!/usr/bin/python3
"""The web build's budgets, measured in Debian's headless Chromium on this machine:

  transfer   gzip size of what a first visit downloads (page, script, wasm, packed assets)
             — budget 8 MB
  start      navigation to the stage screen drawn (?stage=1, its first frame) — budget 2 s,
             best of RUNS fresh visits
  frame      the game's frame work (input + simulation + draw, its own --frame-stats, every
             frame) and the browser's whole frame callback in play (after the START press),
             p99 over stage 1's replay — budget 16.7 ms

    /usr/bin/python3 bench/web_budgets.py [--web-dir build/web] [--runs 3]

Prints one JSON object. Figures, not a pass/fail test: the budgets are in the output beside them.
"""
import argparse
import gzip
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import web_session  # noqa: E402


def p99(values):
    s = sorted(values)
    return s[min(len(s) - 1, int(0.99 * len(s)))] if s else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web-dir", default=os.path.join(web_session.SOURCE_DIR, "build", "web"))
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()

    files = ["sunrise.html", "sunrise-page.js", "favicon.svg", "sunrise.js", "sunrise.wasm",
             "sunrise.data"]
    sizes = {}
    for name in files:
        with open(os.path.join(a.web_dir, name), "rb") as f:
            data = f.read()
        sizes[name] = {"bytes": len(data), "gzip": len(gzip.compress(data, 9))}
    transfer = sum(s["gzip"] for s in sizes.values())

    server = web_session.Server(a.web_dir)
    starts = []
    try:
        for _ in range(a.runs):
            b = web_session.Browser()
            try:
                b.open(server.url("stage=1"))
                starts.append(b.wait_for("window.sunrise.firstFrameMs", 30, "the stage screen"))
            finally:
                b.quit()
        b = web_session.Browser()
        try:
            with open(os.path.join(web_session.REPLAYS, "stage001.json")) as f:
                frames = max(e["frame"] for e in json.load(f)) + 360
            b.open(server.url(f"stage=1&replay=/replays/stage001.json&frames={frames}"
                              "&window=540x960&frame-stats=1"))
            b.wait_for_exit()
            stats = b.read_json("/out/frame-stats.json")
            callback = b.js("return window.sunrise.frameWorkMs")
        finally:
            b.quit()
    finally:
        server.stop()

    print(json.dumps({
        "transfer_gzip_bytes": transfer, "transfer_budget_bytes": 8 * 1000 * 1000,
        "files": sizes,
        "start_ms": {"best": min(starts), "all": starts, "budget": 2000},
        "frame_ms": {"game_total_p99": stats["total"]["p99"], "game_total": stats["total"],
                     "simulation_p99": stats["simulation"]["p99"],
                     "draw_p99": stats["draw"]["p99"],
                     # In play: from the replay's START press (frame 10) to the frame before the
                # last (which writes the run's files), the browser's whole frame callback.
                "browser_in_play_p99": p99(callback[10:-1]), "frames": len(callback),
                     "budget": 16.7},
    }, indent=1))


if __name__ == "__main__":
    main()
