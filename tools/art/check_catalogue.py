#!/usr/bin/env python3
"""Checks the picture catalogue against assets/Images.

- every catalogue path has its SVG, whose root carries integer width and height equal to the catalogue's and
  a matching viewBox "0 0 width height";
- every SVG under assets/Images is in the catalogue;
- every picture path the game's code builds is present (crops in three forms, facility variants, the fixed
  names), independently of what the generator happened to produce;
- pictures use only what the game's SVG renderer draws: no text except none at all, no embedded bitmaps,
  no references to other files or elements, no scripts or style sheets;
- sheets: the sheet's size is its grid, and each cell also exists as its own picture;
- nine-slice borders leave a middle to stretch.

Usage: tools/art/check_catalogue.py [--images DIR] [--catalogue FILE]; exit status 1 on any problem.
"""

import argparse
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

CROP_NAMES = ["tomato", "potato", "sweetPotato", "cabbage", "corn", "redRadish", "pumpkin", "eggplant",
              "cucumber", "carrot", "cauliflower", "garlic", "onion", "pepper", "melon", "grape", "pineapple",
              "strawberry", "blueberry", "banana", "pitaya", "kiwifruit"]
FACILITY_KINDS = ["cashier", "house", "wall", "street", "pipe", "fence", "scarecrow"]

# Paths the game's code names literally.
FIXED_PATHS = [
    "field_seed", "field_watering", "field_hand", "field_bird", "auto_service", "auto_service_bg", "cash_1",
    "cash_3", "red_packet", "yuanbao_1", "yuanbao_2", "emoji_atlas", "emoji_atlas_3", "emoji_2", "call_fare",
    "call_fare_15", "call_fare_disable", "alert_btn_bg", "alert_btn_bg_1", "warning_2", "selected", "play",
    "item_bg_0", "item_bg_1", "item_bg_3", "item_bg_4", "btn_task_gain", "btn_task_finished",
    "btn_task_unfinished", "draw_cash_btn_1", "draw_cash_btn_2", "draw_cash_btn_3", "build_inner_bg",
    "build_item_bg", "login/private_selected", "login/private_unselected", "checked", "unchecked",
    "facilities/scarecrow_step",
]

FORBIDDEN_TAGS = {"text", "tspan", "image", "use", "script", "style", "foreignObject", "clipPath", "mask", "filter",
                  "pattern"}
SVG_NS = "{http://www.w3.org/2000/svg}"
MAX_BYTES = 80_000


def required_paths(counts):
    paths = [f"Images/{p}" for p in FIXED_PATHS]
    for name in CROP_NAMES:
        paths += [f"Images/vegetables/{name}", f"Images/vegetables/{name}_1", f"Images/vegetables/{name}_2"]
    for kind in FACILITY_KINDS:
        for n in range(1, counts[kind] + 1):
            paths += [f"Images/facilities/{kind}_{n}", f"Images/facilities/{kind}_goods_{n}"]
            if kind == "fence":
                paths.append(f"Images/facilities/fence_{n}_1")
    for n in range(0, counts["field"] + 1):
        paths.append(f"Images/facilities/field_{n}")
        if n:
            paths.append(f"Images/facilities/field_goods_{n}")
    for n in range(1, counts["shelve"] + 1):
        paths += [f"Images/facilities/shelve_{n}", f"Images/facilities/shelve_goods_{n}"]
    for n in range(1, 13):
        paths.append(f"Images/roles/role{n}_walk_0")
        paths.append(f"Images/roles/role{n}_walk_1")
    for n in range(1, 12):
        for anim in ("walkload", "pickfront", "pickback", "hit", "die"):
            paths.append(f"Images/roles/role{n}_{anim}_0")
    paths.append("Images/roles/role12_sell_0")
    paths += ["Images/scene/market_bg", "Images/login/logo", "Images/login/bg"]
    return paths


def config_counts(config_path, fallback):
    """Variant counts of the game's default content when it is there, else the catalogue's own."""
    counts = dict(fallback)
    if not os.path.exists(config_path):
        return counts
    with open(config_path, encoding="utf-8") as f:
        config = json.load(f)
    if isinstance(config.get("data"), dict) and "facility" not in config:
        config = config["data"]
    for i, group in enumerate(config.get("facility", [])[:7]):
        if group.get("items"):
            counts[FACILITY_KINDS[i]] = len(group["items"])
    fields = [len(gr.get("items", [])) for gr in config.get("field", [])]
    if fields and max(fields):
        counts["field"] = max(fields)
    shelves = [len(gr.get("items", [])) for gr in config.get("shelf", [])]
    if shelves and max(shelves):
        counts["shelve"] = max(shelves)
    return counts


def check_svg(file_path, entry, problems):
    size = os.path.getsize(file_path)
    if size > MAX_BYTES:
        problems.append(f"{entry['path']}: {size} bytes, more than {MAX_BYTES}")
    try:
        tree = ET.parse(file_path)
    except ET.ParseError as err:
        problems.append(f"{entry['path']}: not well-formed XML ({err})")
        return
    root = tree.getroot()
    if root.tag != SVG_NS + "svg":
        problems.append(f"{entry['path']}: root element is {root.tag}, not svg")
        return
    dims = []
    for attr in ("width", "height"):
        value = root.get(attr)
        m = re.fullmatch(r"(\d+)(px)?", value or "")
        if not m:
            problems.append(f"{entry['path']}: root {attr} {value!r} is not a whole number of pixels")
            return
        dims.append(int(m.group(1)))
    if dims != [entry["width"], entry["height"]]:
        problems.append(f"{entry['path']}: size {dims} differs from the catalogue's "
                        f"{[entry['width'], entry['height']]}")
    view_box = (root.get("viewBox") or "").split()
    if view_box != ["0", "0", str(dims[0]), str(dims[1])]:
        problems.append(f"{entry['path']}: viewBox {root.get('viewBox')!r} does not match {dims}")
    for node in root.iter():
        tag = node.tag.replace(SVG_NS, "")
        if tag in FORBIDDEN_TAGS:
            problems.append(f"{entry['path']}: uses <{tag}>, which the game's renderer does not draw")
        for key, value in node.attrib.items():
            if key.endswith("href") or "url(" in value and not value.startswith("url(#"):
                problems.append(f"{entry['path']}: refers to another resource ({key}={value!r})")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--images", default=os.path.join(ROOT, "assets", "Images"))
    parser.add_argument("--catalogue", default=os.path.join(HERE, "catalogue.json"))
    parser.add_argument("--config", default=os.path.join(ROOT, "assets", "content", "game_config.json"))
    args = parser.parse_args(argv)

    with open(args.catalogue, encoding="utf-8") as f:
        catalogue = json.load(f)
    problems = []
    entries = {}
    for entry in catalogue["images"]:
        if entry["path"] in entries:
            problems.append(f"{entry['path']}: listed twice")
        entries[entry["path"]] = entry
        if entry["file"] != entry["path"][len("Images/"):] + ".svg":
            problems.append(f"{entry['path']}: file {entry['file']} does not follow the path")
        file_path = os.path.join(args.images, entry["file"])
        if not os.path.exists(file_path):
            problems.append(f"{entry['path']}: missing {file_path}")
            continue
        check_svg(file_path, entry, problems)
        border = entry.get("nine_slice")
        if border:
            left, top, right, bottom = border
            if left + right >= entry["width"] or top + bottom >= entry["height"]:
                problems.append(f"{entry['path']}: nine-slice border {border} leaves no middle")

    for dirpath, _, files in os.walk(args.images):
        for name in files:
            if name.endswith(".svg"):
                rel = os.path.relpath(os.path.join(dirpath, name), args.images).replace(os.sep, "/")
                if "Images/" + rel[:-4] not in entries:
                    problems.append(f"{rel}: not in the catalogue")

    counts = config_counts(args.config, catalogue["variant_counts"])
    for p in required_paths(counts):
        if p not in entries:
            problems.append(f"{p}: named by the game but missing from the catalogue")

    for sheet_path, sheet in catalogue.get("sheets", {}).items():
        entry = entries.get(sheet_path)
        if not entry:
            problems.append(f"{sheet_path}: sheet without picture")
            continue
        if [entry["width"], entry["height"]] != [sheet["columns"] * sheet["cell_width"],
                                                 sheet["rows"] * sheet["cell_height"]]:
            problems.append(f"{sheet_path}: size is not its grid")
        if not 0 < sheet["count"] <= sheet["columns"] * sheet["rows"] or len(sheet["cells"]) != sheet["count"]:
            problems.append(f"{sheet_path}: cell count does not fit the grid")
        for cell in sheet["cells"]:
            if cell["path"] not in entries:
                problems.append(f"{sheet_path}: cell {cell['index']} has no picture {cell['path']}")

    for figure, info in catalogue.get("role_frames", {}).items():
        for anim, count in info["animations"].items():
            for i in range(count):
                if f"Images/roles/{figure}_{anim}_{i}" not in entries:
                    problems.append(f"{figure}: frame {anim} {i} missing")

    for p in problems:
        print(p)
    print(f"{len(entries)} pictures checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
