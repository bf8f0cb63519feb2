"""Picture generators of the vegetable market; run tools/art/generate.py."""
