#!/usr/bin/env python3
"""Writes the test ad network's overlays (assets/Ads/*.json) and the rewarded-video waiting
screen (assets/MovieLoadingCanvas.json). UI in the 1080x1920 reference resolution."""
import json, os

def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}

def ui(name, comps, children=(), active=True):
    o = {"name": name, "layer": "UI", "components": comps}
    if children: o["children"] = list(children)
    if not active: o["active"] = False
    return o

def text(name, s, size, pos, box, color="#FFFFFF"):
    return ui(name, [rect((0.5, 0.5), (0.5, 0.5), pos, box), {"type": "Text", "text": s, "fontSize": size, "color": color}])

def canvas(name, order, children):
    return {"name": name, "layer": "UI",
            "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                            "sortingOrder": order}, rect((0, 0), (1, 1))],
            "children": children}

def panel(name, pos, size, children, raycast=False, active=True):
    return ui(name, [rect((0.5, 0.5), (0.5, 0.5), pos, size),
                     {"type": "Image", "sprite": "Sprites/UI/panel", "imageType": 1, "raycastTarget": raycast}],
              children, active)

def close_button():
    # Every full-screen ad can be closed at any time.
    return ui("Close", [rect((1, 1), (1, 1), (-30, -30), (150, 150), (1, 1)),
                        {"type": "Image", "sprite": "Sprites/UI/button_round", "imageType": 1},
                        {"type": "Button", "pressedScale": 0.92}],
              [ui("Label", [rect((0, 0), (1, 1)), {"type": "Text", "text": "\u2715", "fontSize": 72, "color": "#3A2600"}])])

# The strip is placed at the top or bottom edge, full width or standard size, by the network.
banner = canvas("TestBanner", 900, [
    ui("Strip", [rect((0, 0), (1, 0), (0, 0), (0, 150), (0.5, 0)), {"type": "Image", "color": "#F4F1D0", "raycastTarget": True}], [
        ui("Badge", [rect((0, 0.5), (0, 0.5), (30, 0), (120, 70), (0, 0.5)),
                     {"type": "Image", "color": "#FFB703", "cornerRadius": 14, "raycastTarget": False}],
           [ui("Label", [rect((0, 0), (1, 1)), {"type": "Text", "text": "AD", "fontSize": 40, "color": "#3A2600"}])]),
        ui("Line", [rect((0, 0), (1, 1), (80, 0), (-200, 0)),
                    {"type": "Text", "text": "Test banner \u2022 Sunrise test ad network", "fontSize": 38, "color": "#1B2250"}])])])

def full_screen(name, title, body, countdown):
    card = [text("Badge", "TEST AD", 48, (0, 540), (500, 80), "#FFD166"),
            ui("Art", [rect((0.5, 0.5), (0.5, 0.5), (0, 150), (420, 420)),
                       {"type": "Image", "sprite": "Sprites/Ball/sun_body", "preserveAspect": True, "raycastTarget": False}]),
            text("Title", title, 68, (0, -120), (860, 180)),
            text("Body", body, 44, (0, -330), (820, 160), "#E8D8B0")]
    if countdown:
        card.append(text("Countdown", "", 46, (0, -470), (860, 140), "#FFD166"))
    card.append(close_button())
    return canvas(name, 950, [ui("Dim", [rect((0, 0), (1, 1)), {"type": "Image", "color": "#0B1030F2", "raycastTarget": True}]),
                              panel("Card", (0, 0), (940, 1300), card, raycast=True)])

loading = canvas("MovieLoadingCanvas", 940, [
    ui("Dim", [rect((0, 0), (1, 1)), {"type": "Image", "color": "#0B1030CC", "raycastTarget": True}]),
    panel("Card", (0, 0), (860, 420), [text("Message", "Loading the video\u2026", 64, (0, 40), (780, 110)),
                                       text("Hint", "Just a moment.", 44, (0, -70), (780, 80), "#E8D8B0")]),
    panel("FailedPanel", (0, 0), (860, 420), [text("Message", "No video right now", 64, (0, 40), (780, 110), "#EF476F"),
                                              text("Hint", "Please try again later.", 44, (0, -70), (780, 80), "#E8D8B0")])])

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
for rel, obj in [("Ads/TestBanner.json", banner),
                 ("Ads/TestInterstitial.json", full_screen("TestInterstitial", "A word from our sponsor",
                                                           "This is a test interstitial.\nClose it to carry on.", False)),
                 ("Ads/TestRewarded.json", full_screen("TestRewarded", "Rewarded video",
                                                       "Watch to the end for your reward.", True)),
                 ("MovieLoadingCanvas.json", loading)]:
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")
