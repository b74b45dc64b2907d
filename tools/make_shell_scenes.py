#!/usr/bin/env python3
"""Writes the shell's scenes and templates: the launch scene (assets/Scenes/Launch.json), the
stage-select map (StageSelect.json) with its three world pages, its make-stage variant
(makeStageSelect.json), the stage-button templates (assets/UI/StageButton*.json), and the
skin screen (SkinSelect.json) with its button and page-dot templates.

Run it again after stage records are added: each button takes its kind from the stage's
record when there is one (assets/Stage/stageNNN.json), and from the map's plan otherwise.
UI units are the 1080x1920 reference resolution."""
import json, math, os, random

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")

WORLDS = 3
STAGES_PER_WORLD = 15
NORMAL, CANDLE, BOSS = 0, 1, 2
PAGE_HEIGHT = 4400
FIRST_Y, STEP_Y = 330, 250
HEADER = 250


def planned_type(no):
    """The map's plan for stages without a record: a boss ends every world, candle stages
    come every fifth stage in between."""
    if no % STAGES_PER_WORLD == 0:
        return BOSS
    if no % 5 == 0:
        return CANDLE
    return NORMAL


def stage_type(no):
    path = os.path.join(ASSETS, "Stage", "stage%03d.json" % no)
    if os.path.exists(path):
        with open(path) as f:
            return int(json.load(f).get("stagetype", NORMAL))
    return planned_type(no)


# ---------------------------------------------------------------- building blocks

def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def ui(name, comps, children=(), active=True):
    o = {"name": name, "layer": "UI", "components": comps}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(name, sprite, pos, box, color="#FFFFFF", anchor=(0.5, 0.5), children=(), active=True, sliced=False):
    c = {"type": "Image", "color": color, "raycastTarget": False}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = 1
    return ui(name, [rect(anchor, anchor, pos, box), c], children, active)


def text(name, s, size, pos, box, color="#FFFFFF", anchor=(0.5, 0.5)):
    return ui(name, [rect(anchor, anchor, pos, box),
                     {"type": "Text", "text": s, "fontSize": size, "color": color, "wrap": False}])


def fill(name, color, children=(), raycast=False, corner=0):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if corner:
        c["cornerRadius"] = corner
    return ui(name, [rect((0, 0), (1, 1)), c], children)


def write(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def sound_players():
    """The kept players: sounds, music and the ad manager (later copies remove themselves)."""
    return [{"template": "Prefabs/SeManager"}, {"template": "Prefabs/BGMManager"}, {"template": "Prefabs/AdManager"}]


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 8, "backgroundColor": "#0B1030"}]}


# ---------------------------------------------------------------- launch scene

def launch_scene():
    return {"objects": [camera(), {"name": "Launch", "components": [{"type": "InitializeMaster"},
                                                                     {"type": "MainController"}]}]}


# ---------------------------------------------------------------- stage buttons

def stage_button(kind):
    """A stage button: the open disc with its number; the risen sun over it once cleared;
    the stone with a padlock while locked; a candle stage's lit candle once cleared; the
    pin of the stage played last. States differ in shape, not only in colour."""
    size = 270 if kind == BOSS else 210
    number_y = -6 if kind != CANDLE else -30
    release_kids = []
    if kind == BOSS:
        release_kids.append(image("Disc", "Sprites/Map/node_boss", (0, 0), (270, 270)))
    elif kind == CANDLE:
        release_kids.append(image("Disc", "Sprites/Map/node_candle", (0, 0), (210, 210)))
        release_kids.append(image("Candle", "Sprites/UI/icon_candle", (0, 40), (84, 84)))
    else:
        release_kids.append(image("Disc", "Sprites/Map/node_open", (0, 0), (200, 200)))
    cleared_mark = image("ClearedMark", "Sprites/Map/node_cleared", (0, 0), (size + 20, size + 20), children=[
        text("Shadow", "", 84 if kind != BOSS else 96, (4, number_y - 6), (200, 110), "#7A3E0099"),
        image("Check", "Sprites/UI/icon_check", (size * 0.36, -size * 0.34), (76, 76))], active=False)
    release_kids.append(cleared_mark)
    cleared_panel = None
    if kind == CANDLE:
        cleared_panel = image("ClearedPanel", "Sprites/Map/candle_lit", (0, 0), (230, 230), children=[
            text("Shadow", "", 84, (4, number_y - 6), (200, 110), "#3A260099"),
            image("Check", "Sprites/UI/icon_check", (78, -74), (76, 76))], active=False)
        release_kids.append(cleared_panel)
    release_kids.append(text("Number", "1", 84 if kind != BOSS else 96, (0, number_y), (200, 110), "#000000"))
    if kind == BOSS:
        release_kids.append(image("Ribbon", "Sprites/UI/ribbon", (0, -120), (220, 70), children=[
            text("Label", "BOSS", 38, (0, 4), (200, 60), "#3A2600")]))
    kids = [ui("ReleasePanel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (size, size))], release_kids)]
    fields = {"type": "StageSelector", "stageType": kind, "stageNo": 1, "stageName": "1",
              "stageNoTxt": "ReleasePanel/Number",
              "stageNoTxts": ["ReleasePanel/ClearedMark/Shadow"],
              "releasePanel": "ReleasePanel", "selectedObj": "Selected", "clearedMark": "ReleasePanel/ClearedMark"}
    if kind != BOSS:
        kids.append(image("LockPanel", "Sprites/Map/node_locked", (0, 0), (200, 200), active=False, children=[
            text("Number", "", 40, (0, -58), (120, 50), "#C0C8D8")]))
        fields["lockPanel"] = "LockPanel"
        fields["stageNoTxts"].append("LockPanel/Number")
    if kind == CANDLE:
        fields["clearedPanel"] = "ReleasePanel/ClearedPanel"
        fields["stageNoTxts"].append("ReleasePanel/ClearedPanel/Shadow")
    kids.append(ui("Selected", [rect((0.5, 0.5), (0.5, 0.5), (0, size / 2 + 70), (110, 138)),
                                {"type": "Image", "sprite": "Sprites/Map/marker", "raycastTarget": False},
                                {"type": "Animator", "controller": "Animations/MapMarker"}], active=False))
    return ui("StageButton", [
        rect((0.5, 0), (0.5, 0), (0, 0), (size, size)),
        {"type": "Graphic", "color": "#00000000"},
        {"type": "Button", "pressedScale": 0.92, "targetGraphic": "ReleasePanel/Disc",
         "onClick": [{"method": "click"}, {"method": "Select"}]},
        {"type": "BtnController"},
        fields], kids)


BUTTON_TEMPLATES = {NORMAL: "UI/StageButton", CANDLE: "UI/StageButtonCandle", BOSS: "UI/StageButtonBoss"}


def marker_animation():
    """The played-last pin bobs gently above its button."""
    return {"clips": {"bob": {"length": 1.2, "loop": True, "tracks": [
        {"path": "", "property": "scale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.6, "value": [1.06, 0.94]},
                                                   {"time": 1.2, "value": [1, 1]}]}]}},
            "states": [{"name": "Bob", "clip": "bob"}]}


# ---------------------------------------------------------------- the map

def button_place(i):
    """Centre of the i-th button of a page (0 = lowest): a winding path up the page."""
    return round(300 * math.sin(i * 0.9 + 0.4)), FIRST_Y + i * STEP_Y


def map_page(world):
    kids = []
    places = [button_place(i) for i in range(STAGES_PER_WORLD)]
    # The dotted path from stage to stage.
    for i in range(len(places) - 1):
        (x0, y0), (x1, y1) = places[i], places[i + 1]
        n = max(2, int(math.hypot(x1 - x0, y1 - y0) / 44))
        for k in range(1, n):
            t = k / n
            if 0.3 < t < 0.7 or n <= 4:
                kids.append(image("Path%d_%d" % (i, k), "Sprites/Map/dot", (x0 + (x1 - x0) * t, y0 + (y1 - y0) * t),
                                  (26, 26), "#FFFFFFB0", anchor=(0.5, 0)))
    kids.append(ui("WorldSign", [rect((0.5, 0), (0.5, 0), (0, 110), (560, 120))], [
        fill("Back", "#1B2250E6", corner=40),
        text("Label", "WORLD %d" % world, 64, (0, 0), (540, 110), "#FFD166")]))
    for i, (x, y) in enumerate(places):
        no = (world - 1) * STAGES_PER_WORLD + i + 1
        kind = stage_type(no)
        if kind == BOSS:
            # Where a locked boss hides, the path still leads somewhere.
            kids.append(image("Unknown%d" % no, "Sprites/Map/node_unknown", (x, y), (260, 260), anchor=(0.5, 0),
                              children=[text("Mark", "?", 110, (0, -4), (200, 150), "#56608F")]))
        kids.append({"template": BUTTON_TEMPLATES[kind], "name": "Stage%d" % no,
                     "overrides": {"RectTransform": {"anchoredPosition": [x, y]},
                                   "StageSelector": {"stageNo": no, "stageName": str(no)}}})
    if world < WORLDS:
        # Appears once the world's last stage is cleared and leads to the next page.
        kids.append(ui("NextWorld", [rect((0.5, 0), (0.5, 0), (0, PAGE_HEIGHT - 200), (640, 170)),
                                     {"type": "Image", "sprite": "Sprites/UI/button_main", "imageType": 1},
                                     {"type": "Button", "pressedScale": 0.94, "onClick": [
                                         {"target": "Shell", "method": "click"},
                                         {"target": "Shell", "method": "WorldSelect", "arg": world + 1}]},
                                     {"type": "NextStageController", "keyStageNum": world * STAGES_PER_WORLD}], [
            text("Label", "WORLD %d" % (world + 1), 60, (-40, 0), (420, 120), "#3A2600"),
            image("Arrow", "Sprites/UI/icon_next", (200, 0), (100, 100))]))
    return ui("Page%d" % world, [rect((0, 0), (1, 0), (0, 0), (0, PAGE_HEIGHT), (0.5, 0))], kids,
              active=(world == 1))


def map_background(world):
    rnd = random.Random(100 + world)
    kids = [ui("Sky", [rect((0, 0), (1, 1)), {"type": "Image", "sprite": "Sprites/Map/sky_%d" % world,
                                              "raycastTarget": False}])]
    for i in range(70):
        s = rnd.choice([14, 18, 22, 30, 38])
        y = rnd.uniform(450, PAGE_HEIGHT - 300)
        kids.append(image("Star%d" % i, "Sprites/Map/star", (rnd.uniform(-520, 520), y), (s, s),
                          "#FFFFFF%02X" % rnd.randint(120, 255), anchor=(0.5, 0)))
    moon_y = {1: 1500, 2: 2600, 3: 1900}[world]
    kids.append(image("Moon", "Sprites/Backdrop/moon", ({1: 330, 2: -340, 3: 350}[world], moon_y), (300, 300),
                      anchor=(0.5, 0)))
    kids.append(ui("Hills", [rect((0, 0), (1, 0), (0, 0), (0, 420), (0.5, 0)),
                             {"type": "Image", "sprite": "Sprites/Map/hills_%d" % world, "raycastTarget": False}]))
    return ui("BgPage%d" % world, [rect((0, 0), (1, 0), (0, 0), (0, PAGE_HEIGHT), (0.5, 0))], kids,
              active=(world == 1))


def page_tab(world):
    x = 60 + (world - 1) * 180
    return ui("Tab%d" % world, [rect((0.5, 1), (0.5, 1), (x, -HEADER / 2), (150, 150)),
                                {"type": "Image", "sprite": "Sprites/UI/button_round"},
                                {"type": "Button", "pressedScale": 0.92, "onClick": [
                                    {"target": "Shell", "method": "click"},
                                    {"target": "Shell", "method": "WorldSelect", "arg": world}]},
                                {"type": "PageButton"}], [
        image("Current", "Sprites/Map/node_cleared", (0, 0), (186, 186), active=False),
        text("Label", str(world), 76, (0, 2), (140, 120), "#3A2600")])


def stage_select_scene():
    view_rect = rect((0, 0), (1, 1), (0, 0), (0, -HEADER), (0.5, 0))
    canvas = {"name": "Canvas", "layer": "UI",
              "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0,
                              "sortingOrder": 0}, rect((0, 0), (1, 1))],
              "children": [
                  ui("BgView", [view_rect, {"type": "ScrollRect", "content": "Canvas/BgView/BgPage1",
                                            "horizontal": False, "vertical": True, "draggable": False,
                                            "inertia": False, "movementType": 2}],
                     [map_background(w) for w in range(1, WORLDS + 1)]),
                  ui("MapView", [dict(view_rect), {"type": "Graphic", "color": "#00000000"}, {"type": "RectMask"},
                                 {"type": "ScrollRect", "content": "Canvas/MapView/Page1", "horizontal": False,
                                  "vertical": True, "movementType": 1, "inertia": True}],
                     [map_page(w) for w in range(1, WORLDS + 1)]),
                  ui("Header", [rect((0, 1), (1, 1), (0, 0), (0, HEADER), (0.5, 1)),
                                {"type": "Image", "color": "#1B2250F0", "raycastTarget": True}], [
                      ui("Edge", [rect((0, 0), (1, 0), (0, 0), (0, 6), (0.5, 1)),
                                  {"type": "Image", "color": "#2E3A7A", "raycastTarget": False}]),
                      ui("Play", [rect((0, 1), (0, 1), (110, -HEADER / 2), (150, 150)),
                                  {"type": "Image", "sprite": "Sprites/UI/button_round"},
                                  {"type": "Button", "pressedScale": 0.92, "onClick": [
                                      {"target": "Shell", "method": "click"},
                                      {"target": "Shell", "method": "LoadTitle"}]}],
                         [image("Icon", "Sprites/UI/icon_play", (4, 0), (96, 96))]),
                      text("Caption", "WORLD", 56, (-150, -HEADER / 2), (260, 100), "#FFD166", anchor=(0.5, 1)),
                      page_tab(1), page_tab(2), page_tab(3)]),
              ]}
    shell = {"name": "Shell", "components": [
        {"type": "MainController"}, {"type": "BtnController"},
        {"type": "HomeMaster", "contentScrollRect": "Canvas/MapView", "bgContentScrollRect": "Canvas/BgView",
         "contents": ["Canvas/MapView/Page%d" % w for w in range(1, WORLDS + 1)],
         "bgContents": ["Canvas/BgView/BgPage%d" % w for w in range(1, WORLDS + 1)],
         "makeStage": False}]}
    return {"objects": [camera()] + sound_players() + [shell, canvas]}


def make_stage_select_scene():
    """The stage maker's map: one button per stage record, built by the map at start."""
    canvas = {"name": "Canvas", "layer": "UI",
              "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0},
                             rect((0, 0), (1, 1))],
              "children": [
                  fill("Back", "#0B1030"),
                  ui("List", [rect((0, 0), (1, 1), (0, 0), (0, -HEADER), (0.5, 0)), {"type": "Graphic", "color": "#00000000"},
                              {"type": "RectMask"},
                              {"type": "ScrollRect", "content": "Canvas/List/Buttons", "horizontal": False,
                               "vertical": True}],
                     [ui("Buttons", [rect((0, 1), (1, 1), (0, 0), (0, 400), (0.5, 1))])]),
                  ui("Header", [rect((0, 1), (1, 1), (0, 0), (0, HEADER), (0.5, 1)),
                                {"type": "Image", "color": "#1B2250F0", "raycastTarget": True}],
                     [text("Title", "STAGE MAKER", 64, (0, -HEADER / 2), (800, 110), "#FFD166", anchor=(0.5, 1))])]}
    shell = {"name": "Shell", "components": [
        {"type": "MainController"},
        {"type": "HomeMaster", "stageSelector": "UI/StageButtonMake", "makestageContent": "Canvas/List/Buttons",
         "makeStage": True}]}
    return {"objects": [camera()] + sound_players() + [shell, canvas]}


def make_stage_button():
    b = stage_button(NORMAL)
    b["components"][0] = rect((0, 1), (0, 1), (150, -160), (210, 210))
    return b


# ---------------------------------------------------------------- skin screen

SKINS = ["%02d" % n for n in range(1, 17)]
SKINS_PER_PAGE = 4
PAGE_W, PAGE_H = 250, 240   # the pages' own units; one page is groupWidth wide
PAGE_SCALE = 3.4            # shown 850 canvas units wide


def skin_button():
    """One skin: its tile, the sun with the skin's three eye layers, the selection glow and
    the padlock while the skin is not owned."""
    eyes = ui("eye1", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (80, 80)),
                       {"type": "Image", "raycastTarget": False}], [
        ui("eye2", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (80, 80)), {"type": "Image", "raycastTarget": False}], [
            ui("eye3", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (80, 80)), {"type": "Image", "raycastTarget": False}])])])
    return ui("SkinButton", [
        rect((0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110)),
        {"type": "Image", "sprite": "Sprites/UI/skin_tile"},
        {"type": "Button", "pressedScale": 0.94, "onClick": [{"method": "click"}, {"method": "Click"}]},
        {"type": "BtnController"},
        {"type": "SkinSelectButton", "skinName": "01", "eyeImages": ["eye1", "eye1/eye2", "eye1/eye2/eye3"],
         "selectedObj": "Selected", "lockMark": "Lock"}], [
        image("Selected", "Sprites/UI/skin_selected", (0, 0), (118, 118), active=False),
        image("Body", "Sprites/Ball/sun_body", (0, 0), (80, 80)),
        eyes,
        image("Lock", "Sprites/UI/icon_lock", (34, -34), (40, 40), active=False)])


def page_dot():
    return ui("Dot", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (34, 34)),
                      {"type": "Image", "color": "#FFFFFF", "cornerRadius": 17, "raycastTarget": False}])


def skin_pages():
    pages = []
    for p in range(len(SKINS) // SKINS_PER_PAGE):
        kids = []
        for i in range(SKINS_PER_PAGE):
            name = SKINS[p * SKINS_PER_PAGE + i]
            x, y = (-58 if i % 2 == 0 else 58), (58 if i < 2 else -58)
            kids.append({"template": "UI/SkinButton", "name": "Skin" + name,
                         "overrides": {"RectTransform": {"anchoredPosition": [x, y]},
                                       "SkinSelectButton": {"skinName": name}}})
        pages.append(ui("Page%d" % (p + 1), [rect((0, 0.5), (0, 0.5), (PAGE_W * p + PAGE_W / 2, 0), (PAGE_W, PAGE_H))], kids))
    return ui("Pages", [rect((0, 0.5), (0, 0.5), (0, 0), (PAGE_W * len(pages), PAGE_H), (0, 0.5))], pages)


def skin_select_scene():
    """The skin screen, laid over the stage: the preview, pages of skins with their dots, the
    50-candle roulette (covered while it cannot run) and the candle video offer."""
    root = "SkinCanvas"
    eyes = ui("eye1", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (360, 360)), {"type": "Image", "raycastTarget": False}])
    eye2 = ui("eye2", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (360, 360)), {"type": "Image", "raycastTarget": False}], [
        ui("eye3", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (360, 360)), {"type": "Image", "raycastTarget": False}])])
    preview = ui("Taiyo", [rect((0.5, 1), (0.5, 1), (0, -470), (360, 360))], [
        image("Glow", "Sprites/Anchor/glow", (0, 0), (560, 560), "#FFD166"),
        ui("Sprite", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (360, 360)),
                      {"type": "Image", "sprite": "Sprites/Ball/sun_body", "raycastTarget": False}], [eyes, eye2])])
    scroll = ui("Scroll", [rect((0.5, 0.5), (0.5, 0.5), (0, -110), (PAGE_W, PAGE_H)),
                           {"type": "Graphic", "color": "#00000000"}, {"type": "RectMask"},
                           {"type": "ScrollRect", "content": root + "/Scroll/Pages", "horizontal": True,
                            "vertical": False, "movementType": 1, "inertia": True},
                           {"type": "SkinScrollController", "contents": root + "/Scroll/Pages",
                            "pageArea": root + "/PageArea", "pageObj": "UI/SkinPageDot", "groupWidth": PAGE_W}],
                [skin_pages()])
    scroll["scale"] = [PAGE_SCALE, PAGE_SCALE, 1]
    spin = ui("SpinButton", [rect((0.5, 0), (0.5, 0), (-150, 250), (520, 180)),
                             {"type": "Image", "sprite": "Sprites/UI/button_main", "imageType": 1},
                             {"type": "Button", "pressedScale": 0.94, "onClick": [
                                 {"target": root, "method": "click"}, {"target": root, "method": "GetSkin"}]}], [
        text("Label", "SPIN", 72, (-70, 0), (260, 120), "#3A2600"),
        image("Candle", "Sprites/UI/icon_candle", (110, 0), (90, 90)),
        text("Price", "50", 56, (190, 0), (110, 100), "#3A2600"),
        ui("LockPanel", [rect((0, 0), (1, 1)), {"type": "Image", "color": "#141A45", "cornerRadius": 40}], [
            image("Lock", "Sprites/UI/icon_lock", (-190, 0), (84, 84)),
            text("Why", "50 candles\nand a locked skin", 36, (45, 0), (370, 120), "#C0C8D8")])])
    video = ui("CandleVideo", [rect((0.5, 0), (0.5, 0), (300, 250), (260, 180)),
                               {"type": "Image", "sprite": "Sprites/UI/button_secondary", "imageType": 1},
                               {"type": "Button", "pressedScale": 0.94, "onClick": [
                                   {"target": root, "method": "click"}, {"method": "PlayMovie"}]},
                               {"type": "MovieCandle", "candleCountText": root + "/CandleVideo/Amount", "candleCount": 10}], [
        image("Play", "Sprites/UI/icon_play", (-70, 20), (70, 70)),
        image("Candle", "Sprites/UI/icon_candle", (40, 20), (70, 70)),
        text("Amount", "+10", 48, (0, -48), (220, 60), "#1B2250")])
    canvas = {"name": root, "layer": "UI",
              "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                              "sortingOrder": 40}, rect((0, 0), (1, 1)),
                             {"type": "SkinSelectMaster", "content": root + "/Scroll/Pages",
                              "priceText": root + "/SpinButton/Price", "candleCountText": root + "/Candles/Count",
                              "lockPanel": root + "/SpinButton/LockPanel", "skinPrice": 50},
                             {"type": "InventoryMaster"}, {"type": "BtnController"}, {"type": "LoadSkin"}],
              "children": [
                  fill("Dim", "#0B1030F2", raycast=True),
                  image("Card", "Sprites/UI/panel", (0, -10), (980, 1760), sliced=True),
                  image("Ribbon", "Sprites/UI/ribbon", (20, -120), (520, 150), anchor=(0.5, 1), children=[
                      text("Title", "SKINS", 72, (0, 8), (460, 100), "#3A2600")]),
                  ui("Candles", [rect((0, 1), (0, 1), (60, -130), (230, 110), (0, 0.5))], [
                      fill("Back", "#0B1030CC", corner=40),
                      image("Icon", "Sprites/UI/icon_candle", (-80, 0), (84, 84)),
                      text("Count", "0", 56, (30, 0), (150, 100))]),
                  ui("Close", [rect((1, 1), (1, 1), (-120, -130), (140, 140)),
                               {"type": "Image", "sprite": "Sprites/UI/button_round"},
                               {"type": "Button", "pressedScale": 0.92, "onClick": [
                                   {"target": root, "method": "click"}, {"target": root, "method": "UnLoad"}]}],
                     [image("Icon", "Sprites/UI/icon_close", (0, 2), (80, 80))]),
                  preview, scroll,
                  ui("PageArea", [rect((0.5, 0), (0.5, 0), (0, 405), (600, 40))]),
                  spin, video]}
    return {"objects": [canvas]}


# ---------------------------------------------------------------- save notice

def save_notice():
    """Shown over the stage or the map while progress cannot be saved (a full disk, a store
    another program holds): a card under the top bar that takes no presses."""
    card = ui("Card", [rect((0.5, 1), (0.5, 1), (0, -190), (900, 150), (0.5, 1)), {"type": "CanvasGroup"}], [
        image("Back", "Sprites/UI/panel", (0, 0), (900, 150), sliced=True),
        image("Icon", "Sprites/UI/icon_save_failed", (-365, 0), (104, 104)),
        text("Title", "Progress could not be saved", 40, (55, 26), (700, 56)),
        text("Detail", "It will be saved again as soon as it can", 29, (55, -30), (700, 44), "#E8D8B0")])
    return {"name": "SaveNotice", "layer": "UI",
            "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                            "sortingOrder": 880}, rect((0, 0), (1, 1)), {"type": "SaveNotice"}],
            "children": [card]}


def main():
    write("Scenes/Launch.json", launch_scene())
    write("UI/SaveNotice.json", save_notice())
    for kind, path in BUTTON_TEMPLATES.items():
        write(path + ".json", stage_button(kind))
    write("UI/StageButtonMake.json", make_stage_button())
    write("Animations/MapMarker.json", marker_animation())
    write("Scenes/StageSelect.json", stage_select_scene())
    write("Scenes/makeStageSelect.json", make_stage_select_scene())
    write("UI/SkinButton.json", skin_button())
    write("UI/SkinPageDot.json", page_dot())
    write("Scenes/SkinSelect.json", skin_select_scene())


if __name__ == "__main__":
    main()
