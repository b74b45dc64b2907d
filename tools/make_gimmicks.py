#!/usr/bin/env python3
"""Writes the gimmick templates under assets/Yokai/ and the art, animations and effects
they use. Each shape is one outline in world units: the same points draw the sprite and
make the polygon collider, so what the sun bounces off is what the player sees.

Template layout (see assets/README.md, "Gimmick templates"): the root is the holder that
the stage builder places, turns and scales; its child of the same name carries the
behaviour, a kinematic body, the collider and the tag; the pictures are children of that
child."""
import json, math, os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
PPU = 100

# Palette (art direction): stone greys and blues, bouncing green, breakable wood.
STONE, STONE_DARK, STONE_LINE = "#56608F", "#323A63", "#3A4470"
PALE, PALE_DARK, PALE_LINE = "#A9B3CE", "#5E6A8C", "#8590B0"
BOUNCE, BOUNCE_DARK, BOUNCE_LINE = "#06D6A0", "#03805F", "#03A678"

# GIMMICK_TYPE values carried by the templates.
FIRE, BREAKWALL, CANDLE, ROCK, BOUND, DECORATION, LIMESTONE, BLOCK = 1, 3, 4, 5, 6, 10, 11, 12
# GimmickSeController.SE_TYPE
BOUNCE_HALF, NO_BOUNCE = 0, 2


def write(rel, text):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def write_json(rel, obj):
    write(rel, json.dumps(obj, indent=1) + "\n")


# ---------------------------------------------------------------------------------------
# Drawing: outlines in world units, pivot at (0, 0). The canvas is symmetric about the
# pivot so that every sprite keeps the default centre pivot.

class Canvas:
    def __init__(self, pts_list, pad=0.06):
        xs = [abs(x) for pts in pts_list for x, _ in pts]
        ys = [abs(y) for pts in pts_list for _, y in pts]
        self.hw = math.ceil((max(xs) + pad) * PPU / 2) * 2 / PPU
        self.hh = math.ceil((max(ys) + pad) * PPU / 2) * 2 / PPU
        self.items = []

    def px(self, p):
        return ((p[0] + self.hw) * PPU, (self.hh - p[1]) * PPU)

    def path(self, pts, closed=True):
        s = "M" + " L".join("%.1f,%.1f" % self.px(p) for p in pts)
        return s + (" Z" if closed else "")

    def rounded_path(self, pts, r):
        """The closed outline with each corner rounded by up to r units (at most half of
        either edge, so short edges blend into smooth curves)."""
        n = len(pts)
        cuts = []
        for i in range(n):
            p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
            d0 = math.hypot(p1[0] - p0[0], p1[1] - p0[1]) or 1
            d2 = math.hypot(p2[0] - p1[0], p2[1] - p1[1]) or 1
            k0, k2 = min(r, d0 / 2) / d0, min(r, d2 / 2) / d2
            a = (p1[0] + (p0[0] - p1[0]) * k0, p1[1] + (p0[1] - p1[1]) * k0)
            b = (p1[0] + (p2[0] - p1[0]) * k2, p1[1] + (p2[1] - p1[1]) * k2)
            cuts.append((a, p1, b))
        f = lambda q: "%.1f,%.1f" % self.px(q)
        s = "M" + f(cuts[0][0]) + " Q" + f(cuts[0][1]) + " " + f(cuts[0][2])
        for a, c, b in cuts[1:]:
            s += " L" + f(a) + " Q" + f(c) + " " + f(b)
        return s + " Z"

    def add(self, s):
        self.items.append(s)

    def poly(self, pts, fill, stroke, width=4, opacity=None, round_by=0.0):
        op = ' fill-opacity="%s"' % opacity if opacity is not None else ""
        st = ' stroke="%s" stroke-width="%d" stroke-linejoin="round"' % (stroke, width) if stroke else ""
        d = self.rounded_path(pts, round_by) if round_by > 0 else self.path(pts)
        self.add('<path d="%s" fill="%s"%s%s/>' % (d, fill, op, st))

    def line(self, pts, stroke, width=4, opacity=None):
        op = ' stroke-opacity="%s"' % opacity if opacity is not None else ""
        self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%d" stroke-linecap="round" stroke-linejoin="round"%s/>'
                 % (self.path(pts, False), stroke, width, op))

    def ellipse(self, c, rx, ry, fill, stroke=None, width=4, opacity=None, rotate=0):
        x, y = self.px(c)
        op = ' fill-opacity="%s"' % opacity if opacity is not None else ""
        st = ' stroke="%s" stroke-width="%d"' % (stroke, width) if stroke else ""
        rot = ' transform="rotate(%d %.1f %.1f)"' % (rotate, x, y) if rotate else ""
        self.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f"%s fill="%s"%s%s/>'
                 % (x, y, rx * PPU, ry * PPU, rot, fill, op, st))

    def highlight(self, pts, size=1.0):
        """The one soft highlight towards the upper left, kept inside the shape: part way
        from the centre to the outline's most upper-left point."""
        cx = sum(x for x, _ in pts) / len(pts); cy = sum(y for _, y in pts) / len(pts)
        ux, uy = max(pts, key=lambda p: (p[1] - cy) - (p[0] - cx))
        w = max(x for x, _ in pts) - min(x for x, _ in pts)
        h = max(y for _, y in pts) - min(y for _, y in pts)
        rx = min(0.2, w * 0.16) * size
        ry = min(0.065, h * 0.1) * size
        self.ellipse((cx + (ux - cx) * 0.55, cy + (uy - cy) * 0.55), rx, ry, "#FFFFFF", opacity=0.35, rotate=-25)

    def svg(self):
        w, h = round(self.hw * 2 * PPU), round(self.hh * 2 * PPU)
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n  ' % (w, h, w, h)
                + "\n  ".join(self.items) + "\n</svg>\n")

    def size(self):
        return (round(self.hw * 2 * PPU), round(self.hh * 2 * PPU))


def inset(pts, d):
    """The outline pulled towards its centroid by d units (for inner bands)."""
    cx = sum(x for x, _ in pts) / len(pts); cy = sum(y for _, y in pts) / len(pts)
    out = []
    for x, y in pts:
        vx, vy = x - cx, y - cy
        l = math.hypot(vx, vy) or 1
        out.append((x - vx / l * d, y - vy / l * d))
    return out


def rounded_rect(x0, y0, x1, y1, r, steps=4):
    pts = []
    for cx, cy, a0 in ((x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180), (x1 - r, y0 + r, 270)):
        for i in range(steps + 1):
            a = math.radians(a0 + 90 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def blob(rx, ry, n, bumps, seed):
    """An irregular rock outline: an ellipse with a few soft bumps, counter-clockwise."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + sum(amp * math.cos(f * a + ph) for amp, f, ph in bumps)
        k += 0.03 * math.sin(seed * 7.1 + i * 2.3)
        pts.append((rx * k * math.cos(a), ry * k * math.sin(a)))
    return pts


def mirror(pts):
    return [(-x, y) for x, y in reversed(pts)]


def stone_art(outline, cracks=(), fill=STONE, dark=STONE_DARK, line=STONE_LINE, band=True, round_by=0.08):
    c = Canvas([outline])
    c.poly(outline, fill, dark, round_by=round_by)
    if band:
        c.poly(inset(outline, 0.09), line, None, opacity=0.35, round_by=round_by)
    for crack in cracks:
        c.line(crack, line, 4)
    c.highlight(outline)
    return c


# ---------------------------------------------------------------------------------------
# Templates

def collider_poly(pts, bounciness, friction, trigger=False):
    return {"type": "PolygonCollider2D", "points": [[round(x, 3), round(y, 3)] for x, y in pts],
            "bounciness": bounciness, "friction": friction, "isTrigger": trigger}


def sprite(name, path, order=5, pos=(0, 0), size=None, sliced=False, active=True, color=None):
    c = {"type": "SpriteRenderer", "sprite": path, "sortingOrder": order}
    if size:
        c["size"] = list(size)
    if sliced:
        c["drawMode"] = 2
    if color:
        c["color"] = color
    o = {"name": name, "position": [pos[0], pos[1], 0], "components": [c]}
    if not active:
        o["active"] = False
    return o


def gimmick(name, behaviour, colliders, pictures, tag="Gimmick", se=None, extra=()):
    """Holder and behaviour object. Both the gimmick kind and the sound type are fields
    called "type", a key a component's class takes in JSON, so templates write them under
    their aliases "gimmickType" and "seType"."""
    # A kinematic body: the gimmick base moves it every frame, and the physics engine
    # teleports a body far more cheaply than it rebuilds static colliders.
    comps = [{"type": "Rigidbody2D", "bodyType": 1}] + list(colliders) + [behaviour]
    if se is not None:
        comps.append({"type": "GimmickSeController", "seType": se})
    comps += list(extra)
    body = {"name": name, "tag": tag, "components": comps, "children": list(pictures)}
    return {"name": name, "children": [body]}


def save_template(rel, obj):
    write_json("Yokai/" + rel + ".json", obj)


def behaviour(cls, kind, **fields):
    d = {"type": cls, "gimmickType": kind}
    d.update(fields)
    return d


# ---------------------------------------------------------------------------------------
# Shapes

def wall_shapes():
    """Designs 1-4 of a side wall, drawn for the left side: the pivot is on the stage's
    side, the shape reaches into the stage along +x."""
    return {
        1: (rounded_rect(-0.1, -0.25, 2.0, 0.25, 0.2), [[(0.5, -0.05), (0.8, 0.08)], [(1.4, 0.1), (1.6, -0.06)]]),
        2: ([(-0.1, 0.45), (0.3, 0.5), (2.2, -0.05), (2.25, -0.22), (2.05, -0.3), (-0.1, -0.35)],
            [[(0.5, 0.15), (0.75, -0.05)], [(1.3, -0.08), (1.5, 0.02)]]),
        3: ([(-0.1, 0.6), (0.9, 0.6), (1.0, 0.5), (1.0, 0.1), (1.8, 0.1), (1.9, 0.0), (1.9, -0.3), (1.8, -0.4), (-0.1, -0.4)],
            [[(0.3, 0.3), (0.55, 0.15)], [(1.2, -0.15), (1.45, -0.05)]]),
        4: ([(-0.1, 1.0)] + [(0.1 + 1.05 * math.sin(math.radians(a)), 0.95 * math.cos(math.radians(a)))
                             for a in range(10, 171, 16)] + [(-0.1, -1.0)],
            [[(0.35, 0.4), (0.6, 0.2), (0.5, -0.05)], [(0.45, -0.55), (0.7, -0.45)]]),
    }


def free_wall_shapes():
    return {
        1: (rounded_rect(-1.2, -0.2, 1.2, 0.2, 0.16), [[(-0.6, -0.02), (-0.35, 0.08)], [(0.5, 0.06), (0.75, -0.05)]]),
        2: (rounded_rect(-0.25, -1.1, 0.25, 1.1, 0.18), [[(-0.05, 0.5), (0.08, 0.3)], [(0.05, -0.4), (-0.08, -0.6)]]),
        3: ([(-0.9, 0.9), (-0.5, 0.9), (-0.5, -0.4), (0.9, -0.4), (0.9, -0.8), (-0.9, -0.8)],
            [[(-0.75, 0.4), (-0.65, 0.15)], [(0.1, -0.55), (0.35, -0.65)]]),
        4: ([(-1.2, 0.35), (0.0, -0.25), (1.2, 0.35), (1.2, -0.05), (0.0, -0.65), (-1.2, -0.05)],
            [[(-0.7, 0.0), (-0.5, -0.15)], [(0.45, -0.2), (0.7, -0.05)]]),
    }


def rock_shapes():
    return {
        1: blob(0.5, 0.46, 14, [(0.06, 3, 0.4)], 1),
        2: blob(0.75, 0.42, 16, [(0.05, 2, 1.0), (0.04, 5, 0.3)], 2),
        3: [(0.0, 0.62), (0.25, 0.35), (0.55, -0.25), (0.5, -0.42), (-0.45, -0.45), (-0.58, -0.25), (-0.3, 0.3)],
        4: blob(0.85, 0.78, 18, [(0.07, 3, 2.0), (0.04, 4, 0.7)], 4),
    }


def bound_shapes():
    return {
        3: [(0.0, 0.55), (0.6, -0.42), (-0.6, -0.42)],
        4: [(0.0, 0.6), (0.6, 0.0), (0.0, -0.6), (-0.6, 0.0)],
    }


def limestone_shapes():
    return {
        # A stalactite hanging from its pivot, a stalagmite standing on it, a layered slab.
        1: [(-0.55, 0.3), (0.55, 0.3), (0.4, 0.05), (0.22, -0.5), (0.05, -1.15), (-0.08, -0.7), (-0.3, -0.2)],
        2: [(-0.6, -0.3), (-0.35, 0.2), (-0.12, 0.95), (0.02, 1.2), (0.15, 0.8), (0.38, 0.3), (0.6, -0.3)],
        3: [(-1.0, 0.3), (-0.7, 0.42), (0.3, 0.38), (0.95, 0.28), (1.05, -0.05), (0.9, -0.32), (-0.2, -0.38), (-0.95, -0.3)],
    }


def rotate_pts(pts, deg):
    a = math.radians(deg)
    return [(x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)) for x, y in pts]


# ---------------------------------------------------------------------------------------
# Builders per family

def make_walls():
    for design, (outline, cracks) in wall_shapes().items():
        for side, pts, crk in (("L", outline, cracks), ("R", mirror(outline), [mirror(c) for c in cracks])):
            art = stone_art(pts, crk)
            write("Sprites/Gimmick/wall%s_%d.svg" % (side, design), art.svg())
            name = "wall%s_%d" % (side, design)
            save_template("Walls/" + name, wall_template(name, pts, "Sprites/Gimmick/" + name))
    for design, (pts, cracks) in free_wall_shapes().items():
        art = stone_art(pts, cracks)
        name = "wallN_%d" % design
        write("Sprites/Gimmick/%s.svg" % name, art.svg())
        save_template("Walls/" + name, wall_template(name, pts, "Sprites/Gimmick/" + name))


def wall_template(name, pts, art):
    # Plain walls are not gimmicks: the wall behaviour sits on the root the builder places.
    return {"name": name, "tag": "Gimmick",
            # Night stone: it fades with the night when the stage is cleared.
            "components": [collider_poly(pts, 0.2, 0.4), {"type": "WallController"}, {"type": "MorningFade"}],
            "children": [sprite("Sprite", art, 3)]}


def make_rocks():
    for design, pts in rock_shapes().items():
        cracks = [[(pts[3][0] * 0.7, pts[3][1] * 0.7), (pts[3][0] * 0.35, pts[3][1] * 0.4)],
                  [(pts[-3][0] * 0.75, pts[-3][1] * 0.75), (pts[-3][0] * 0.45, pts[-3][1] * 0.3), (0.05, -0.08)]]
        art = stone_art(pts, cracks, fill=STONE, dark=STONE_DARK, line=STONE_LINE)
        name = "Rock_%d" % design
        write("Sprites/Gimmick/rock_%d.svg" % design, art.svg())
        save_template("Rocks/" + name, gimmick(
            name, behaviour("RockController", ROCK),
            [collider_poly(pts, 0.0, 0.8)], [sprite("Sprite", "Sprites/Gimmick/rock_%d" % design, 5)]))


def bound_art(pts):
    c = Canvas([pts])
    c.poly(pts, BOUNCE, BOUNCE_DARK, round_by=0.1)
    c.poly(inset(pts, 0.15), "none", BOUNCE_LINE, 5, round_by=0.08)
    c.poly(inset(pts, 0.3), "none", BOUNCE_LINE, 5, round_by=0.05)
    c.highlight(pts, 1.2)
    return c


def make_bound_walls():
    anim = {"type": "Animator", "controller": "Animations/BoundWall"}
    bars = {1: (2.0, 0.4), 2: (1.2, 0.4)}
    for design, (w, h) in bars.items():
        name = "boundWall_%d" % design
        pts = rounded_rect(-w / 2, -h / 2, w / 2, h / 2, h / 2 - 0.01, 5)
        save_template("BoundWalls/" + name, gimmick(
            name, behaviour("BoundWallController", BOUND, anim=name), [collider_poly(pts, 1.0, 0.0)],
            [sprite("Sprite", "Sprites/Gimmick/bound_wall", 5, size=(w, h), sliced=True)], extra=[anim]))
    for design, pts in bound_shapes().items():
        name = "boundWall_%d" % design
        art = "Sprites/Gimmick/bound_%d" % design
        write(art + ".svg", bound_art(pts).svg())
        save_template("BoundWalls/" + name, gimmick(
            name, behaviour("BoundWallController", BOUND, anim=name), [collider_poly(pts, 1.0, 0.0)],
            [sprite("Sprite", art, 5)], extra=[anim]))
    name = "boundWallCircle"
    save_template("BoundWalls/" + name, gimmick(
        name, behaviour("BoundWallController", BOUND, anim=name, hitEffectObj="Effects/HitEffect"),
        [{"type": "CircleCollider2D", "radius": 0.58, "bounciness": 1.0, "friction": 0.0}],
        [sprite("Sprite", "Sprites/Gimmick/bound_circle", 5)], tag="boundWallCircle", extra=[anim]))
    write_json("Animations/BoundWall.json", {
        "parameters": [{"name": "Bound", "type": "bool", "default": False}],
        "clips": {
            "idle": {"loop": True, "length": 2.0, "tracks": [
                {"path": "Sprite", "property": "colour", "keys": [
                    {"time": 0, "value": "#FFFFFF"}, {"time": 1.0, "value": "#E2FFF4"}, {"time": 2.0, "value": "#FFFFFF"}]}]},
            "bound": {"loop": False, "length": 0.3, "tracks": [
                {"path": "Sprite", "property": "scale", "keys": [
                    {"time": 0, "value": [1, 1]}, {"time": 0.06, "value": [1.12, 0.85]}, {"time": 0.14, "value": [0.96, 1.06]},
                    {"time": 0.3, "value": [1, 1]}]},
                {"path": "Sprite", "property": "colour", "keys": [
                    {"time": 0, "value": "#FFFFFF"}, {"time": 0.04, "value": "#B8FFE6"}, {"time": 0.3, "value": "#FFFFFF"}]}]}},
        "states": [{"name": "Idle", "clip": "idle"}, {"name": "Bound", "clip": "bound"}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "any", "to": "Bound", "canTransitionToSelf": True, "conditions": [{"parameter": "Bound", "mode": "if"}]},
            {"from": "Bound", "to": "Idle", "exitTime": 1.0}]})


def make_break_wall():
    w, h = 1.6, 0.4
    pts = rounded_rect(-w / 2, -h / 2, w / 2, h / 2, 0.08, 3)
    save_template("BreakWall", gimmick(
        "BreakWall", behaviour("BreakWallController", BREAKWALL, breakEffect="Effects/BreakWall"),
        [collider_poly(pts, 0.3, 0.4)],
        [sprite("Sprite", "Sprites/Gimmick/break_wall", 5, size=(w, h), sliced=True)], se=NO_BOUNCE))
    write_json("Effects/BreakWall.json", {
        "name": "BreakPieces", "layer": "Effect", "children": [
            {"name": "Pieces", "components": [{
                "type": "ParticleSystem", "sortingOrder": 30, "loop": False, "duration": 0.6, "rateOverTime": 0,
                "burstCount": 7, "startLifetime": 0.8, "lifetimeVariation": 0.3, "startSpeed": 3.5, "speedVariation": 0.5,
                "spreadAngle": 200, "startSize": 0.3, "endSize": 0.18, "startRotationRange": 360, "angularVelocity": 360,
                "gravityModifier": 1.2, "drag": 0.5, "sprite": "Sprites/Gimmick/break_piece",
                "colorOverLifetime": ["#FFFFFF", "#FFFFFF", "#FFFFFF00"], "randomSeed": 11}]},
            {"name": "Dust", "components": [{
                "type": "ParticleSystem", "sortingOrder": 29, "loop": False, "duration": 0.5, "rateOverTime": 0,
                "burstCount": 4, "startLifetime": 0.5, "startSpeed": 0.8, "spreadAngle": 360, "startSize": 0.3,
                "endSize": 0.8, "sprite": "Sprites/Effects/smoke",
                "colorOverLifetime": ["#E8D8B0AA", "#C98B5A00"], "randomSeed": 5}]}]})


def make_block():
    pts = [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5)]
    save_template("Block", gimmick(
        "Block", behaviour("DontMoveController", BLOCK), [collider_poly(pts, 0.1, 0.4)],
        [sprite("Sprite", "Sprites/Stage/block", 5, size=(1, 1), sliced=True)], se=BOUNCE_HALF))


def make_decorations():
    """Stone ornaments of the spirits' night town: a lantern, a paper lantern, a fox
    statue and a gourd. Each collider is its outline; the details are drawn on top."""
    lantern = [(-0.42, 0.45), (0.0, 0.72), (0.42, 0.45), (0.26, 0.42), (0.26, 0.02), (0.36, -0.04), (0.36, -0.14),
               (0.14, -0.18), (0.14, -0.58), (0.34, -0.64), (0.34, -0.74), (-0.34, -0.74), (-0.34, -0.64),
               (-0.14, -0.58), (-0.14, -0.18), (-0.36, -0.14), (-0.36, -0.04), (-0.26, 0.02), (-0.26, 0.42)]
    c = Canvas([lantern])
    c.poly(lantern, STONE, STONE_DARK, round_by=0.03)
    c.poly([(-0.16, 0.36), (0.16, 0.36), (0.16, 0.1), (-0.16, 0.1)], "#FFD166", STONE_DARK)
    c.line([(0.0, 0.36), (0.0, 0.1)], STONE_DARK, 3)
    c.highlight(lantern)
    designs = {1: (lantern, c)}

    paper = [(-0.12, 0.62), (0.12, 0.62), (0.14, 0.5)] + \
            [(0.4 * math.cos(math.radians(a)), 0.05 + 0.45 * math.sin(math.radians(a))) for a in range(70, -71, -20)] + \
            [(0.14, -0.42), (0.12, -0.54), (-0.12, -0.54), (-0.14, -0.42)] + \
            [(-0.4 * math.cos(math.radians(a)), 0.05 + 0.45 * math.sin(math.radians(a))) for a in range(-70, 71, 20)] + \
            [(-0.14, 0.5)]
    c = Canvas([paper])
    c.poly(paper, "#EF476F", "#8E1F3C", round_by=0.05)
    for yy in (-0.2, 0.05, 0.3):
        half = 0.4 * math.sqrt(max(0.0, 1 - ((yy - 0.05) / 0.45) ** 2)) - 0.03
        c.line([(-half, yy), (half, yy)], "#B8325A", 4)
    c.poly([(-0.14, 0.62), (0.14, 0.62), (0.14, 0.5), (-0.14, 0.5)], "#3A4470", "#232A4A", 3)
    c.poly([(-0.14, -0.42), (0.14, -0.42), (0.14, -0.54), (-0.14, -0.54)], "#3A4470", "#232A4A", 3)
    c.ellipse((0.0, 0.02), 0.12, 0.16, "#FFD166", opacity=0.5)
    c.highlight(paper)
    designs[2] = (paper, c)

    fox = [(-0.42, -0.7), (0.42, -0.7), (0.42, -0.55), (0.3, -0.5), (0.32, -0.1), (0.24, 0.22), (0.3, 0.62),
           (0.12, 0.42), (-0.12, 0.42), (-0.3, 0.62), (-0.24, 0.22), (-0.32, -0.1), (-0.3, -0.5), (-0.42, -0.55)]
    c = Canvas([fox, [(0.56, 0.2)]])
    c.line([(0.3, -0.3), (0.5, -0.1), (0.46, 0.15)], PALE_DARK, 10)
    c.line([(0.3, -0.3), (0.5, -0.1), (0.46, 0.15)], PALE, 5)
    c.poly(fox, PALE, PALE_DARK, round_by=0.05)
    c.poly([(-0.42, -0.7), (0.42, -0.7), (0.42, -0.55), (-0.42, -0.55)], STONE, STONE_DARK)
    c.line([(-0.14, 0.18), (-0.05, 0.14)], "#2B1B0E", 4)
    c.line([(0.14, 0.18), (0.05, 0.14)], "#2B1B0E", 4)
    c.poly([(-0.1, -0.02), (0.1, -0.02), (0.0, -0.12)], "#EF476F", "#8E1F3C", 3)
    c.highlight(fox)
    designs[3] = (fox, c)

    gourd = [(0.0, 0.7)] + [(0.2 * math.sin(math.radians(a)), 0.32 + 0.26 * math.cos(math.radians(a))) for a in range(30, 151, 30)] + \
            [(0.36 * math.sin(math.radians(a)), -0.28 + 0.4 * math.cos(math.radians(a))) for a in range(30, 331, 30)] + \
            [(0.2 * math.sin(math.radians(a)), 0.32 + 0.26 * math.cos(math.radians(a))) for a in range(210, 331, 30)]
    c = Canvas([gourd])
    c.poly(gourd, "#C98B5A", "#7A5030", round_by=0.1)
    c.poly([(-0.06, 0.7), (0.06, 0.7), (0.05, 0.6), (-0.05, 0.6)], "#7A5030", None)
    c.line([(-0.18, 0.1), (0.18, 0.1)], "#E63946", 6)
    c.highlight(gourd)
    designs[4] = (gourd, c)

    for design, (pts, art) in designs.items():
        name = "decoration_%d" % design
        write("Sprites/Gimmick/%s.svg" % name, art.svg())
        save_template("Decoration/" + name, gimmick(
            name, behaviour("MoveObjectController", DECORATION), [collider_poly(pts, 0.1, 0.5)],
            [sprite("Sprite", "Sprites/Gimmick/" + name, 5)], se=BOUNCE_HALF))

    # Design 5 is the moving block: the plain block's slab, but with the mover a stage
    # record's movement numbers drive (a plain block stands still whatever they say).
    pts = [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5)]
    save_template("Decoration/decoration_5", gimmick(
        "decoration_5", behaviour("MoveObjectController", DECORATION), [collider_poly(pts, 0.1, 0.4)],
        [sprite("Sprite", "Sprites/Stage/block", 5, size=(1, 1), sliced=True)], se=BOUNCE_HALF))


def make_limestones():
    strata = {1: [[(-0.4, 0.15), (0.38, 0.15)], [(-0.18, -0.25), (0.18, -0.25)]],
              2: [[(-0.42, -0.1), (0.42, -0.1)], [(-0.22, 0.4), (0.25, 0.4)]],
              3: [[(-0.85, 0.12), (0.9, 0.1)], [(-0.7, -0.12), (0.85, -0.14)]]}
    for design, pts in limestone_shapes().items():
        name = "limestone_%d" % design
        art = stone_art(pts, strata[design], fill=PALE, dark=PALE_DARK, line=PALE_LINE, band=False)
        write("Sprites/Gimmick/%s.svg" % name, art.svg())
        save_template("Limestones/" + name, gimmick(
            name, behaviour("MoveObjectController", LIMESTONE), [collider_poly(pts, 0.0, 0.6)],
            [sprite("Sprite", "Sprites/Gimmick/" + name, 5)], se=NO_BOUNCE))


def make_candle():
    # Children: 0 the wax body with the flame as its first child, 1 the glow; both lit-state
    # objects start hidden.
    body = sprite("Body", "Sprites/Gimmick/candle", 5)
    body["children"] = [sprite("Flame", "Sprites/Gimmick/candle_flame", 7, pos=(0, 0.48), active=False)]
    glow = sprite("Glow", "Sprites/Gimmick/candle_glow", 4, pos=(0, 0.48), active=False)
    obj = gimmick("Candle", behaviour("CandleController", CANDLE),
                  [{"type": "CircleCollider2D", "radius": 0.42, "isTrigger": True}], [body, glow], tag="Untagged",
                  extra=[{"type": "Animator", "controller": "Animations/Candle"}])
    save_template("Candle", obj)
    write_json("Animations/Candle.json", {
        "parameters": [],
        "clips": {"flicker": {"loop": True, "length": 0.9, "tracks": [
            {"path": "Body/Flame", "property": "scale", "keys": [
                {"time": 0, "value": [1, 1]}, {"time": 0.25, "value": [0.92, 1.1]}, {"time": 0.5, "value": [1.05, 0.95]},
                {"time": 0.7, "value": [0.96, 1.06]}, {"time": 0.9, "value": [1, 1]}]},
            {"path": "Glow", "property": "scale", "keys": [
                {"time": 0, "value": 1.0}, {"time": 0.45, "value": 1.12}, {"time": 0.9, "value": 1.0}]}]}},
        "states": [{"name": "Flicker", "clip": "flicker"}], "defaultState": "Flicker", "transitions": []})


def make_blue_fire():
    fire = {"name": "Bluefire", "tag": "Untagged", "components": [
        {"type": "Rigidbody2D", "bodyType": 1},
        {"type": "CircleCollider2D", "radius": 0.36, "offset": [0, -0.08], "isTrigger": True},
        {"type": "SpriteRenderer", "sprite": "Sprites/Gimmick/blue_fire", "sortingOrder": 6},
        behaviour("FireController", FIRE),
        {"type": "Animator", "controller": "Animations/Bluefire"}]}
    save_template("Bluefire", {"name": "Bluefire", "children": [fire]})
    # Scale only: the fire's colour belongs to its behaviour, which clears it at the start.
    write_json("Animations/Bluefire.json", {
        "parameters": [],
        "clips": {"flicker": {"loop": True, "length": 1.2, "tracks": [
            {"path": "", "property": "scale", "keys": [
                {"time": 0, "value": [1, 1]}, {"time": 0.3, "value": [0.94, 1.08]}, {"time": 0.6, "value": [1.04, 0.96]},
                {"time": 0.9, "value": [0.97, 1.05]}, {"time": 1.2, "value": [1, 1]}]}]}},
        "states": [{"name": "Flicker", "clip": "flicker"}], "defaultState": "Flicker", "transitions": []})


def make_flower():
    c = Canvas([[(-0.4, -0.05), (0.4, 1.05)]])
    c.line([(0.0, 0.0), (0.03, 0.35), (0.0, 0.62)], "#2E8B57", 7)
    c.poly([(0.02, 0.25), (0.25, 0.38), (0.32, 0.3), (0.05, 0.18)], "#3FB36B", "#1F6B40", 3)
    c.poly([(-0.01, 0.38), (-0.22, 0.5), (-0.28, 0.42), (-0.03, 0.3)], "#3FB36B", "#1F6B40", 3)
    write("Sprites/Gimmick/flower_stem.svg", c.svg())
    h = Canvas([[(-0.34, -0.34), (0.34, 0.34)]])
    for i in range(6):
        a = math.radians(i * 60 + 90)
        h.ellipse((0.19 * math.cos(a), 0.19 * math.sin(a)), 0.13, 0.13, "#FFF1E0", "#B89A78", 4)
    h.ellipse((0, 0), 0.12, 0.12, "#FFC53D", "#7A3E00", 4)
    h.ellipse((-0.2, 0.18), 0.06, 0.03, "#FFFFFF", opacity=0.5, rotate=-30)
    write("Sprites/Gimmick/flower_head.svg", h.svg())
    head = sprite("Head", "Sprites/Gimmick/flower_head", 6, pos=(0, 0.66))
    stem = sprite("Stem", "Sprites/Gimmick/flower_stem", 5, pos=(0, 0))
    stem["children"] = [head]
    write_json("Yokai/Flower.json", {
        "name": "Flower", "components": [
            {"type": "CircleCollider2D", "radius": 0.38, "offset": [0, 0.62], "isTrigger": True},
            {"type": "Animator", "controller": "Animations/Flower"},
            {"type": "FlowerController"}],
        "children": [stem]})
    write_json("Animations/Flower.json", {
        "parameters": [{"name": "Touched", "type": "bool", "default": False}],
        "clips": {
            "idle": {"loop": True, "length": 3.0, "tracks": [
                {"path": "Stem", "property": "rotation", "keys": [
                    {"time": 0, "value": -3}, {"time": 1.5, "value": 3}, {"time": 3.0, "value": -3}]}]},
            "touched": {"loop": False, "length": 1.2, "events": [{"time": 1.2, "method": "ChangeIdle"}], "tracks": [
                {"path": "Stem", "property": "rotation", "keys": [
                    {"time": 0, "value": 0}, {"time": 0.15, "value": -22}, {"time": 0.4, "value": 16}, {"time": 0.65, "value": -9},
                    {"time": 0.9, "value": 4}, {"time": 1.2, "value": -3}]},
                {"path": "Stem/Head", "property": "scale", "keys": [
                    {"time": 0, "value": 1}, {"time": 0.15, "value": 1.2}, {"time": 0.5, "value": 0.95}, {"time": 1.2, "value": 1}]}]}},
        "states": [{"name": "Idle", "clip": "idle"}, {"name": "Touched", "clip": "touched"}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "Idle", "to": "Touched", "conditions": [{"parameter": "Touched", "mode": "if"}]},
            {"from": "Touched", "to": "Idle", "conditions": [{"parameter": "Touched", "mode": "ifNot"}]}]})


CITIZENS = {1: ("#7B5CD6", "#3F2A85"), 2: ("#2EC4B6", "#17716A"), 3: ("#EF476F", "#8E1F3C")}


def citizen_art(fill, dark):
    """A little lantern-carrying spirit of the town: body and the face layers."""
    top = [(0.32 * math.cos(math.radians(a)), 0.12 + 0.38 * math.sin(math.radians(a))) for a in range(0, 181, 15)]
    hem = [(-0.32, -0.36), (-0.2, -0.44), (-0.1, -0.34), (0.0, -0.44), (0.1, -0.34), (0.2, -0.44), (0.32, -0.36)]
    body = top + hem
    c = Canvas([body, [(-0.36, 0.56), (0.36, -0.5)]])
    c.poly(body, fill, dark, round_by=0.06)
    c.highlight(body, 0.8)
    c.ellipse((0, 0.22), 0.26, 0.2, "#FFFFFF", opacity=0.12)
    return c.svg()


def face_art(kind):
    c = Canvas([[(-0.36, 0.56), (0.36, -0.5)]])
    if kind == "eyes":
        for x in (-0.11, 0.11):
            c.ellipse((x, 0.12), 0.075, 0.09, "#FFFFFF", "#2B1B0E", 3)
            c.ellipse((x + 0.015, 0.11), 0.035, 0.045, "#2B1B0E")
        c.line([(-0.06, -0.04), (0.0, -0.08), (0.06, -0.04)], "#2B1B0E", 3)
    elif kind == "happy":
        for x in (-0.11, 0.11):
            c.line([(x - 0.07, 0.1), (x, 0.17), (x + 0.07, 0.1)], "#2B1B0E", 4)
        c.poly([(-0.09, -0.02), (0.09, -0.02), (0.0, -0.12)], "#EF476F", "#2B1B0E", 3)
        c.ellipse((-0.2, 0.0), 0.05, 0.03, "#FF9F9F", opacity=0.7)
        c.ellipse((0.2, 0.0), 0.05, 0.03, "#FF9F9F", opacity=0.7)
    else:  # dazed
        for x in (-0.11, 0.11):
            c.line([(x - 0.06, 0.18), (x + 0.06, 0.06)], "#2B1B0E", 4)
            c.line([(x - 0.06, 0.06), (x + 0.06, 0.18)], "#2B1B0E", 4)
        c.ellipse((0, -0.07), 0.05, 0.06, "#2B1B0E")
    return c.svg()


def make_citizens():
    for kind in ("eyes", "happy", "dazed"):
        write("Sprites/Gimmick/citizen_face_%s.svg" % kind, face_art(kind))
    for n, (fill, dark) in CITIZENS.items():
        write("Sprites/Gimmick/citizen_%d.svg" % n, citizen_art(fill, dark))
        face = sprite("Face", "Sprites/Gimmick/citizen_face_eyes", 7)
        body = sprite("Body", "Sprites/Gimmick/citizen_%d" % n, 6)
        body["children"] = [face]
        write_json("Yokai/Citizens/Citizen_%d.json" % n, {
            "name": "Citizen_%d" % n, "components": [
                {"type": "Rigidbody2D", "gravityScale": 1, "bodyType": 1},
                {"type": "CapsuleCollider2D", "size": [0.6, 0.9], "friction": 0.5, "bounciness": 0.2},
                {"type": "Animator", "controller": "Animations/Citizen"},
                {"type": "CitizenController", "anim": ""}],
            "children": [body]})
    face = lambda t, k: {"time": t, "value": "Sprites/Gimmick/citizen_face_" + k}
    def clip(length, loop, pos=None, rot=None, scale=None, faces=("eyes",)):
        tracks = [{"path": "Body/Face", "property": "sprite", "keys": [face(0, faces[0])] +
                   ([face(length * 0.5, faces[1])] if len(faces) > 1 else [])}]
        if pos:
            tracks.append({"path": "Body", "property": "position", "keys": [{"time": t, "value": v} for t, v in pos]})
        if rot:
            tracks.append({"path": "Body", "property": "rotation", "keys": [{"time": t, "value": v} for t, v in rot]})
        if scale:
            tracks.append({"path": "Body", "property": "scale", "keys": [{"time": t, "value": v} for t, v in scale]})
        return {"loop": loop, "length": length, "tracks": tracks}
    clips = {
        "idle0": clip(1.6, True, scale=[(0, [1, 1]), (0.8, [1.04, 0.96]), (1.6, [1, 1])]),
        "idle1": clip(2.4, True, rot=[(0, -5), (1.2, 5), (2.4, -5)]),
        "idle2": clip(1.2, True, pos=[(0, [0, 0]), (0.3, [0, 0.12]), (0.6, [0, 0]), (1.2, [0, 0])],
                      scale=[(0, [1.06, 0.94]), (0.15, [0.95, 1.06]), (0.6, [1.06, 0.94]), (0.7, [1, 1]), (1.2, [1, 1])]),
        "happy0": clip(0.8, True, pos=[(0, [0, 0]), (0.4, [0, 0.35]), (0.8, [0, 0])], faces=("happy",),
                       scale=[(0, [1.1, 0.9]), (0.2, [0.95, 1.08]), (0.75, [1.1, 0.9]), (0.8, [1, 1])]),
        "happy1": clip(1.0, True, rot=[(0, 0), (0.25, 12), (0.5, 0), (0.75, -12), (1.0, 0)], faces=("happy",),
                       pos=[(0, [0, 0]), (0.5, [0, 0.1]), (1.0, [0, 0])]),
        "dead0": clip(1.0, False, rot=[(0, 0), (1.0, 720)], faces=("dazed",)),
        "dead1": clip(1.0, False, rot=[(0, 0), (1.0, -540)], faces=("dazed",), scale=[(0, [1, 1]), (1.0, [0.8, 0.8])]),
        "dead2": clip(1.0, False, scale=[(0, [1, 1]), (0.1, [1.3, 0.7]), (0.3, [0.8, 1.2]), (1.0, [1, 1])], faces=("dazed",)),
    }
    states = [{"name": k[0].upper() + k[1:], "clip": k} for k in clips]
    transitions = []
    for trig, prefix, count in (("default", "Idle", 3), ("happy", "Happy", 2), ("dead", "Dead", 3)):
        for i in range(count):
            transitions.append({"from": "any", "to": "%s%d" % (prefix, i), "canTransitionToSelf": True,
                                "conditions": [{"parameter": trig}, {"parameter": "num", "mode": "equals", "value": i}]})
    write_json("Animations/Citizen.json", {
        "parameters": [{"name": "num", "type": "int"}, {"name": "default", "type": "trigger"},
                       {"name": "happy", "type": "trigger"}, {"name": "dead", "type": "trigger"}],
        "clips": clips, "states": states, "defaultState": "Idle0", "transitions": transitions})


if __name__ == "__main__":
    make_walls()
    make_rocks()
    make_bound_walls()
    make_break_wall()
    make_block()
    make_decorations()
    make_limestones()
    make_candle()
    make_blue_fire()
    make_flower()
    make_citizens()
