#!/usr/bin/env python3
"""Writes assets/Scenes/GimmickGallery.json: every gimmick template laid out in labelled
sections, so one screenshot shows them all. Not reached from the menus; open it with
`sunrise --scene GimmickGallery`.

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


    def __post_init__(self):
        self.width = max(self.width, len(self.label) * 0.16 + 0.25)  # room for the label


@dataclass
class Section:
    title: str
    items: list


def sprite(name, path, pos=(0, 0), order=5, active=True):
    o = {"name": name, "position": [pos[0], pos[1], 0],
         "components": [{"type": "SpriteRenderer", "sprite": path, "sortingOrder": order}]}
    if not active:
        o["active"] = False
    return o


def walls(side):
    # Side walls grow from their pivot into the stage: L to the right, R to the left.
    shift = {"L": -1.0, "R": 1.0, "N": 0.0}[side]
    return [Item("wall%s_%d" % (side, n), "Yokai/Walls/wall%s_%d" % (side, n), 2.9, 1.9 if n == 4 else 1.3,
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
    Section("Walls: left side", walls("L")),
    Section("Walls: right side", walls("R")),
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
        col = max(range(COLUMNS), key=lambda c: tops[c])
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


if __name__ == "__main__":
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Scenes", "GimmickGallery.json")
    with open(path, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
