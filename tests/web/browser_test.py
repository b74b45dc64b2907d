#!/usr/bin/python3
"""The web build in a real browser (Debian's headless Chromium through ChromeDriver).

    /usr/bin/python3 tests/web/browser_test.py [--web-dir build/web] [--shots DIR]
                                               [--desktop BIN]...

One fresh browser profile, in order: stage 1's shipped replay, fed through the page's address,
must clear the stage with the desktop's final scene hash; a reload must still know the stage
cleared; real pointer drags (mouse, then touch) must draw ropes, and the first press start the
sound; a damaged store must be set aside and replaced as on the desktop; a hidden tab must
pause the stage and store the progress; Escape must be the back key. The input the page's game
received in the drag and key runs is replayed by the desktop game (build/debug or
build/release, when built from the same sources) and must end in the same scene, byte for
byte. Screenshots go to --shots.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.common.actions.pointer_input import PointerInput  # noqa: E402
from selenium.webdriver.common.actions import interaction  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

import web_session  # noqa: E402

ARGS = None
# As the desktop's replay test: headless frames are 1/60 s, and the play area 540 x 960.
FIXED = "frame-time=0.016666668&window=540x960"


def replay_frames(name):
    with open(os.path.join(web_session.REPLAYS, name)) as f:
        return max(e["frame"] for e in json.load(f))


def game_master_status(dump):
    for scene in dump["scenes"]:
        for obj in scene["objects"]:
            for c in obj["components"]:
                if c["type"] == "GameMaster":
                    return c["fields"]["status"]
    return None


class WebBuild(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = web_session.Server(ARGS.web_dir)
        cls.browser = web_session.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()

    def shot(self, name):
        if ARGS.shots:
            self.browser.screenshot(os.path.join(ARGS.shots, name))

    def error_lines(self):
        log = self.browser.read_file("/tmp/sunrise.log") or ""
        return [line for line in log.splitlines() if line.startswith("error: ")]

    def test_1_replay_clears_stage_1_with_the_desktops_scene_hash(self):
        b = self.browser
        frames = replay_frames("stage001.json") + 360  # as the desktop's replay test
        b.open(self.server.url(f"stage=1&replay=/replays/stage001.json&frames={frames}&"
                               f"{FIXED}&dump-scene=1&frame-stats=1"))
        b.wait_for("window.sunrise.firstFrameMs !== null", 30, "the first frame")
        self.shot("web-ready.png")
        # In play: the sun in the air over the ropes the replay draws.
        b.wait_for("window.sunrise.frameWorkMs.length > 75", 60, "frame 75")
        self.shot("web-play.png")
        self.assertEqual(b.wait_for_exit(), 0, b.logs())
        text = b.read_file("/out/scene.json")
        self.assertIsNotNone(text, "no scene dump")
        dump = json.loads(text)
        self.assertEqual(game_master_status(dump), 3, "stage 1 is not CLEARED by its replay")
        with open(os.path.join(web_session.REPLAYS, "stage001.scene-hash")) as f:
            expected = f.read().split()[0]
        # The game writes the dump with a final newline, as the desktop's file holds it.
        got = web_session.fnv1a64((text).encode())
        self.assertEqual(got, expected, "the final scene differs from the desktop's")
        self.assertEqual(self.error_lines(), [])
        b.wait_for_store()

    def test_2_reload_keeps_the_cleared_stage(self):
        b = self.browser
        b.open(self.server.url("frames=30&dump-settings=1"))
        self.assertEqual(b.wait_for_exit(), 0, b.logs())
        settings = b.read_json("/out/settings.json")
        self.assertIn("ClearStage", settings, "the cleared stage was not kept")
        self.assertIn("1", json.dumps(settings["ClearStage"]["value"]))

    def drag(self, kind, points):
        """A press, moves and a release of one pointer of `kind`, at canvas pixels."""
        canvas = self.browser.driver.find_element("id", "canvas")
        pointer = PointerInput(kind, kind + "-1")
        actions = ActionBuilder(self.browser.driver, mouse=pointer, duration=16)
        x0, y0 = points[0]
        actions.pointer_action.move_to(canvas, x0 - 270, y0 - 480)
        actions.pointer_action.pointer_down()
        for x, y in points[1:]:
            actions.pointer_action.move_to(canvas, x - 270, y - 480)
        actions.pointer_action.pointer_up()
        actions.perform()

    def test_3_pointer_drags_draw_ropes(self):
        b = self.browser
        b.open(self.server.url(f"stage=1&frames=420&{FIXED}&dump-scene=1&record=1"))
        b.wait_for("window.sunrise.firstFrameMs !== null", 30, "the first frame")
        self.tap(450, 900)  # START, at the bottom right
        # Browsers start sound on a press: the first one has started it.
        self.assertEqual(b.wait_for("Module.SDL2 && Module.SDL2.audioContext &&"
                                    " Module.SDL2.audioContext.state === 'running' && 'running'",
                                    10, "the sound"), "running")
        b.wait_for("window.sunrise.frameWorkMs.length > 90", 30, "the stage to start")
        # Low on either side, away from the sun's path, so both ropes are still there at the end.
        self.drag(interaction.POINTER_MOUSE, [(30, 700), (80, 705), (130, 710), (180, 715)])
        self.drag(interaction.POINTER_TOUCH, [(510, 700), (460, 705), (410, 710), (360, 715)])
        self.shot("web-drawn.png")
        self.assertEqual(b.wait_for_exit(), 0, b.logs())
        events = b.read_json("/out/record.json")
        kinds = [e["type"] for e in events]
        self.assertEqual(kinds.count("down"), 3, kinds)  # the tap and the two drags
        self.assertEqual(kinds.count("up"), 3, kinds)
        dump = b.read_json("/out/scene.json")
        ropes = [o for s in dump["scenes"] for o in s["objects"]
                 if any(c["type"] == "RopeBehavior" for c in o["components"])]
        self.assertEqual(len(ropes), 2, "the two drags did not leave two ropes")
        self.assertEqual(self.error_lines(), [])
        self.expect_same_on_the_desktop(420)

    def test_5_a_hidden_tab_pauses_the_stage_and_stores_the_progress(self):
        b = self.browser
        b.open(self.server.url("stage=1&frames=300&window=540x960&dump-scene=1"))
        b.wait_for("window.sunrise.firstFrameMs !== null", 30, "the first frame")
        self.tap(450, 900)
        b.wait_for("window.sunrise.frameWorkMs.length > 90", 30, "the stage to start")
        syncs = b.js("return window.sunrise.storeSyncs")
        page = b.driver.current_window_handle
        b.driver.switch_to.new_window("tab")  # the game's tab goes to the background
        b.driver.get("about:blank")
        b.driver.close()
        b.driver.switch_to.window(page)
        self.assertEqual(b.wait_for_exit(), 0, b.logs())
        self.assertGreater(b.js("return window.sunrise.storeSyncs"), syncs,
                           "the store was not copied when the tab was hidden")
        dump = b.read_json("/out/scene.json")
        self.assertEqual(game_master_status(dump), 5, "the stage did not pause (PAUSE is 5)")

    def test_6_escape_is_the_back_key(self):
        b = self.browser
        b.open(self.server.url(f"stage=1&frames=240&{FIXED}&dump-scene=1&record=1"))
        b.wait_for("window.sunrise.firstFrameMs !== null", 30, "the first frame")
        self.tap(450, 900)
        b.wait_for("window.sunrise.frameWorkMs.length > 90", 30, "the stage to start")
        ActionChains(b.driver).send_keys(Keys.ESCAPE).perform()
        self.assertEqual(b.wait_for_exit(), 0, b.logs())
        kinds = [e["type"] for e in b.read_json("/out/record.json")]
        self.assertEqual(kinds.count("back"), 1, kinds)
        # Back on a stage in play pauses it (PAUSE is 5), as on the desktop and the phone.
        self.assertEqual(game_master_status(b.read_json("/out/scene.json")), 5)
        self.expect_same_on_the_desktop(240)

    def expect_same_on_the_desktop(self, frames):
        """The input the page's game received, recorded and replayed by the desktop game
        (when one is built), leaves the same final scene, byte for byte."""
        desktop = next((p for p in ARGS.desktop if os.access(p, os.X_OK)), None)
        if not desktop:
            print("  (no desktop build: the desktop replay of this input is not compared)")
            return
        with tempfile.TemporaryDirectory() as tmp:
            record = os.path.join(tmp, "record.json")
            with open(record, "w") as f:
                f.write(self.browser.read_file("/out/record.json"))
            scene = os.path.join(tmp, "scene.json")
            subprocess.run([desktop, "--headless", "--stage", "1", "--replay", record,
                            "--frames", str(frames), "--data-dir", os.path.join(tmp, "data"),
                            "--dump-scene", scene, "--log", os.path.join(tmp, "log.txt")],
                           check=True, env={**os.environ, "SDL_VIDEODRIVER": "dummy",
                                            "SDL_AUDIODRIVER": "dummy"})
            with open(scene) as f:
                self.assertEqual(self.browser.read_file("/out/scene.json"), f.read(),
                                 "the desktop game, fed the same input, ends elsewhere")

    def tap(self, x, y):
        self.drag(interaction.POINTER_MOUSE, [(x, y)])

    def test_4_a_damaged_store_is_set_aside_and_replaced(self):
        b = self.browser
        b.open(self.server.url("frames=30"))
        self.assertEqual(b.wait_for_exit(), 0, b.logs())
        b.js("FS.writeFile('/data/settings.db', 'not a database, but the tail of one' +"
             " new Array(4000).join('x')); window.sunrise.storeSyncs = 0;"
             " Module.onStoreChanged();")
        b.wait_for_store()
        b.open(self.server.url("frames=30&dump-settings=1"))
        self.assertEqual(b.wait_for_exit(), 0, b.logs())
        names = b.js("return FS.readdir('/data')")
        self.assertTrue(any(n.startswith("settings.db.damaged-") for n in names),
                        f"the damaged store was not kept aside: {names}")
        self.assertTrue(any("damaged" in line for line in self.error_lines()), self.error_lines())
        self.assertIsNotNone(b.read_json("/out/settings.json"))


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--web-dir", default=os.path.join(web_session.SOURCE_DIR, "build", "web"))
    ap.add_argument("--shots", default="")
    ap.add_argument("--desktop", action="append", default=[],
                    help="a desktop sunrise to replay the page's recorded input with")
    ARGS, rest = ap.parse_known_args()
    if not ARGS.desktop:
        ARGS.desktop = [os.path.join(web_session.SOURCE_DIR, "build", d, "sunrise")
                        for d in ("debug", "release")]
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
