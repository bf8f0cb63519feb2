"""The one palette of the game: warm market colours.

Every picture takes its colours from here so that the market, the panels and the figures look like one
world. Outlines are darker shades of the fill they surround (see `shade`).
"""


def _rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16)


def _hex(r, g, b):
    return "#%02X%02X%02X" % (max(0, min(255, int(round(r)))), max(0, min(255, int(round(g)))),
                              max(0, min(255, int(round(b)))))


def shade(hex_colour, factor):
    """Darker (factor < 1) or lighter (factor > 1, mixed towards white) version of a colour."""
    r, g, b = _rgb(hex_colour)
    if factor <= 1:
        return _hex(r * factor, g * factor, b * factor)
    t = min(1.0, factor - 1)
    return _hex(r + (255 - r) * t, g + (255 - g) * t, b + (255 - b) * t)


def mix(a, b, t):
    ra, ga, ba = _rgb(a)
    rb, gb, bb = _rgb(b)
    return _hex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


# Grounds and materials
CREAM = "#FFF4DC"
CREAM_DEEP = "#FBE3B4"
PAPER = "#FFFBF1"
SOIL = "#A8713F"
SOIL_DARK = "#7E5230"
SOIL_LIGHT = "#C99563"
GRASS = "#8CC152"
GRASS_LIGHT = "#B5DB7A"
GRASS_DARK = "#5E9A35"
WOOD = "#C98B4E"
WOOD_LIGHT = "#E0AE74"
WOOD_DARK = "#8E5A2E"
BAMBOO = "#C9C46A"
STRAW = "#E8C766"
STONE = "#B9B4A9"
STONE_LIGHT = "#D8D3C8"
STONE_DARK = "#8D887E"
BRICK = "#C8654A"
TILE_GREY = "#7D8A96"
WHITE_WALL = "#F6F0E4"
METAL = "#9FB0BC"
COPPER = "#D08A4E"
SKY = "#BFE6F5"
SKY_TOP = "#8FD0EE"
CLOUD = "#FFFFFF"
WATER = "#6CC5EC"

# Produce and accents
LEAF = "#6DB44A"
LEAF_LIGHT = "#98D36A"
LEAF_DARK = "#3F8A35"
TOMATO = "#E8483B"
RED = "#E24A3B"
RED_DEEP = "#C4302B"
ORANGE = "#F39A2E"
PUMPKIN = "#F28A2A"
CARROT = "#F47E2C"
YELLOW = "#FFCF3F"
SUN = "#FFD84D"
GOLD = "#F6B92B"
GOLD_DEEP = "#E0931C"
PURPLE = "#7C4AA1"
EGGPLANT = "#6E3C8F"
GRAPE = "#8356B5"
BLUEBERRY = "#4A67B0"
PINK = "#EE5C98"
MAGENTA = "#D8367E"
BROWN = "#9A6A3C"
POTATO = "#D8AE6E"
SWEET_POTATO = "#B54A5E"
ONION = "#D99A4B"
GARLIC = "#F3EBDD"
CAULI = "#F7F0DC"
KIWI_SKIN = "#9C7440"
KIWI_FLESH = "#8CC63F"
BANANA = "#FFD64A"
MELON = "#4FA846"
MELON_DARK = "#2F7A33"
MELON_RED = "#F05A50"

# Interface
GREEN_BTN = "#5CC25A"
YELLOW_BTN = "#FFC93C"
RED_BTN = "#EF5A45"
GREY_BTN = "#B8B4AC"
BLUE_BTN = "#4FA9E6"
TEXT_BROWN = "#493720"
SHADOW = "#5B3A1E"
PANEL = "#FFF4DC"
PANEL_EDGE = "#E7A54F"
INK = "#3A2A1C"

SKIN = ["#F8D2B0", "#EFC29A", "#E2AD7F", "#C98C5F", "#F5D9C0", "#D9A077"]
HAIR = {"black": "#3A2E2A", "brown": "#7A4A2A", "grey": "#B9B4B0", "white": "#EDEAE6", "auburn": "#A0462A",
        "dark_brown": "#4E3022"}
