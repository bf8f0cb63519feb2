#!/usr/bin/env python3
"""Writes every picture of the game to assets/Images and the picture catalogue to tools/art/catalogue.json.

Usage: tools/art/generate.py [--out DIR] [--config FILE] [--catalogue FILE]

The output is committed, so a build never needs Python. Run this again after changing a drawing; pictures
under the output folder that the generator no longer makes are removed, so the folder always matches the
catalogue.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from artlib import crops, facilities, roles, scenes, ui  # noqa: E402
from artlib.catalogue import Catalogue  # noqa: E402


def build(config_path):
    cat = Catalogue()
    counts = facilities.variant_counts(config_path)
    crops_section(cat)
    facilities.register(cat, counts)
    roles.register(cat)
    ui.register(cat)
    scenes.register(cat)
    return cat, counts


def crops_section(cat):
    for value, name in enumerate(crops.CROP_NAMES):
        label = crops.CROP_LABELS[name]
        common = {"crop_type": value}
        cat.add(f"Images/vegetables/{name}", crops.picture(name), f"{label}: the crop picture of the panels",
                "crop", True, **common)
        cat.add(f"Images/vegetables/{name}_1", crops.growing(name),
                f"{label} growing on its plant on a mound of field soil", "crop", True, **common)
        cat.add(f"Images/vegetables/{name}_2", crops.icon(name),
                f"{label}: small icon for shelf slots, bubbles and flights", "crop", True, **common)


def catalogue_document(cat, counts, config_path):
    images = [entry for entry, _ in cat]
    sheets = [e for e in images if "sheet" in e]
    return {
        "about": "Every picture of the game: resource path (as the code and prefabs name it, without extension), "
                 "the SVG file under assets/Images, its native size in pixels (the size it is drawn at in the "
                 "750 x 1334 portrait layout) and what it shows. used_by_code marks paths the game's code builds "
                 "itself; the others are there for the page and scene assets. Regenerate with "
                 "tools/art/generate.py.",
        "design_size": [750, 1334],
        "naming": {
            "crops": "Images/vegetables/{CropType name}; _1 growing on the field; _2 small icon",
            "facilities": "Images/facilities/{kind}_{n} in the scene and {kind}_goods_{n} as the menu picture, "
                          "n = variant id + 1; fields are field_{level} with field_0 the locked plot; shelves are "
                          "shelve_{n}; the fence's lower row is fence_{n}_1",
            "roles": "Images/roles/role{figure}_{animation}_{frame}, figure 1..12 as GameAsset Role1..Role12, "
                     "frame from 0; animations listed under role_frames. All figures face right.",
            "sheets": "a sheet picture lists its grid under sheet; its cells are also written as single "
                      "pictures named {sheet path}_{cell index}, cells counted row by row from the top left",
            "nine_slice": "pictures marked nine_slice keep their corners inside the border given as [left, top, right, bottom] in pixels; 0 on two opposite sides means a bar that is stretched along one axis only",
        },
        "variant_counts": counts,
        "variant_counts_of_content": facilities.content_counts(config_path),
        "role_frames": roles.frame_table(),
        "sheets": {e["path"]: e["sheet"] for e in sheets},
        "images": images,
    }


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "Images"))
    parser.add_argument("--config", default=os.path.join(ROOT, "assets", "content", "game_config.json"))
    parser.add_argument("--catalogue", default=os.path.join(HERE, "catalogue.json"))
    args = parser.parse_args(argv)

    cat, counts = build(args.config)
    written = set()
    for entry, svg in cat:
        target = os.path.join(args.out, entry["file"])
        os.makedirs(os.path.dirname(target), exist_ok=True)
        text = svg.text()
        old = None
        if os.path.exists(target):
            with open(target, encoding="utf-8") as f:
                old = f.read()
        if old != text:
            with open(target, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
        written.add(os.path.normpath(target))
    removed = 0
    for dirpath, _, files in os.walk(args.out):
        for name in files:
            full = os.path.normpath(os.path.join(dirpath, name))
            if name.endswith(".svg") and full not in written:
                os.remove(full)
                removed += 1
    with open(args.catalogue, "w", encoding="utf-8", newline="\n") as f:
        json.dump(catalogue_document(cat, counts, args.config), f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(f"{len(written)} pictures written to {args.out}, {removed} stale removed; catalogue {args.catalogue}")


if __name__ == "__main__":
    main()
