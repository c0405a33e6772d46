#!/usr/bin/env python3
"""Expands one SVG template into a concrete SVG.

    expand_svg.py SOURCE OUTPUT [name=value ...]

`{{name}}` in the source is replaced by its value. A value starting with "@" names a fragment file
(relative to the source tree's root, assets/src) whose text is inserted and expanded in turn.
`theme=N` also defines every colour of theme N from theme/palette.txt. A name that has no value
is an error, so a typo in a template never reaches a picture.

The result is checked before it is written: it must be well-formed XML, every transform must parse,
every length and opacity must be a number, every colour a colour and every "url(#id)" must name an
element of the picture. rsvg-convert quietly ignores a value it cannot read, which draws a picture that
looks almost right; failing here makes such a slip stop the build instead.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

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


NUMBER = r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?"
LENGTH = re.compile(r"^\s*%s(?:px|%%|em)?\s*$" % NUMBER)
TRANSFORM_ITEM = re.compile(r"\s*(matrix|translate|scale|rotate|skewX|skewY)\s*\(\s*(%s(?:\s*,?\s*%s)*)\s*\)\s*,?"
                            % (NUMBER, NUMBER))
TRANSFORM_ARITY = {"matrix": (6,), "translate": (1, 2), "scale": (1, 2), "rotate": (1, 3), "skewX": (1,),
                   "skewY": (1,)}
COLOUR = re.compile(r"^\s*(?:#[0-9A-Fa-f]{3}|#[0-9A-Fa-f]{6}|none|currentColor|transparent|[a-z]+|"
                    r"rgba?\(\s*[\d.%\s,]+\)|url\(#[A-Za-z0-9_-]+\))\s*$")
LENGTH_ATTRS = {"x", "y", "width", "height", "r", "rx", "ry", "cx", "cy", "fx", "fy", "x1", "y1", "x2", "y2",
                "stroke-width", "opacity", "fill-opacity", "stroke-opacity", "stop-opacity", "offset",
                "font-size", "stdDeviation", "stroke-miterlimit"}
COLOUR_ATTRS = {"fill", "stroke", "stop-color", "flood-color", "lighting-color", "color"}
URL = re.compile(r"url\(#([A-Za-z0-9_-]+)\)")


def transform_problem(text):
    at = 0
    while at < len(text):
        m = TRANSFORM_ITEM.match(text, at)
        if not m or m.end() == at:
            return "unreadable from %r" % text[at:]
        count = len(re.findall(NUMBER, m.group(2)))
        if count not in TRANSFORM_ARITY[m.group(1)]:
            return "%s takes %s numbers, not %d" % (m.group(1), " or ".join(map(str, TRANSFORM_ARITY[m.group(1)])),
                                                    count)
        at = m.end()
        while at < len(text) and text[at].isspace():
            at += 1
    return None


def check_svg(text, where):
    """Answers the problems of an expanded picture, one line each."""
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return ["not well-formed XML: %s" % e]
    problems = []
    ids = {el.get("id") for el in root.iter() if el.get("id")}
    for el in root.iter():
        tag = el.tag.split("}")[-1]
        for name, value in el.attrib.items():
            name = name.split("}")[-1]
            if name in ("transform", "gradientTransform", "patternTransform"):
                p = transform_problem(value)
                if p:
                    problems.append("<%s %s=%r>: %s" % (tag, name, value, p))
            elif name in LENGTH_ATTRS and tag not in ("svg",) and not LENGTH.match(value):
                problems.append("<%s %s=%r>: not a number" % (tag, name, value))
            elif name in COLOUR_ATTRS and not COLOUR.match(value):
                problems.append("<%s %s=%r>: not a colour" % (tag, name, value))
            for ref in URL.findall(value):
                if ref not in ids:
                    problems.append("<%s %s=%r>: no element with id %r" % (tag, name, value, ref))
    return problems


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    source, output = argv[1], argv[2]
    values = {}
    for arg in argv[3:]:
        name, eq, value = arg.partition("=")
        if not eq or not re.match(r"^[A-Za-z0-9_]+$", name):
            sys.exit(f"expand_svg: {source}: {arg!r} is not name=value (a value cut at a blank?)")
        values[name] = value
    if "theme" in values:
        values = {**load_palette(values["theme"]), **values}
    with open(source, encoding="utf-8") as f:
        text = expand(f.read(), values, source)
    problems = check_svg(text, source)
    if problems:
        sys.exit("expand_svg: %s %s draws wrongly:\n  %s" % (source, " ".join(argv[3:]), "\n  ".join(problems)))
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, output)


if __name__ == "__main__":
    main(sys.argv)
