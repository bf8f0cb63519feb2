"""Collects every picture with its resource path and description while the generators run."""


class Catalogue:
    def __init__(self):
        self.entries = []
        self._paths = set()

    def add(self, path, svg, shows, group, named=False, **extra):
        """Register one picture. `named` marks paths the game's code builds itself (so they must exist)."""
        if not path.startswith("Images/"):
            raise ValueError(f"picture path must start with Images/: {path}")
        if path in self._paths:
            raise ValueError(f"picture registered twice: {path}")
        self._paths.add(path)
        entry = {"path": path, "file": path[len("Images/"):] + ".svg", "width": svg.width, "height": svg.height,
                 "group": group, "shows": shows, "used_by_code": bool(named)}
        entry.update(extra)
        self.entries.append((entry, svg))
        return entry

    def __iter__(self):
        return iter(self.entries)
