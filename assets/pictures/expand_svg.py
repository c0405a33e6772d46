#!/usr/bin/env python3
"""Expands one SVG template into a concrete SVG.

    expand_svg.py SOURCE OUTPUT [name=value ...]

`{{name}}` in the source is replaced by its value. A value starting with "@" names a fragment file
(relative to the source tree's root, assets/src) whose text is inserted and expanded in turn.
`theme=N` also defines every colour of theme N from theme/palette.txt. A name that has no value
is an error, so a typo in a template never reaches a picture.
"""
import os
import re
import sys

SRC_ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
PATTERN = re.compile(r"\{\{([A-Za-z0-9_]+)\}\}")


def load_palette(theme):
    values = {}
    with open(os.path.join(SRC_ROOT, "theme", "palette.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            t, name, value = line.split()
            if t == theme:
                values[name] = value
    if not values:
        sys.exit(f"expand_svg: theme {theme} has no palette entries")
    return values


def expand(text, values, where, depth=0):
    if depth > 8:
        sys.exit(f"expand_svg: fragments nest too deeply in {where}")

    def sub(m):
        name = m.group(1)
        if name not in values:
            sys.exit(f"expand_svg: {where}: no value for {{{{{name}}}}}")
        v = values[name]
        if v.startswith("@"):
            path = os.path.join(SRC_ROOT, v[1:])
            with open(path, encoding="utf-8") as f:
                return expand(f.read(), values, path, depth + 1)
        return expand(v, values, where, depth + 1)

    return PATTERN.sub(sub, text)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    source, output = argv[1], argv[2]
    values = {}
    for arg in argv[3:]:
        name, _, value = arg.partition("=")
        values[name] = value
    if "theme" in values:
        values = {**load_palette(values["theme"]), **values}
    with open(source, encoding="utf-8") as f:
        text = expand(f.read(), values, source)
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, output)


if __name__ == "__main__":
    main(sys.argv)
