"""Small builders for the UI objects of Springline's scene and template files: rect
transforms, images, texts and buttons as the engine's loader reads them."""


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {
        "type": "RectTransform",
        "anchorMin": list(anchor_min),
        "anchorMax": list(anchor_max if anchor_max is not None else anchor_min),
        "pivot": list(pivot),
        "anchoredPosition": list(pos),
        "sizeDelta": list(size),
    }


def image(color="#ffffff", sprite=None, raycast=False, preserve=False):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if preserve:
        c["preserveAspect"] = True
    return c


def text(value, size=60, color="#ffffff", align="MIDDLE_CENTER", fit=None):
    c = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if fit:
        c.update({"bestFit": True, "bestFitMinSize": fit, "bestFitMaxSize": size})
    return c


def localized(key):
    return {"type": "LocalizeText", "key": key}


def obj(name, components, children=None, active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(extra)
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label(name, value, rect_c, size=60, color="#ffffff", key=None, fit=None, align="MIDDLE_CENTER", active=True):
    comps = [rect_c, text(value, size, color, align, fit)]
    if key:
        comps.append(localized(key))
    return obj(name, comps, active=active)
