#!/usr/bin/env python3
"""Writes the templates and animation controllers of the rotating devices and the enemies:
Yokai/Devices/{Windmill,Swing,Cannon}, Yokai/Enemys/{JumpEnemy,ChaseEnemy,InhaleEnemy},
Yokai/Medama and Animations/{JumpEnemy,ChaseEnemy,InhaleEnemy,Medama}.

Kept as a script so shapes and timings read as numbers in world units and seconds. Each
template's root is the holder the stage builder places, turns and scales; the behaviour sits
on its first child."""
import json, math, os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

def dump(path, obj):
    with open(os.path.join(ASSETS, path + ".json"), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")

def sprite(name, path, order, pos=(0, 0, 0), scale=None, active=True, color=None):
    c = {"type": "SpriteRenderer", "sprite": path, "sortingOrder": order}
    if color: c["color"] = color
    o = {"name": name, "position": list(pos), "components": [c]}
    if scale: o["scale"] = list(scale)
    if not active: o["active"] = False
    return o

def behaviour(type_name, kind=None, **fields):
    """A component; `kind` is its field called "type" (the gimmick kind or sound type)."""
    c = {"type": type_name, **fields}
    if kind is not None: c["fields"] = {"type": kind}
    return c

def rounded(p):
    return [round(p[0], 4), round(p[1], 4)]

def turned(p, deg):
    a = math.radians(deg)
    return (p[0] * math.cos(a) - p[1] * math.sin(a), p[0] * math.sin(a) + p[1] * math.cos(a))

# Sound types of GimmickSeController.
BOUNCE_ONE, WINDMILL_SE, CANNON_SE = 1, 3, 5
# Gimmick kinds of the stage record.
MEDAMA, JUMP_ENEMY, CHASE_ENEMY, INHALE_ENEMY = 2, 7, 8, 9

def windmill():
    # Four blades round a hub on a post; only the blades object spins.
    blade = [(-0.1, 0.12), (-0.24, 0.94), (-0.12, 1.07), (0.12, 1.07), (0.24, 0.94), (0.1, 0.12)]
    blades = [{"type": "PolygonCollider2D", "points": [rounded(turned(p, k * 90)) for p in blade],
               "bounciness": 0.2} for k in range(4)]
    return {"name": "Windmill", "children": [
        sprite("Post", "Sprites/Gimmick/windmill_post", 3),
        {"name": "Blades", "tag": "Gimmick", "components": [
            behaviour("WindmillController", rotateSpeed=2, rotateDirect=0),
            behaviour("GimmickSeController", WINDMILL_SE),
            {"type": "CircleCollider2D", "radius": 0.2},
            *blades,
            {"type": "SpriteRenderer", "sprite": "Sprites/Gimmick/windmill", "sortingOrder": 5}]}]}

def swing():
    # The board turns on its pin; the dial is the control handle and carries the angle label.
    return {"name": "Swing", "children": [
        {"name": "Board", "tag": "Gimmick", "components": [
            behaviour("SwingController", swingSpeed=20, rotateDirect=0, gimmickCtrl="Handle"),
            behaviour("GimmickSeController", BOUNCE_ONE),
            {"type": "BoxCollider2D", "size": [2.72, 0.36], "bounciness": 0.6, "friction": 0.2},
            {"type": "SpriteRenderer", "sprite": "Sprites/Gimmick/swing", "sortingOrder": 5}]},
        {"name": "Handle", "components": [
            {"type": "CircleCollider2D", "radius": 0.8, "isTrigger": True},
            {"type": "SpriteRenderer", "sprite": "Sprites/Gimmick/swing_dial", "sortingOrder": 4}],
         "children": [
            {"name": "Label", "position": [0, 1.05, 0], "components": [
                {"type": "TextMesh", "text": "0\uFF9F", "characterSize": 0.1, "fontSize": 48,
                 "color": "#FFD166", "anchor": 4, "bold": True, "sortingOrder": 16}]}]}]}

def cannon():
    # The barrel turns on its trunnion over a fixed carriage. The ball waits at the muzzle's
    # origin inside the bore, drawn behind the barrel; the bore walls leave it room.
    return {"name": "Cannon", "children": [
        sprite("Base", "Sprites/Gimmick/cannon_base", 19),
        {"name": "Barrel", "tag": "Gimmick", "components": [
            behaviour("CannonController", tilt=30, rotateDirect=0),
            behaviour("GimmickSeController", CANNON_SE),
            {"type": "CircleCollider2D", "radius": 0.36},
            {"type": "BoxCollider2D", "size": [1.9, 0.12], "offset": [1.25, 0.58]},
            {"type": "BoxCollider2D", "size": [1.9, 0.12], "offset": [1.25, -0.58]},
            {"type": "SpriteRenderer", "sprite": "Sprites/Gimmick/cannon", "sortingOrder": 18}],
         "children": [
            # Out of the pointer's way, so presses grab the barrel.
            {"name": "Muzzle", "layer": "IgnoreRaycast", "position": [1.45, 0, 0], "components": [
                {"type": "CircleCollider2D", "radius": 0.85, "isTrigger": True},
                {"type": "CannonCollider", "cc": "Barrel"}]}]}]}

def hurt(radius, offset=(0, 0)):
    """The harmful area: the sun entering it fails the stage."""
    return {"name": "Hurt", "tag": "Enemy", "components": [
        {"type": "CircleCollider2D", "radius": radius, "offset": list(offset), "isTrigger": True}]}

def jump_enemy():
    # The hurt area rides on the sprite, so it jumps with it.
    return {"name": "JumpEnemy", "children": [
        {"name": "Body", "components": [
            behaviour("JumpEnemyController", JUMP_ENEMY, anim="Body"),
            {"type": "Animator", "controller": "Animations/JumpEnemy"}],
         "children": [
            sprite("Shadow", "Sprites/Effects/soft", 4, (0, -0.55, 0), (1.4, 0.35, 1), color="#0B103088"),
            {"name": "Sprite", "components": [
                {"type": "SpriteRenderer", "sprite": "Sprites/Gimmick/enemy_teal", "sortingOrder": 6}],
             "children": [hurt(0.46, (0, -0.05))]},
            sprite("Mark", "Sprites/Gimmick/notice", 7, (0.5, 0.8, 0), active=False)]}]}

def chase_enemy():
    # A kinematic body: it flies by the velocity it sets and is not pushed around.
    return {"name": "ChaseEnemy", "children": [
        {"name": "Body", "tag": "Enemy", "components": [
            {"type": "Rigidbody2D", "bodyType": 1},
            {"type": "CircleCollider2D", "radius": 0.45, "isTrigger": True},
            behaviour("ChaseEnemyController", CHASE_ENEMY, anim="Body"),
            {"type": "Animator", "controller": "Animations/ChaseEnemy"}],
         "children": [
            sprite("WingL", "Sprites/Gimmick/wing", 5, (-0.3, 0.05, 0)),
            sprite("WingR", "Sprites/Gimmick/wing", 5, (0.3, 0.05, 0), (-1, 1, 1)),
            sprite("Sprite", "Sprites/Gimmick/enemy_pink", 6)]}]}

def inhale_enemy():
    # The reach is the behaviour's own trigger (out of the pointer's way); the hurt area is a
    # child so that only the reach starts the pull.
    return {"name": "InhaleEnemy", "children": [
        {"name": "Body", "layer": "IgnoreRaycast", "components": [
            {"type": "CircleCollider2D", "radius": 2.2, "isTrigger": True},
            behaviour("InhaleEnemyController", INHALE_ENEMY, anim="Body"),
            {"type": "Animator", "controller": "Animations/InhaleEnemy"}],
         "children": [
            sprite("Swirl", "Sprites/Gimmick/inhale_swirl", 3, scale=(1.4, 1.4, 1), active=False),
            {"name": "Sprite", "layer": "Default", "components": [
                {"type": "SpriteRenderer", "sprite": "Sprites/Gimmick/enemy_purple", "sortingOrder": 6}],
             "children": [hurt(0.46, (0, -0.05))]}]}]}

def medama():
    # The eye moves on a circle of radius 0.8 round (0, -0.5): the centre of the eye white.
    return {"name": "Medama", "children": [
        {"name": "Body", "tag": "Enemy", "components": [
            {"type": "CircleCollider2D", "radius": 1.3, "offset": [0, -0.3], "isTrigger": True},
            behaviour("medamaController", MEDAMA, eye="Body/Eye", anim="Body"),
            {"type": "Animator", "controller": "Animations/Medama"}],
         "children": [
            sprite("Sprite", "Sprites/Gimmick/medama_body", 5),
            sprite("Eye", "Sprites/Gimmick/medama_eye", 6, (0, -0.5, 0))]}]}

# ---------------------------------------------------------------- animations

def clip(length, tracks, loop=True):
    return {"length": length, "loop": loop, "tracks": tracks}

def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": [{"time": t, "value": v} for t, v in keys]}

def when(param, on=True):
    return {"parameter": param} if on else {"parameter": param, "mode": "ifNot"}

def jump_anim():
    still = [track("Sprite", "position", [(0, [0, 0])]), track("Shadow", "scale", [(0, [1.4, 0.35])])]
    return {
        "parameters": [{"name": "Notice", "type": "bool"}, {"name": "Jumping", "type": "bool"}],
        "clips": {
            "idle": clip(1.6, still + [
                track("Sprite", "scale", [(0, [1, 1]), (0.8, [1.05, 0.95]), (1.6, [1, 1])]),
                track("Mark", "active", [(0, False)])]),
            "alert": clip(0.8, still + [
                track("Sprite", "scale", [(0, [1, 1]), (0.4, [1.06, 0.94]), (0.8, [1, 1])]),
                track("Mark", "active", [(0, True)]),
                track("Mark", "scale", [(0, 1), (0.4, 1.15), (0.8, 1)])]),
            # The hop: crouch, spring up 1.6 units, land with a squash.
            "jump": clip(1.0, [
                track("Sprite", "position", [(0, [0, 0]), (0.12, [0, -0.06]), (0.45, [0, 1.6]), (0.85, [0, 0]), (1.0, [0, 0])]),
                track("Sprite", "scale", [(0, [1, 1]), (0.12, [1.2, 0.8]), (0.22, [0.88, 1.14]), (0.45, [0.95, 1.05]),
                                          (0.85, [0.95, 1.05]), (0.9, [1.2, 0.82]), (1.0, [1, 1])]),
                track("Shadow", "scale", [(0, [1.4, 0.35]), (0.45, [0.8, 0.2]), (0.85, [1.4, 0.35])]),
                track("Mark", "active", [(0, True)])])},
        "states": [{"name": "Idle", "clip": "idle"}, {"name": "Alert", "clip": "alert"}, {"name": "Jump", "clip": "jump"}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "any", "to": "Jump", "conditions": [when("Jumping")]},
            # A hop always lands before the enemy settles.
            {"from": "Jump", "to": "Alert", "exitTime": 1.0, "conditions": [when("Jumping", False), when("Notice")]},
            {"from": "Jump", "to": "Idle", "exitTime": 1.0, "conditions": [when("Jumping", False), when("Notice", False)]},
            {"from": "Idle", "to": "Alert", "conditions": [when("Notice")]},
            {"from": "Alert", "to": "Idle", "conditions": [when("Notice", False)]}]}

def flap(period, deg):
    return [track("WingL", "rotation", [(0, -deg), (period / 2, deg), (period, -deg)]),
            track("WingR", "rotation", [(0, deg), (period / 2, -deg), (period, deg)])]

def chase_anim():
    pink = track("Sprite", "sprite", [(0, "Sprites/Gimmick/enemy_pink")])
    return {
        "parameters": [{"name": "Noticed", "type": "bool"}, {"name": "Eat", "type": "bool"}],
        "clips": {
            "fly": clip(0.8, flap(0.8, 18) + [pink, track("Sprite", "scale", [(0, [1, 1])]),
                                              track("Sprite", "position", [(0, [0, 0]), (0.4, [0, 0.06]), (0.8, [0, 0])])]),
            "chase": clip(0.3, flap(0.3, 30) + [pink, track("Sprite", "scale", [(0, [1, 1])]),
                                                track("Sprite", "position", [(0, [0, 0])])]),
            "eat": clip(0.5, flap(0.6, 10) + [
                track("Sprite", "sprite", [(0, "Sprites/Gimmick/enemy_pink_eat"), (0.25, "Sprites/Gimmick/enemy_pink")]),
                track("Sprite", "scale", [(0, [1.1, 0.92]), (0.25, [1, 1]), (0.5, [1.1, 0.92])])])},
        "states": [{"name": "Fly", "clip": "fly"}, {"name": "Chase", "clip": "chase"}, {"name": "Eat", "clip": "eat"}],
        "defaultState": "Fly",
        "transitions": [
            {"from": "any", "to": "Eat", "conditions": [when("Eat")]},
            {"from": "any", "to": "Chase", "conditions": [when("Eat", False), when("Noticed")]},
            {"from": "any", "to": "Fly", "conditions": [when("Eat", False), when("Noticed", False)]}]}

def inhale_anim():
    return {
        "parameters": [{"name": "Notice", "type": "bool"}],
        "clips": {
            "idle": clip(1.6, [track("Swirl", "active", [(0, False)]),
                               track("Sprite", "sprite", [(0, "Sprites/Gimmick/enemy_purple")]),
                               track("Sprite", "scale", [(0, [1, 1]), (0.8, [1.04, 0.96]), (1.6, [1, 1])])]),
            # Sucking in: the swirl turns and closes in, the cheeks puff.
            "inhale": clip(0.8, [track("Swirl", "active", [(0, True)]),
                                 track("Swirl", "rotation", [(0, 0), (0.8, -180)]),
                                 track("Swirl", "scale", [(0, [1.5, 1.5]), (0.8, [1.1, 1.1])]),
                                 track("Sprite", "sprite", [(0, "Sprites/Gimmick/enemy_inhale")]),
                                 track("Sprite", "scale", [(0, [1.08, 0.94]), (0.4, [1.14, 0.9]), (0.8, [1.08, 0.94])])])},
        "states": [{"name": "Idle", "clip": "idle"}, {"name": "Inhale", "clip": "inhale"}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "Idle", "to": "Inhale", "conditions": [when("Notice")]},
            {"from": "Inhale", "to": "Idle", "conditions": [when("Notice", False)]}]}

def medama_anim():
    return {
        "parameters": [{"name": "Failed", "type": "bool"}],
        "clips": {
            "watch": clip(2.0, [track("Sprite", "scale", [(0, [1, 1]), (1.0, [1.03, 0.97]), (2.0, [1, 1])]),
                                track("Sprite", "rotation", [(0, 0)])]),
            # The sun is lost: the eyeball shakes with laughter.
            "laugh": clip(0.36, [track("Sprite", "scale", [(0, [1.06, 0.94]), (0.18, [0.97, 1.04]), (0.36, [1.06, 0.94])]),
                                 track("Sprite", "rotation", [(0, -5), (0.18, 5), (0.36, -5)])])},
        "states": [{"name": "Watch", "clip": "watch"}, {"name": "Laugh", "clip": "laugh"}],
        "defaultState": "Watch",
        "transitions": [
            {"from": "Watch", "to": "Laugh", "conditions": [when("Failed")]},
            {"from": "Laugh", "to": "Watch", "conditions": [when("Failed", False)]}]}

if __name__ == "__main__":
    for d in ("Yokai/Devices", "Yokai/Enemys", "Animations"):
        os.makedirs(os.path.join(ASSETS, d), exist_ok=True)
    for path, make in [("Yokai/Devices/Windmill", windmill), ("Yokai/Devices/Swing", swing),
                       ("Yokai/Devices/Cannon", cannon), ("Yokai/Enemys/JumpEnemy", jump_enemy),
                       ("Yokai/Enemys/ChaseEnemy", chase_enemy), ("Yokai/Enemys/InhaleEnemy", inhale_enemy),
                       ("Yokai/Medama", medama), ("Animations/JumpEnemy", jump_anim),
                       ("Animations/ChaseEnemy", chase_anim), ("Animations/InhaleEnemy", inhale_anim),
                       ("Animations/Medama", medama_anim)]:
        dump(path, make())
