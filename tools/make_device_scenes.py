#!/usr/bin/env python3
"""Writes the device practice scenes DeviceTestCannon, DeviceTestSwing and DeviceTestEnemy
from the stage scene assets/Scenes/main.json (run tools/make_stage_scenes.py first): the same
layout, sun and panels, with devices and enemies placed directly in the scene, and the start
button bound to the stage controller's Initialize so the devices take their working values
before the run begins (1.2 s later)."""
import json, os

SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Scenes")

def place(template, name, pos, rot=0, overrides=None, scale=None):
    o = {"template": template, "name": name, "position": [pos[0], pos[1], 0], "rotation": [0, 0, rot]}
    if scale: o["scale"] = [scale, scale, 1]
    if overrides: o["overrides"] = overrides
    return o

def find(objs, path):
    first, *rest = path.split("/")
    o = next(o for o in objs if o.get("name") == first)
    for part in rest:
        o = next(c for c in o.get("children", []) if c.get("name") == part)
    return o

def variant(base, hint, extra):
    objs = json.loads(json.dumps(base))
    button = find(objs, "Canvas/StartPanel/Card/StartButton")
    for c in button["components"]:
        if c["type"] == "Button":
            c["onClick"] = [{"target": "GameMaster", "method": "Initialize"}]
    label = find(objs, "Canvas/StartPanel/Card/Hint")
    next(c for c in label["components"] if c["type"] == "Text")["text"] = hint
    return objs + extra

with open(os.path.join(SCENES, "main.json")) as f:
    stage = json.load(f)["objects"]

scenes = {
    # The sun's first hop reaches the muzzle of a cannon tilted down over the ledge; the
    # cannon sweeps up for a second and shoots it out up and to the right.
    "DeviceTestCannon": variant(stage, "The cannon swallows the sun\nand shoots it along its barrel!", [
        place("Yokai/Devices/Cannon", "Cannon", (-1.256, -3.575), 0,
              {"Barrel:CannonController": {"tilt": 30, "rotateDirect": 0}})]),
    # A swing over the ledge: turn it by dragging before the start, bounce the sun off it.
    "DeviceTestSwing": variant(stage, "Drag the swing to set its slant,\nthen bounce the sun off it!", [
        place("Yokai/Devices/Swing", "Swing", (0, -3.2), 0,
              {"Board:SwingController": {"swingSpeed": 15, "rotateDirect": 1}}),
        place("Yokai/Devices/Windmill", "Windmill", (-2.6, 1.6), 0,
              {"Blades:WindmillController": {"rotateSpeed": 1.5, "rotateDirect": 0}})]),
    # A chasing enemy waits just out of reach; once the sun hops it flies at it. The eyeball
    # enemy watches from above and laughs when the stage fails.
    "DeviceTestEnemy": variant(stage, "Keep the sun away\nfrom the night spirits!", [
        place("Yokai/Enemys/ChaseEnemy", "ChaseEnemy", (3.5, -1.5)),
        place("Yokai/Medama", "Medama", (0, 1.4), scale=0.6)]),
}
for name, objs in scenes.items():
    with open(os.path.join(SCENES, name + ".json"), "w") as f:
        json.dump({"objects": objs}, f, indent=1)
        f.write("\n")
