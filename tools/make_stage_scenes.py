#!/usr/bin/env python3
"""Writes assets/Scenes/main.json, the stage scene (free drawing, night stage 1 layout), and
the snap-drawing practice scenes snapDraw*.json with rope anchors placed by hand, and the
device practice scenes DeviceTest*.json with devices and enemies placed in the scene.

Kept as a script so the layout reads as code: positions are in world units (see
assets/README.md, "Stage geometry"), UI in the 1080x1920 reference resolution."""
import json, os

def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}

def ui(name, comps, children=(), active=True):
    o = {"name": name, "layer": "UI", "components": comps}
    if children: o["children"] = list(children)
    if not active: o["active"] = False
    return o

def text(name, s, size, pos, box, color="#FFFFFF", anchor=(0.5, 0.5), align=4):
    return ui(name, [rect(anchor, anchor, pos, box),
                     {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}])

def image(name, sprite, pos, box, color="#FFFFFF", anchor=(0.5, 0.5), sliced=False, children=(), raycast=False):
    c = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}
    if sliced: c["imageType"] = 1
    return ui(name, [rect(anchor, anchor, pos, box), c], children)

def button(name, label, pos, box, target, method, sprite="Sprites/UI/button_main", label_color="#3A2600", anchor=(0.5, 0.5)):
    return ui(name, [rect(anchor, anchor, pos, box),
                     {"type": "Image", "sprite": sprite, "imageType": 1},
                     {"type": "Button", "pressedScale": 0.94, "onClick": [{"target": target, "method": method}]}],
              [ui("Label", [rect((0, 0), (1, 1)), {"type": "Text", "text": label, "fontSize": 64, "color": label_color}])])

def panel_card(name, pos, box, children, active=True, dim=True):
    # The dim and the card take presses, so a tap on a panel never reaches the stage below.
    kids = []
    if dim:
        kids.append(ui("Dim", [rect((0, 0), (1, 1)), {"type": "Image", "color": "#0B103066", "raycastTarget": True}]))
    kids.append(image("Card", "Sprites/UI/panel", pos, box, sliced=True, children=children, raycast=True))
    return ui(name, [rect((0, 0), (1, 1))], kids, active)

def sprite_obj(name, sprite, pos, order, scale=None, tiled_size=None, color=None):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}
    if tiled_size: c["drawMode"] = 1; c["size"] = list(tiled_size)
    if color: c["color"] = color
    o = {"name": name, "position": list(pos), "components": [c]}
    if scale: o["scale"] = list(scale)
    return o

def box_obj(name, tag, pos, size, sprite=None, order=0, trigger=False, tiled=None, bounciness=0.0):
    comps = [{"type": "BoxCollider2D", "size": list(size), "isTrigger": trigger, "friction": 0.4, "bounciness": bounciness}]
    if sprite:
        comps.append({"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order, "drawMode": 1,
                      "size": list(tiled or size)})
    return {"name": name, "tag": tag, "position": list(pos), "components": comps}

GOAL_Y = 5.2
objects = [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 8, "backgroundColor": "#0B1030"}]},
    {"template": "Prefabs/SeManager"},
    {"template": "Prefabs/BGMManager"},
    {"name": "Backdrop", "position": [0, 0, 5], "children": [
        sprite_obj("Sky", "Sprites/Backdrop/night", (0, 0, 0), -100)]},
    {"name": "Stage", "children": [
        box_obj("StartLedge", "Ground", (0, -6.55), (2.4, 0.9), "Sprites/Stage/block", 2),
        box_obj("WallLeft", "Gimmick", (-4.8, 0), (0.6, 22), "Sprites/Stage/wall", 3),
        box_obj("WallRight", "Gimmick", (4.8, 0), (0.6, 22), "Sprites/Stage/wall", 3),
        # On its own layer, which the "Default" layer ignores: scissors (a trigger on "Default")
        # fall out of the stage and are gone, while the sun and bombs (layer "Ball") fail it.
        dict(box_obj("FallGameOverArea", "FallGameOverArea", (0, -9.6), (12, 1.6), trigger=True), layer="StageEdge"),
    ]},
    {"name": "Goal", "position": [0, GOAL_Y, 0],
     "components": [{"type": "GoalController", "frontObj": "Goal/Front"},
                    {"type": "SpriteRenderer", "sprite": "Sprites/Goal/goal_back", "sortingOrder": 4}],
     "children": [
        {"name": "GoalTrigger", "tag": "Goal", "components": [{"type": "CircleCollider2D", "radius": 0.55, "isTrigger": True}]},
        sprite_obj("Front", "Sprites/Goal/goal_front", (0, 0, 0), 15)]},
    {"template": "Prefabs/Ball", "name": "Ball", "position": [0, -5.64, 0]},
    {"name": "GameMaster",
     "components": [
        {"type": "GameMaster", "mode": 3, "bombNum": 3,
         "startPanel": "Canvas/StartPanel", "clearPanel": "Canvas/ClearPanel", "failedPanel": "Canvas/FailedPanel",
         "TouchGuardPanel": "Canvas/TouchGuardPanel",
         "stageNoTxts": ["Canvas/HUD/StageLabel/Number", "Canvas/StartPanel/Card/StageNumber",
                         "Canvas/ClearPanel/Card/StageNumber", "Canvas/FailedPanel/Card/StageNumber"],
         "NextstageNoTxt": "Canvas/ClearPanel/Card/NextNumber",
         "candleCountText": "Canvas/HUD/Candles/Count"},
        {"type": "FreeDrawController", "ropePoint": "Prefabs/RopePoint"},
        {"type": "InventoryMaster"}]},
    {"name": "Canvas", "layer": "UI",
     "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5, "sortingOrder": 0},
                    rect((0, 0), (1, 1))],
     "children": [
        # The HUD boxes take presses, so no rope starts hidden under them.
        ui("HUD", [rect((0, 0), (1, 1))], [
            ui("StageLabel", [rect((0, 1), (0, 1), (40, -40), (360, 120), (0, 1))], [
                ui("Back", [rect((0, 0), (1, 1)), {"type": "Image", "color": "#1B2250CC", "cornerRadius": 36, "raycastTarget": True}]),
                text("Caption", "STAGE", 44, (-60, 0), (200, 100), "#FFD166"),
                text("Number", "1", 64, (95, 0), (140, 100))]),
            ui("Candles", [rect((0.5, 1), (0.5, 1), (-60, -40), (300, 120), (0.5, 1))], [
                ui("Back", [rect((0, 0), (1, 1)), {"type": "Image", "color": "#1B2250CC", "cornerRadius": 36, "raycastTarget": True}]),
                image("Icon", "Sprites/UI/icon_candle", (-85, 0), (90, 90)),
                text("Count", "0", 60, (45, 0), (160, 100))]),
            {"template": "UI/SoundButton", "name": "SoundButton"},
            {"template": "UI/VibrationButton", "name": "VibrationButton"}]),
        panel_card("StartPanel", (0, 60), (900, 560), [
            text("Title", "STAGE", 56, (-70, 170), (300, 90), "#FFD166"),
            text("StageNumber", "1", 96, (110, 170), (200, 120)),
            text("Hint", "Draw ropes under the sun\nand bounce it up into the dawn!", 44, (0, 40), (820, 140), "#E8D8B0"),
            button("StartButton", "START", (0, -150), (520, 170), "GameMaster", "GameStart")], dim=False),
        panel_card("ClearPanel", (0, 80), (900, 760), [
            image("Ribbon", "Sprites/UI/ribbon", (0, 330), (820, 220)),
            text("Title", "CLEAR!", 110, (0, 340), (760, 150), "#3A2600"),
            text("StageCaption", "STAGE", 52, (-70, 150), (300, 90), "#FFD166"),
            text("StageNumber", "1", 84, (110, 150), (200, 110)),
            image("Sun", "Sprites/Ball/sun_body", (0, -40), (220, 220)),
            text("Morning", "Good morning!", 56, (0, -210), (760, 90), "#FFF3D6"),
            text("NextCaption", "Next: STAGE", 44, (-40, -310), (420, 80), "#8D99AE"),
            text("NextNumber", "2", 44, (150, -310), (120, 80), "#8D99AE")], active=False),
        panel_card("FailedPanel", (0, 110), (900, 820), [
            text("Title", "OH NO!", 110, (0, 200), (760, 150), "#EF476F"),
            text("StageCaption", "STAGE", 52, (-70, 60), (300, 90), "#FFD166"),
            text("StageNumber", "1", 84, (110, 60), (200, 110)),
            text("Message", "The sun slipped back into the night.", 44, (0, -90), (820, 120), "#E8D8B0")], active=False),
        ui("TouchGuardPanel", [rect((0, 0), (1, 1)), {"type": "Image", "color": "#00000000", "raycastTarget": True}], active=False),
     ]},
]

def add_stage_builder(objs):
    """The stage builder on the stage controller's object and the "FieldObject" it builds into."""
    objs.insert(next(i for i, o in enumerate(objs) if o.get("name") == "Goal"), {"name": "FieldObject"})
    gm = next(o for o in objs if o.get("name") == "GameMaster")
    gm["components"].append(
        {"type": "GimmickCreator", "goal": "Goal", "dontMoveObj": "Yokai/Block", "ropePointObj": "Prefabs/ropePointObj"})

add_stage_builder(objects)

def analytics_objects():
    """The analytics bridge: stage results are logged on the GAManager of the scene."""
    return [{"name": "GAManager", "components": [{"type": "GAManager"}]}]

objects += analytics_objects()

def ads_objects():
    """The ad manager (kept across scenes), the rewarded-video go-between, and the retry offer
    on the failure panel: watch a video to try again, withdrawn after a 5 s count-down."""
    return [{"template": "Prefabs/AdManager"},
            {"name": "MovieReward", "components": [{"type": "MovieRewardController"}]}]

OFFER = "Canvas/FailedPanel/RetryOffer"

def add_retry_offer(objs):
    canvas = next(o for o in objs if o.get("name") == "Canvas")
    failed = next(c for c in canvas["children"] if c["name"] == "FailedPanel")
    offer = ui("RetryOffer", [rect((0.5, 0.5), (0.5, 0.5), (0, -490), (900, 420)),
                              {"type": "MovieRetryButton", "noThanksBtn": OFFER + "/NoThanks", "countDown": OFFER + "/Watch/Count/Label",
                               "buttons": []}], [
        ui("Watch", [rect((0.5, 0.5), (0.5, 0.5), (0, 70), (700, 180)),
                     {"type": "Image", "sprite": "Sprites/UI/button_main", "imageType": 1},
                     {"type": "Button", "pressedScale": 0.94, "onClick": [{"target": OFFER, "method": "PlayMovie"}]}], [
            image("Icon", "Sprites/UI/icon_play", (-250, 0), (110, 110)),
            ui("Label", [rect((0, 0), (1, 1), (0, 0), (-310, 0)),
                         {"type": "Text", "text": "Watch a video\nto try again", "fontSize": 46, "color": "#3A2600"}]),
            ui("Count", [rect((1, 0.5), (1, 0.5), (-90, 0), (124, 124)),
                         {"type": "Image", "color": "#1B2250", "cornerRadius": 62, "raycastTarget": False}],
               [ui("Label", [rect((0, 0), (1, 1)), {"type": "Text", "text": "5", "fontSize": 64, "color": "#FFD166"}])])]),
        ui("NoThanks", [rect((0.5, 0.5), (0.5, 0.5), (0, -95), (420, 90)),
                        {"type": "Image", "color": "#00000000"},
                        {"type": "Button", "pressedScale": 0.94, "onClick": [{"target": OFFER, "method": "NoThanks"}]}],
           [ui("Label", [rect((0, 0), (1, 1)), {"type": "Text", "text": "No thanks", "fontSize": 48, "color": "#8D99AE"}])])])
    failed["children"].append(offer)

objects += ads_objects()
add_retry_offer(objects)

def named(objs, name):
    return next(o for o in objs if o.get("name") == name)

def child(obj, path):
    """The descendant at a slash-separated path of child names."""
    for name in path.split("/"):
        obj = next(c for c in obj["children"] if c.get("name") == name)
    return obj

def follow_camera_and_backdrop(objs):
    """The camera climbs with the sun; the backdrop (the night over the morning of the stage's
    world, its moon drawn in) follows with a slight parallax and fades to morning on a clear.
    The pictures are set from the stage number when the stage starts; a touch larger than the
    screen so the parallax never shows an edge."""
    named(objs, "Main Camera")["components"].append({"type": "CameraController"})
    # Blasts nudge the drawn view only (`CameraNudge`), never the follow state above.
    named(objs, "Main Camera")["components"].append({"type": "CameraNudge"})
    night = sprite_obj("Night", "Yokai/bg/Bg_01_night", (0, 0, 0), -100, scale=(1.03, 1.03, 1))
    night["components"].append({"type": "BackgroundController", "nightBg": "Backdrop/Night",
                                "moon": "Backdrop/Night/Moon", "morningBg": "Backdrop/Morning"})
    night["children"] = [{"name": "Moon"}]
    backdrop = {"name": "Backdrop", "position": [0, 0, 5], "children": [
        sprite_obj("Morning", "Yokai/bg/Bg_01_morning", (0, 0, 0), -101, scale=(1.03, 1.03, 1)), night]}
    i = next(i for i, o in enumerate(objs) if o.get("name") == "Backdrop")
    objs[i] = backdrop
    # Side walls reach well above one screen: stages may stand taller than the view.
    stage = named(objs, "Stage")
    for w in ("WallLeft", "WallRight"):
        wall = child(stage, w)
        wall["position"][1] = 29
        wall["components"][0]["size"][1] = 80
        wall["components"][1]["size"][1] = 80
        # Night stone like the stage's own walls: gone with the night on a clear.
        wall["components"].append({"type": "MorningFade"})

def hud_bombs_and_daybar(objs):
    """The bomb-count row (filled at start-up with the bombs the stage's throwers throw, hidden
    on stages without them) and the day bar up the
    left edge: the sun's height on its way to the goal, the sun on the bar as its handle."""
    hud = child(named(objs, "Canvas"), "HUD")
    hud["children"].append(ui("Bombs", [rect((0, 1), (0, 1), (370, -170), (420, 100), (0, 1)),
                                        {"type": "LifeController", "bombObj": "UI/BombIcon", "spacing": [104, 0]}]))
    bar = "Canvas/HUD/DayBar"
    hud["children"].append(ui("DayBar", [
        rect((0, 0.5), (0, 0.5), (34, 60), (40, 760), (0, 0.5)),
        {"type": "Slider", "value": 0, "direction": 2, "interactable": False, "fillRect": bar + "/Fill", "handleRect": bar + "/Handle"},
        {"type": "Daybar", "daybar": bar, "goal": "Goal"}], [
        ui("Back", [rect((0, 0), (1, 1)), {"type": "Image", "sprite": "Sprites/UI/bar_back", "imageType": 1, "raycastTarget": False}]),
        ui("Fill", [rect((0, 0), (1, 0)), {"type": "Image", "sprite": "Sprites/UI/bar_fill", "imageType": 1, "raycastTarget": False}]),
        ui("Handle", [rect((0, 0), (1, 0), (0, 0), (40, 80)),
                      {"type": "Image", "sprite": "Sprites/UI/bar_sun", "preserveAspect": True, "raycastTarget": False}])]))

def tutorial(objs):
    """Stage 1's three hint cards, cycled while the stage waits to start: draw a rope under
    the sun (a hand runs the stroke and the rope grows behind it), the sun bounces off it,
    bounce it into the gate. Clear of the sun on its ledge, the start card and the goal."""
    def card(name, sprite, pos, caption, extra=()):
        return ui(name, [rect((0.5, 0.5), (0.5, 0.5), pos, (300, 370)), {"type": "CanvasGroup", "blocksRaycasts": False}], [
            image("Picture", "Sprites/Tutorial/" + sprite, (0, 35), (300, 300), children=extra),
            text("Caption", caption, 38, (0, -150), (320, 90), "#FFF3D6")], active=False)
    draw = card("Hint1", "hint_draw", (-360, -540), "Draw a rope\nunder the sun", [
        ui("Rope", [rect((0.5, 0.5), (0.5, 0.5), (-97, -70), (194, 14), (0, 0.5)),
                    {"type": "Image", "color": "#E8D8B0", "cornerRadius": 7, "raycastTarget": False}]),
        ui("Hand", [rect((0.5, 0.5), (0.5, 0.5), (-100, -70), (92, 92), (0.46875, 0.90625)),
                    {"type": "Image", "sprite": "Sprites/UI/hand", "raycastTarget": False}])])
    draw["components"].append({"type": "Animator", "controller": "Animations/TutorialDraw"})
    bounce = card("Hint2", "hint_bounce", (360, -540), "It bounces\nthe sun up")
    goal = card("Hint3", "hint_goal", (360, 560), "Up into\nthe dawn!")
    for hint in (bounce, goal):
        hint["components"].append({"type": "Animator", "controller": "Animations/TutorialBob"})
    root = "Canvas/Tutorial/"
    canvas = named(objs, "Canvas")
    canvas["children"].insert(len(canvas["children"]) - 1, ui("Tutorial", [
        rect((0, 0), (1, 1)),
        {"type": "TutorialController", "tutorialObjs": [root + "Hint1", root + "Hint2", root + "Hint3"]}],
        [draw, bounce, goal]))

def icon_button(name, label, icon, pos, box, target, method, sprite="Sprites/UI/button_main", label_color="#3A2600", extra=()):
    """A wide button with an icon at its left and a label."""
    return ui(name, [rect((0.5, 0.5), (0.5, 0.5), pos, box),
                     {"type": "Image", "sprite": sprite, "imageType": 1},
                     {"type": "Button", "pressedScale": 0.94, "onClick": [{"target": target, "method": method}] if target else [{"method": method}]}]
              + list(extra),
              [image("Icon", icon, (-box[0] / 2 + 80, 0), (88, 88)),
               ui("Label", [rect((0, 0), (1, 1), (50, 0), (-100, 0)), {"type": "Text", "text": label, "fontSize": 60, "color": label_color}])])

def pause_and_restart(objs):
    """Pause and restart: the pause button at the right of the HUD row, the pause panel
    (resume, restart at the checkpoint or the stage, start over), the restart button of the
    failure card, `Reload` on the "GameMaster" object and `TimeManager` on the canvas."""
    gm = named(objs, "GameMaster")
    gm["components"].append({"type": "Reload", "ballTemplate": "Prefabs/Ball", "pausepanel": "Canvas/PausePanel"})
    canvas = named(objs, "Canvas")
    canvas["components"].append({"type": "TimeManager", "gm": "GameMaster", "pausePanel": "Canvas/PausePanel"})
    hud = child(canvas, "HUD")
    # One row: stage, candles, vibration, sound, pause; every button a 130-unit circle.
    label = child(hud, "StageLabel")
    label["components"][0] = rect((0, 1), (0, 1), (30, -40), (310, 120), (0, 1))
    candles = child(hud, "Candles")
    candles["components"][0] = rect((0, 1), (0, 1), (360, -40), (250, 120), (0, 1))
    child(candles, "Icon")["components"][0] = rect((0.5, 0.5), (0.5, 0.5), (-75, 0), (90, 90))
    child(candles, "Count")["components"][0] = rect((0.5, 0.5), (0.5, 0.5), (40, 0), (160, 100))
    for name, x in (("VibrationButton", -320), ("SoundButton", -175)):
        child(hud, name)["overrides"] = {"RectTransform": {"anchoredPosition": [x, -35], "sizeDelta": [130, 130]}}
    hud["children"].append(ui("PauseButton", [rect((1, 1), (1, 1), (-30, -35), (130, 130), (1, 1)),
                                              {"type": "Image", "sprite": "UI/Icons/pause", "preserveAspect": True},
                                              {"type": "Button", "pressedScale": 0.92, "onClick": [{"target": "Canvas", "method": "Pause"}]}]))
    pause = panel_card("PausePanel", (0, 40), (900, 940), [
        text("Title", "PAUSED", 100, (0, 350), (760, 140), "#FFD166"),
        icon_button("ResumeButton", "RESUME", "Sprites/UI/icon_play", (0, 190), (620, 170), "Canvas", "SetNormalTimescale"),
        icon_button("RestartButton", "RETRY", "Sprites/UI/icon_checkpoint", (0, 20), (620, 150), "GameMaster", "ReLoad",
                    sprite="Sprites/UI/button_secondary"),
        icon_button("StartOverButton", "START OVER", "Sprites/UI/icon_retry", (0, -150), (620, 150), None, "Click",
                    sprite="Sprites/UI/button_secondary", extra=[{"type": "RetryButton"}])], active=False)
    guard = next(i for i, c in enumerate(canvas["children"]) if c["name"] == "TouchGuardPanel")
    canvas["children"].insert(guard, pause)

def stage_moments(objs):
    """The end of a stage as a moment: `StageMoments` (stars at the goal, the sun's spin, the
    HUD stepping aside, a fallen sun peeking back), and every card easing in with a small
    overshoot. The failure card's message wraps where it reads well."""
    gm = named(objs, "GameMaster")
    gm["components"].append({"type": "StageMoments", "clearBurst": "Effects/ClearBurst", "hud": "Canvas/HUD"})
    canvas = named(objs, "Canvas")
    child(canvas, "HUD")["components"].append({"type": "CanvasGroup"})
    for panel in ("StartPanel", "ClearPanel", "FailedPanel", "PausePanel"):
        card = child(canvas, panel + "/Card")
        card["components"] += [{"type": "CanvasGroup"}, {"type": "PopIn"}]
    offer = child(canvas, "FailedPanel/RetryOffer")
    offer["components"] += [{"type": "CanvasGroup"}, {"type": "PopIn", "delay": 0.12}]
    message = child(canvas, "FailedPanel/Card/Message")
    message["components"][1]["text"] = "The sun slipped back\ninto the night."
    # The clear card's sun wears the played skin's face, and the morning shows through warm.
    sun = child(canvas, "ClearPanel/Card/Sun")
    sun["components"].append({"type": "SkinFace"})
    def eye(name, kids=()):
        return ui(name, [rect((0, 0), (1, 1)), {"type": "Image", "raycastTarget": False}], kids)
    sun["children"] = sun.get("children", []) + [eye("eye1"), eye("eye2", [eye("eye3")])]
    child(canvas, "ClearPanel/Dim")["components"][1]["color"] = "#FFB70326"

def failure_cause(objs):
    """The failure card tells why the run was lost: `FailureCard` writes the cause's line
    into "Message" and its picture ("Sprites/Fail/*") into "Cause", at the message's left."""
    card = child(named(objs, "Canvas"), "FailedPanel/Card")
    message = child(card, "Message")
    y = message["components"][0]["anchoredPosition"][1]
    message["components"][0]["anchoredPosition"] = [95, y]
    message["components"][0]["sizeDelta"] = [600, 130]
    i = card["children"].index(message)
    card["children"].insert(i, ui("Cause", [rect((0.5, 0.5), (0.5, 0.5), (-285, y), (170, 170)),
                                            {"type": "Image", "sprite": "Sprites/Fail/fail_fell", "preserveAspect": True,
                                             "raycastTarget": False}]))
    card["components"].append({"type": "FailureCard", "message": "Canvas/FailedPanel/Card/Message",
                               "picture": "Canvas/FailedPanel/Card/Cause"})

follow_camera_and_backdrop(objects)
hud_bombs_and_daybar(objects)
tutorial(objects)
pause_and_restart(objects)
stage_moments(objects)

def compact_start_card(objs, y=30):
    """The start card keeps the stage in view: two pills along the bottom edge, the stage
    number with its kind (filled by `StartCard`) at the left and START at the right, clear
    of the start ledge and the sun between them, so the goal, the sun and the gimmicks show
    before the run. The card itself takes no presses, so gimmicks can still be dragged
    between the pills; it grows up from the bottom edge."""
    card = child(named(objs, "Canvas"), "StartPanel/Card")
    card["components"][0] = rect((0.5, 0), (0.5, 0), (0, y), (1040, 170), (0.5, 0))
    card["components"][1] = {"type": "Image", "color": "#00000000", "raycastTarget": False}
    start = child(card, "StartButton")
    start["components"][0] = rect((0.5, 0.5), (0.5, 0.5), (340, 0), (360, 170))
    start["children"][0]["components"][1]["fontSize"] = 72
    hint = text("Hint", "Night stage", 34, (-318, -40), (264, 60), "#E8D8B0", align=3)
    card["children"] = [
        image("Info", "Sprites/UI/panel", (-340, 0), (360, 170), sliced=True, raycast=True),
        text("Title", "STAGE", 44, (-415, 35), (170, 70), "#FFD166"),
        text("StageNumber", "1", 76, (-265, 35), (130, 90)),
        ui("TypeIcon", [rect((0.5, 0.5), (0.5, 0.5), (-478, -40), (52, 52)),
                        {"type": "Image", "sprite": "Sprites/Backdrop/moon", "preserveAspect": True, "raycastTarget": False}]),
        hint, start]
    card["components"].append({"type": "StartCard", "typeText": "Canvas/StartPanel/Card/Hint",
                               "typeIcon": "Canvas/StartPanel/Card/TypeIcon"})

def start_card_hint(objs, hint):
    """A practice scene says what to do where a stage says its kind."""
    card = child(named(objs, "Canvas"), "StartPanel/Card")
    card["components"] = [c for c in card["components"] if c["type"] != "StartCard"]
    child(card, "Hint")["components"][1]["text"] = hint
    child(card, "TypeIcon")["active"] = False
    child(card, "Hint")["components"][0]["anchoredPosition"][0] = -340
    child(card, "Hint")["components"][0]["sizeDelta"][0] = 344
    child(card, "Hint")["components"][1]["fontSize"] = 30
    child(card, "Hint")["components"][1]["alignment"] = 4

def clear_caption_backs(objs):
    """The round controls under the clear card stand on the bright morning: their captions
    sit on small night-blue pills so they read on any sky."""
    clear = child(named(objs, "Canvas"), "ClearPanel")
    for name in ("Retry", "Map", "Skins"):
        control = child(clear, name)
        i = next(i for i, c in enumerate(control["children"]) if c["name"] == "Caption")
        caption = control["children"][i]
        caption["components"][1]["color"] = "#FFF3D6"
        control["children"].insert(i, ui("CaptionBack", [
            rect((0.5, 0.5), (0.5, 0.5), (0, -110), (190, 58)),
            {"type": "Image", "color": "#1B2250E6", "cornerRadius": 29, "raycastTarget": False}]))
    # The next stage's line on the card itself reads a step brighter than the secondary grey.
    for name in ("NextCaption", "NextNumber"):
        child(clear, "Card/" + name)["components"][1]["color"] = "#C5CCDA"

compact_start_card(objects)

def tall_stage():
    """A stage three screens tall for trying the thrower and the camera: no standing sun, the
    villain throws it in from the pipe at the start, and the goal waits 14 units up."""
    objs = json.loads(json.dumps(objects))
    objs.remove(named(objs, "Ball"))
    named(objs, "Goal")["position"] = [0, 19.5, 0]
    objs.append({"template": "Yokai/Thrower", "name": "Thrower", "position": [-2.6, 5.3, 0],
                 "overrides": {"StartPipeController": {"villanItem": 5, "bomNum": 1, "initVelo": [1.6, -0.5]}}})
    return objs

def shell_objects():
    """The shell's side of the stage screen: the back key and camera fit, and button sounds.
    During a run the back key pauses first (`BackKeyPause`); pressed again it leaves."""
    return [{"name": "Shell", "components": [{"type": "MainController"}, {"type": "BtnController"},
                                             {"type": "BackKeyPause", "timeManager": "Canvas"}]}]

def shell_control(name, behaviour, method, pos, size, sprite, kids, extra=None):
    """A control that carries the behaviour it calls (several share a method name, "Load");
    every press also plays the button sound."""
    comp = {"type": behaviour}
    comp.update(extra or {})
    return ui(name, [rect((0.5, 0.5), (0.5, 0.5), pos, size),
                     {"type": "Image", "sprite": sprite, "imageType": 1},
                     {"type": "Button", "pressedScale": 0.92,
                      "onClick": [{"target": "Shell", "method": "click"}, {"method": method}]}, comp], kids)

def round_controls(y):
    """Retry, map and skins, side by side at height y."""
    def round_one(name, x, icon, caption, behaviour, method, extra=None):
        return shell_control(name, behaviour, method, (x, y), (150, 150), "Sprites/UI/button_round", [
            image("Icon", icon, (0, 4), (92, 92)),
            text("Caption", caption, 38, (0, -110), (240, 60), "#E8D8B0")], extra)
    return [round_one("Retry", -230, "Sprites/UI/icon_retry", "RETRY", "RetryButton", "Click"),
            round_one("Map", 0, "Sprites/UI/icon_map", "MAP", "LoadScene", "Load", {"sceneName": "StageSelect"}),
            round_one("Skins", 230, "Sprites/UI/icon_skin", "SKINS", "LoadSkin", "Load")]

def add_panel_controls(objs):
    """Clear panel: the next stage as the main button under the card, then retry, map and
    skins. Failure panel: retry, map and skins inside its card (the video offer is below)."""
    canvas = next(o for o in objs if o.get("name") == "Canvas")
    panels = {c["name"]: c for c in canvas["children"]}
    nxt = shell_control("NextButton", "Nextload", "Load", (0, -420), (620, 170), "Sprites/UI/button_main", [
        ui("Label", [rect((0, 0), (1, 1), (-40, 0), (-80, 0)),
                     {"type": "Text", "text": "NEXT", "fontSize": 72, "color": "#3A2600"}]),
        image("Icon", "Sprites/UI/icon_next", (210, 0), (100, 100))])
    panels["ClearPanel"]["children"] += [nxt] + round_controls(-620)
    card = next(c for c in panels["FailedPanel"]["children"] if c["name"] == "Card")
    card["children"] += round_controls(-215)

objects += shell_objects()
add_panel_controls(objects)
clear_caption_backs(objects)

def clear_card_candles(objs):
    """The candles lit on the way, beside the clear card's sun: a pill with a candle and "+N"
    (`ClearCandles`); a stage cleared without lighting one shows no pill."""
    card = child(named(objs, "Canvas"), "ClearPanel/Card")
    card["children"].append(ui("Candles", [
        rect((0.5, 0.5), (0.5, 0.5), (265, -40), (230, 110)),
        {"type": "Image", "color": "#0B1030B3", "cornerRadius": 55, "raycastTarget": False},
        {"type": "ClearCandles", "countText": "Canvas/ClearPanel/Card/Candles/Count"}], [
        image("Icon", "Sprites/UI/icon_candle", (-60, 0), (84, 84)),
        text("Count", "+0", 60, (40, 0), (130, 90), "#FFD166")]))

clear_card_candles(objects)

def link_retry_offer(objs):
    """While the video offer stands, the failure card's ordinary buttons wait hidden."""
    failed = child(named(objs, "Canvas"), "FailedPanel")
    offer = child(failed, "RetryOffer")
    offer["components"][1]["buttons"] = ["Canvas/FailedPanel/Card/" + b for b in ("Retry", "Map", "Skins")]

link_retry_offer(objects)

def failure_card(objs):
    """The failure card holds its title, the stage, the message and the round controls, the
    captions inside it; its retry restarts at the last checkpoint reached (or reloads the
    stage after an interstitial chance), as `Reload.ReLoad` does."""
    card = child(named(objs, "Canvas"), "FailedPanel/Card")
    card["components"][0] = rect((0.5, 0.5), (0.5, 0.5), (0, 70), (900, 800))
    # While the video offer stands the round controls wait hidden: the offer takes their band.
    child(named(objs, "Canvas"), "FailedPanel/RetryOffer")["components"][0]["anchoredPosition"] = [0, -185]
    for name, y, box in (("Title", 270, (760, 150)), ("StageCaption", 140, (300, 90)), ("StageNumber", 140, (200, 110)),
                         ("Message", 20, (820, 130))):
        c = child(card, name)
        c["components"][0]["anchoredPosition"][1] = y
        c["components"][0]["sizeDelta"] = list(box)
    for name in ("Retry", "Map", "Skins"):
        child(card, name)["components"][0]["anchoredPosition"][1] = -165
    retry = child(card, "Retry")
    retry["components"] = [c for c in retry["components"] if c["type"] != "RetryButton"]
    button = next(c for c in retry["components"] if c["type"] == "Button")
    button["onClick"] = [{"target": "Shell", "method": "click"}, {"target": "GameMaster", "method": "ReLoad"}]

failure_card(objects)
failure_cause(objects)

def stuck_retry(objs):
    """A sun at rest for 3 s in a run (after a rope was placed) brings up a retry control under
    the pause button, pulsing (`StuckHint` on the HUD): the failure card's retry, the last
    checkpoint reached or the stage again."""
    hud = child(named(objs, "Canvas"), "HUD")
    control = ui("StuckRetry", [rect((1, 1), (1, 1), (-95, -250), (130, 130)),
                                {"type": "Image", "sprite": "Sprites/UI/button_round", "imageType": 1},
                                {"type": "Button", "pressedScale": 0.92,
                                 "onClick": [{"target": "Shell", "method": "click"}, {"target": "GameMaster", "method": "ReLoad"}]}], [
        image("Icon", "Sprites/UI/icon_retry", (0, 4), (84, 84)),
        ui("CaptionBack", [rect((0.5, 0.5), (0.5, 0.5), (0, -92), (170, 54)),
                           {"type": "Image", "color": "#1B2250E6", "cornerRadius": 27, "raycastTarget": False}]),
        text("Caption", "RETRY", 34, (0, -92), (200, 54), "#FFF3D6")], active=False)
    hud["children"].append(control)
    hud["components"].append({"type": "StuckHint", "control": "Canvas/HUD/StuckRetry"})

stuck_retry(objects)

def pause_map(objs):
    """The map from the pause panel: the game runs again (time scale 1) as the map opens."""
    card = child(named(objs, "Canvas"), "PausePanel/Card")
    card["children"].append(icon_button("MapButton", "MAP", "Sprites/UI/icon_map", (0, -320), (620, 150), "Canvas",
                                        "SetNormalTimescale", sprite="Sprites/UI/button_secondary",
                                        extra=[{"type": "LoadScene", "sceneName": "StageSelect"}]))
    button = next(c for c in card["children"][-1]["components"] if c["type"] == "Button")
    button["onClick"] = [{"target": "Shell", "method": "click"}] + button["onClick"] + [{"method": "Load"}]

pause_map(objects)

def snap_variant(mode):
    """The stage with rope anchors for the snap modes. The stage controller removes every
    anchor present when it starts, so these wait under an inactive holder that a one-shot
    animation switches on 0.1 s after start-up."""
    objs = json.loads(json.dumps(objects))
    gm = next(o for o in objs if o.get("name") == "GameMaster")
    gm["components"][0]["mode"] = mode
    gm["components"] = [c for c in gm["components"] if c["type"] != "FreeDrawController"]
    start_card_hint(objs, "Anchor to anchor!")
    anchors = []
    for i, (x, y) in enumerate([(-3, -5.2), (3, -5.2), (-3, -2.4), (3, -2.4), (-3, 0.2), (3, 0.2), (-3, 2.8), (3, 2.8)]):
        anchors.append({"template": "Prefabs/ropePointObj", "name": "Anchor%d" % i, "position": [x, y, 0],
                        "overrides": {"RopeController": {"isStartPoint": x < 0}}})
    objs.append({"name": "SnapAnchors", "components": [{"type": "Animator", "controller": "Animations/RevealAnchors"}],
                 "children": [{"name": "Anchors", "active": False, "children": anchors}]})
    return objs

def place(template, name, pos, rot=0, overrides=None, scale=None):
    o = {"template": template, "name": name, "position": [pos[0], pos[1], 0], "rotation": [0, 0, rot]}
    if scale: o["scale"] = [scale, scale, 1]
    if overrides: o["overrides"] = overrides
    return o

def device_variant(hint, extra):
    """The stage with devices and enemies placed directly in the scene, its start button
    bound to the stage controller's Initialize: the devices take their working values there,
    and the run begins 1.2 s later."""
    objs = json.loads(json.dumps(objects))
    canvas = next(o for o in objs if o.get("name") == "Canvas")
    start = next(c for c in canvas["children"] if c["name"] == "StartPanel")
    card = next(c for c in start["children"] if c["name"] == "Card")
    button = next(c for c in card["children"] if c["name"] == "StartButton")
    next(c for c in button["components"] if c["type"] == "Button")["onClick"] = [
        {"target": "GameMaster", "method": "Initialize"}]
    start_card_hint(objs, hint)
    return objs + extra

def device_scenes():
    return [
        # The sun's first hop reaches the muzzle of a cannon tilted down over the ledge; the
        # cannon sweeps up for a second and shoots it out up and to the right.
        ("DeviceTestCannon", device_variant("Ride the cannon!", [
            place("Yokai/Devices/Cannon", "Cannon", (-1.256, -3.575), 0,
                  {"Barrel:CannonController": {"tilt": 30, "rotateDirect": 0}})])),
        # A swing over the ledge: turn it by dragging before the start, bounce the sun off it.
        ("DeviceTestSwing", device_variant("Set the swing first", [
            place("Yokai/Devices/Swing", "Swing", (0, -3.2), 0,
                  {"Board:SwingController": {"swingSpeed": 15, "rotateDirect": 1}}),
            place("Yokai/Devices/Windmill", "Windmill", (-2.6, 1.6), 0,
                  {"Blades:WindmillController": {"rotateSpeed": 1.5, "rotateDirect": 0}})])),
        # A chasing enemy waits just out of reach; once the sun hops it flies at it. The
        # eyeball enemy watches from above and laughs when the stage fails.
        ("DeviceTestEnemy", device_variant("Mind the spirits!", [
            place("Yokai/Enemys/ChaseEnemy", "ChaseEnemy", (3.5, -1.5)),
            place("Yokai/Medama", "Medama", (0, 1.4), scale=0.6)])),
    ]

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Scenes")
os.makedirs(root, exist_ok=True)
def make_stage_variant():
    """The stage maker: the stage scene with the maker's tools. Before a trial every gimmick
    can be dragged; TRY runs it, RESET puts the layout back for another trial, SAVE keeps the
    layout as the player's own record of the stage, MAP goes back to the make-stage map."""
    objs = json.loads(json.dumps(objects))
    gm = named(objs, "GameMaster")
    gm["components"][0]["makeStage"] = True
    gm["components"] += [{"type": "CreateScriptable"}, {"type": "MakeStageRetry", "startBtn": "Canvas/StartPanel/Card/StartButton"},
                         {"type": "MakeStageTrial", "ballTemplate": "Prefabs/Ball"},
                         {"type": "ProofRecorder", "stateLabel": "Canvas/MakerTools/Save/State",
                          "saveButton": "Canvas/MakerTools/Save"}]
    canvas = named(objs, "Canvas")
    start = child(canvas, "StartPanel")
    card = child(start, "Card")
    start_card_hint(objs, "Drag, then TRY")
    # Above the maker's tool strip along the bottom edge.
    card["components"][0]["anchoredPosition"][1] = 170
    child(card, "StartButton")["children"][0]["components"][1]["text"] = "TRY"
    def tool(name, label, x, target, method, sprite="Sprites/UI/button_secondary", color="#1B2250"):
        return ui(name, [rect((0.5, 0), (0.5, 0), (x, 14), (260, 122), (0.5, 0)),
                         {"type": "Image", "sprite": sprite, "imageType": 1},
                         {"type": "Button", "pressedScale": 0.94, "onClick": [{"target": target, "method": method}]}],
                  [ui("Label", [rect((0, 0), (1, 1)), {"type": "Text", "text": label, "fontSize": 48, "color": color}])])
    # SAVE keeps a draft; a trial that clears keeps a proven stage, which can be shared. The
    # small line under SAVE tells which the kept stage is.
    save_tool = tool("Save", "SAVE", 0, "GameMaster", "Create", "Sprites/UI/button_main", "#3A2600")
    save_tool["children"][0]["components"][0] = rect((0, 0.3), (1, 1))
    save_tool["children"].append(ui("State", [rect((0, 0), (1, 0.42)),
                                              {"type": "Text", "text": "DRAFT", "fontSize": 28, "color": "#3A2600"}]))
    # A slim strip along the bottom edge, under the start ledge's sun as little as can be.
    toolbar = ui("MakerTools", [rect((0, 0), (1, 0), (0, 0), (0, 150), (0.5, 0)),
                                {"type": "Image", "color": "#1B225099", "raycastTarget": True}], [
        tool("Reset", "RESET", -340, "GameMaster", "Reset"),
        save_tool,
        ui("Map", [rect((0.5, 0), (0.5, 0), (340, 14), (260, 122), (0.5, 0)),
                   {"type": "Image", "sprite": "Sprites/UI/button_secondary", "imageType": 1},
                   {"type": "Button", "pressedScale": 0.94, "onClick": [{"method": "Load"}]},
                   {"type": "LoadScene", "sceneName": "makeStageSelect"}],
           [ui("Label", [rect((0, 0), (1, 1)), {"type": "Text", "text": "MAP", "fontSize": 48, "color": "#1B2250"}])])])
    # Above the stage panels, so the tools stay at hand after a clear or a failure.
    canvas["children"].insert(len(canvas["children"]) - 1, toolbar)
    objs = [o for o in objs if o.get("name") != "Tutorial"]
    return objs

for name, objs in [("main", objects), ("makeStage", make_stage_variant()), ("snapDraw", snap_variant(0)), ("snapDrawNotDestroyed", snap_variant(1)),
                   ("snapDrawAlwaysCollision", snap_variant(2)), ("tallStage", tall_stage())] + device_scenes():
    with open(os.path.join(root, name + ".json"), "w") as f:
        json.dump({"objects": objs}, f, indent=1)
        f.write("\n")
