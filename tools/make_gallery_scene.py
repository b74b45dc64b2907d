#!/usr/bin/env python3
"""Writes assets/Scenes/GimmickGallery.json: every gimmick template laid out in labelled
sections, so one screenshot shows them all; and assets/Scenes/GimmickTrial.json, a small
playable scene with a few gimmicks placed by hand (the sun on a bouncing wall under a
breakable wall, a candle to slide into its path). Neither is reached from the menus; open
them with `sunrise --scene GimmickGallery` or `--scene GimmickTrial`.

To add a section, append a Section to SECTIONS. Each Item names a template (or gives
plain objects for a look the template only shows in play) and the width of its slot in
world units; rows wrap at ROW_WIDTH, sections fill COLUMNS columns and the camera grows
to fit everything."""
import json, os
from dataclasses import dataclass, field

ROW_WIDTH = 7.2       # world units across one column
COLUMNS = 2           # sections go into the shorter column
ROW_GAP = 0.55        # between a row's labels and the next row
TITLE_HEIGHT = 0.7
LABEL_HEIGHT = 0.45


@dataclass
class Item:
    label: str
    template: str = ""
    width: float = 1.5
    height: float = 1.3
    objects: list = field(default_factory=list)  # plain objects, used when there is no template
    overrides: dict = field(default_factory=dict)
    rotation: float = 0
    lift: float = 0  # pivot height above the slot's centre (pivots at a foot or an edge)
    shift: float = 0  # pivot offset along x within the slot (pivots at a side)
    scale: float = 1  # for templates larger than a slot


    def __post_init__(self):
        self.width = max(self.width, len(self.label) * 0.16 + 0.25)  # room for the label


@dataclass
class Section:
    title: str
    items: list
    column: int = -1  # -1: whichever column is shorter


def sprite(name, path, pos=(0, 0), order=5, active=True):
    o = {"name": name, "position": [pos[0], pos[1], 0],
         "components": [{"type": "SpriteRenderer", "sprite": path, "sortingOrder": order}]}
    if not active:
        o["active"] = False
    return o


def walls(side):
    # Side walls grow from their pivot into the stage: L to the right, R to the left.
    shift = {"L": -1.0, "R": 1.0, "N": 0.0}[side]
    heights = {"N": (0.9, 2.4, 1.9, 1.2)}.get(side, (0.9, 1.1, 1.2, 2.1))
    return [Item("wall%s_%d" % (side, n), "Yokai/Walls/wall%s_%d" % (side, n), 2.9, heights[n - 1],
                 shift=shift) for n in range(1, 5)]


lit_candle = [sprite("Glow", "Sprites/Gimmick/candle_glow", (0, 0.48), 4),
              sprite("Body", "Sprites/Gimmick/candle", (0, 0), 5),
              sprite("Flame", "Sprites/Gimmick/candle_flame", (0, 0.48), 7)]


def citizen_face(n, face):
    body = sprite("Body", "Sprites/Gimmick/citizen_%d" % n, (0, 0), 6)
    body["children"] = [sprite("Face", "Sprites/Gimmick/citizen_face_" + face, (0, 0), 7)]
    return [body]


SECTIONS = [
    Section("Rocks", [Item("Rock_%d" % n, "Yokai/Rocks/Rock_%d" % n, w, h)
                      for n, w, h in ((1, 1.5, 1.2), (2, 2.0, 1.2), (3, 1.6, 1.4), (4, 2.2, 1.9))]),
    Section("Bouncing walls", [Item("boundWall_1", "Yokai/BoundWalls/boundWall_1", 2.6),
                               Item("boundWall_2", "Yokai/BoundWalls/boundWall_2", 1.8),
                               Item("boundWall_3", "Yokai/BoundWalls/boundWall_3", 1.6),
                               Item("boundWall_4", "Yokai/BoundWalls/boundWall_4", 1.6),
                               Item("boundWallCircle", "Yokai/BoundWalls/boundWallCircle", 2.2)]),
    Section("Walls: left side", walls("L"), 0),
    Section("Walls: right side", walls("R"), 1),
    Section("Walls: free standing", walls("N")),
    Section("Blocks", [Item("BreakWall", "Yokai/BreakWall", 2.2), Item("BreakWall HP 2", "Yokai/BreakWall", 2.2,
                                                                       overrides={"BreakWall:BreakWallController": {"HP": 2}}),
                       Item("BreakWall HP 1", "Yokai/BreakWall", 2.2,
                            overrides={"BreakWall:BreakWallController": {"HP": 1}}),
                       Item("Block", "Yokai/Block", 1.6)]),
    Section("Decorations", [Item("decoration_%d" % n, "Yokai/Decoration/decoration_%d" % n, 1.6, 1.6) for n in range(1, 5)]),
    Section("Limestones", [Item("limestone_1", "Yokai/Limestones/limestone_1", 1.6, 1.6, lift=0.4),
                           Item("limestone_2", "Yokai/Limestones/limestone_2", 1.6, 1.6, lift=-0.4),
                           Item("limestone_3", "Yokai/Limestones/limestone_3", 2.4, 1.2)]),
    Section("Pickups", [Item("Candle", "Yokai/Candle", 1.4, 1.5, lift=-0.15),
                        Item("Candle (lit)", width=1.6, height=1.5, objects=lit_candle, lift=-0.15),
                        Item("Bluefire", "Yokai/Bluefire", 1.4, 1.3)]),
    Section("Bystanders", [Item("Flower", "Yokai/Flower", 1.3, 1.3, lift=-0.5),
                           Item("Citizen_1", "Yokai/Citizens/Citizen_1", 1.2, 1.3),
                           Item("Citizen_2", "Yokai/Citizens/Citizen_2", 1.2, 1.3),
                           Item("Citizen_3", "Yokai/Citizens/Citizen_3", 1.2, 1.3),
                           Item("happy", width=1.2, objects=citizen_face(2, "happy")),
                           Item("blown away", width=1.4, objects=citizen_face(3, "dazed"))]),
]


def spirit(body, extra=()):
    """An enemy as one of its animations shows it: body sprite and the parts drawn with it."""
    return [sprite("Sprite", "Sprites/Gimmick/" + body, (0, 0), 6)] + list(extra)


wings = [sprite("WingL", "Sprites/Gimmick/wing", (-0.3, 0.05), 5),
         dict(sprite("WingR", "Sprites/Gimmick/wing", (0.3, 0.05), 5), scale=[-1, 1, 1])]
swirl = [dict(sprite("Swirl", "Sprites/Gimmick/inhale_swirl", (0, 0), 3), scale=[0.8, 0.8, 1])]
SECTIONS += [
    Section("Rotating devices", [
        Item("Windmill", "Yokai/Devices/Windmill", 2.6, 3.4, lift=0.45),
        Item("Swing", "Yokai/Devices/Swing", 3.0, 2.4, lift=-0.35),
        Item("Swing at 30", "Yokai/Devices/Swing", 3.0, 2.4, lift=-0.35, rotation=30),
        Item("Cannon", "Yokai/Devices/Cannon", 2.9, 1.9, lift=0.15, shift=-0.85),
        Item("Cannon raised", "Yokai/Devices/Cannon", 3.2, 2.5, lift=-0.45, shift=-0.7, rotation=30)]),
    Section("Enemies", [
        Item("JumpEnemy", "Yokai/Enemys/JumpEnemy", 1.5, 1.5),
        Item("noticed", width=1.5, height=1.9, lift=-0.2,
             objects=spirit("enemy_teal", [sprite("Mark", "Sprites/Gimmick/notice", (0.5, 0.8), 7)])),
        Item("ChaseEnemy", "Yokai/Enemys/ChaseEnemy", 2.3, 1.5),
        Item("eating", width=2.3, height=1.5, objects=spirit("enemy_pink_eat", wings)),
        Item("InhaleEnemy", "Yokai/Enemys/InhaleEnemy", 1.7, 1.5),
        Item("inhaling", width=2.8, height=2.6, objects=spirit("enemy_inhale", swirl)),
        Item("Medama", "Yokai/Medama", 2.2, 2.4, scale=0.6, lift=-0.05)]),
]


def label(name, text, pos, size=0.32, color="#E8D8B0"):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "TextMesh", "text": text, "characterSize": size, "color": color,
                            "sortingOrder": 20}]}


def layout_section(si, sec, x0, y):
    """Places one section's title, items and labels from the top y down; returns the
    objects and the y below them."""
    objects = [label("Title%d" % si, sec.title, (x0, y - TITLE_HEIGHT / 2), 0.42, "#FFD166")]
    y -= TITLE_HEIGHT
    rows, row, width = [], [], 0.0
    for item in sec.items:
        if row and width + item.width > ROW_WIDTH:
            rows.append(row)
            row, width = [], 0.0
        row.append(item)
        width += item.width
    if row:
        rows.append(row)
    for ri, row in enumerate(rows):
        h = max(i.height for i in row)
        x = x0 - sum(i.width for i in row) / 2
        cy = y - h / 2
        for ii, item in enumerate(row):
            cx = x + item.width / 2
            name = "%s_%d_%d_%d" % (sec.title.split(":")[0].replace(" ", ""), si, ri, ii)
            at = [round(cx + item.shift, 3), round(cy + item.lift, 3), 0]
            if item.template:
                o = {"template": item.template, "position": at}
                if item.rotation:
                    o["rotation"] = [0, 0, item.rotation]
                if item.overrides:
                    o["overrides"] = item.overrides
                if item.scale != 1:
                    o["scale"] = [item.scale, item.scale, 1]
                objects.append({"name": name, "children": [o]})
            else:
                objects.append({"name": name, "position": at, "children": item.objects})
            objects.append(label(name + "_label", item.label, (cx, cy - h / 2 - LABEL_HEIGHT / 2), 0.25))
            x += item.width
        y -= h + LABEL_HEIGHT + ROW_GAP
    return objects, y


def layout(sections):
    """Places every section in the shorter column; returns the objects and the total
    height (top at y = 0)."""
    objects, tops = [], [0.0] * COLUMNS
    for si, sec in enumerate(sections):
        col = sec.column if sec.column >= 0 else max(range(COLUMNS), key=lambda c: tops[c])
        x0 = (col - (COLUMNS - 1) / 2) * (ROW_WIDTH + 0.4)
        placed, tops[col] = layout_section(si, sec, x0, tops[col])
        objects += placed
    return objects, -min(tops)


def scene():
    objects, height = layout(SECTIONS)
    aspect = 540 / 960
    size = max(COLUMNS * (ROW_WIDTH + 0.4) / aspect / 2, height / 2 + 0.3)
    centre = -height / 2
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, round(centre, 3), -10],
         "components": [{"type": "Camera", "orthographicSize": round(size, 3), "backgroundColor": "#161D4A"}]},
        {"name": "Gallery", "children": objects}]}


def placed(template, at, name=None, overrides=None):
    o = {"template": template, "position": [at[0], at[1], 0]}
    if name:
        o["name"] = name
    if overrides:
        o["overrides"] = overrides
    return o


def trial():
    """The sun rests on a bouncing wall under a breakable wall; the start hop sets it
    bouncing until the wall breaks, and it rises on past a candle that can be slid along x
    before the start (moveX 3, speed 0: draggable, never moving by itself)."""
    start_button = {"name": "StartButton", "layer": "UI", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, -200],
         "sizeDelta": [480, 160]},
        {"type": "Image", "sprite": "Sprites/UI/button_main", "imageType": 1},
        {"type": "Button", "pressedScale": 0.94, "onClick": [{"target": "GameMaster", "method": "GameStart"}]}],
        "children": [{"name": "Label", "layer": "UI", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Text", "text": "START", "fontSize": 64, "color": "#3A2600"}]}]}
    stage = [
        placed("Yokai/BoundWalls/boundWall_1", (0, -6.2), "Spring"),
        placed("Yokai/BreakWall", (0, -3.9), "Lid"),
        placed("Yokai/Candle", (2.6, -2.4), "SlidingCandle",
               {"Candle:CandleController": {"moveX": 3, "speedX": 0}}),
        placed("Yokai/Rocks/Rock_4", (-3.1, 3.2), "Boulder"),
        placed("Yokai/BoundWalls/boundWallCircle", (2.6, 4.6), "Bumper"),
        placed("Yokai/Decoration/decoration_1", (-3.4, -6.0), "Lantern"),
        placed("Yokai/Walls/wallL_2", (-4.5, -1.6)),
        placed("Yokai/Walls/wallR_1", (4.5, -3.0)),
        placed("Yokai/Limestones/limestone_1", (0.4, 7.3), "Icicle"),
        placed("Yokai/Flower", (-2.2, -6.5), "Flower"),
        placed("Yokai/Bluefire", (-1.8, 1.8), "Wisp"),
    ]
    walls = [{"name": n, "tag": "Gimmick", "position": [x, 0, 0], "components": [
        {"type": "BoxCollider2D", "size": [0.6, 22], "friction": 0.4},
        {"type": "SpriteRenderer", "sprite": "Sprites/Stage/wall", "sortingOrder": 3, "drawMode": 1, "size": [0.6, 22]}]}
        for n, x in (("WallLeft", -4.8), ("WallRight", 4.8))]
    ground = {"name": "Ground", "tag": "Ground", "position": [0, -7.2, 0], "components": [
        {"type": "BoxCollider2D", "size": [9.6, 1.0], "friction": 0.6},
        {"type": "SpriteRenderer", "sprite": "Sprites/Stage/ground", "sortingOrder": 2, "drawMode": 1, "size": [9.6, 1.0]}]}
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 8, "backgroundColor": "#0B1030"}]},
        {"template": "Prefabs/SeManager"},
        {"name": "Backdrop", "position": [0, 0, 5], "components": [
            {"type": "SpriteRenderer", "sprite": "Yokai/bg/Bg_02_night", "sortingOrder": -100}]},
        {"name": "Stage", "children": walls + [ground]},
        {"name": "FieldObject", "children": stage},
        {"template": "Prefabs/Ball", "name": "Ball", "position": [0, -5.5, 0]},
        {"name": "GameMaster", "components": [
            {"type": "GameMaster", "mode": 3, "startPanel": "Canvas/StartPanel",
             "TouchGuardPanel": "Canvas/TouchGuardPanel", "candleCountText": "Canvas/Candles"}]},
        {"name": "Canvas", "layer": "UI", "components": [
            {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5, "sortingOrder": 0},
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
         "children": [
            {"name": "Candles", "layer": "UI", "components": [
                {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                 "anchoredPosition": [-40, -40], "sizeDelta": [200, 100]},
                {"type": "Text", "text": "0", "fontSize": 64, "color": "#FFD166"}]},
            {"name": "StartPanel", "layer": "UI", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
             "children": [start_button]},
            {"name": "TouchGuardPanel", "layer": "UI", "active": False, "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": "#00000000", "raycastTarget": True}]}]}]}


if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Scenes")
    for name, data in (("GimmickGallery", scene()), ("GimmickTrial", trial())):
        with open(os.path.join(root, name + ".json"), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
