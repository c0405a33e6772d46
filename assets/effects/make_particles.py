#!/usr/bin/env python3
"""Writes one particle system of particles.json as the XML property list of docs/formats.md.

    make_particles.py particles.json NAME OUTPUT

Keys not given for an effect take the defaults below (an emitter at its node's origin, gravity mode,
no rotation, additive-free alpha blending). "startColor" and friends are written as the four
Red/Green/Blue/Alpha keys. "purpose" documents the effect and is not written.
"""
import json
import os
import sys

DEFAULTS = {
    "maxParticles": 50, "duration": -1, "emitterType": 0, "positionType": 0,
    "particleLifespan": 1.0, "particleLifespanVariance": 0, "angle": 90, "angleVariance": 0,
    "speed": 0, "speedVariance": 0, "gravityx": 0, "gravityy": 0,
    "radialAcceleration": 0, "radialAccelVariance": 0, "tangentialAcceleration": 0, "tangentialAccelVariance": 0,
    "maxRadius": 0, "maxRadiusVariance": 0, "minRadius": 0, "rotatePerSecond": 0, "rotatePerSecondVariance": 0,
    "sourcePositionx": 0, "sourcePositiony": 0, "sourcePositionVariancex": 0, "sourcePositionVariancey": 0,
    "startParticleSize": 16, "startParticleSizeVariance": 0, "finishParticleSize": -1, "finishParticleSizeVariance": 0,
    "rotationStart": 0, "rotationStartVariance": 0, "rotationEnd": 0, "rotationEndVariance": 0,
    "startColor": [1, 1, 1, 1], "startColorVariance": [0, 0, 0, 0],
    "finishColor": [1, 1, 1, 0], "finishColorVariance": [0, 0, 0, 0],
    "blendFuncSource": 770, "blendFuncDestination": 771,
}
INTEGERS = {"maxParticles", "emitterType", "positionType", "blendFuncSource", "blendFuncDestination"}
COLOURS = {"startColor": "startColor", "startColorVariance": "startColorVariance",
           "finishColor": "finishColor", "finishColorVariance": "finishColorVariance"}


def entries(effect):
    merged = {**DEFAULTS, **effect}
    merged.pop("purpose", None)
    if "textureFileName" not in merged:
        sys.exit("make_particles: an effect has no textureFileName")
    for key in sorted(merged):
        value = merged[key]
        if key in COLOURS:
            if len(value) != 4:
                sys.exit(f"make_particles: {key} needs four channels")
            for channel, v in zip(("Red", "Green", "Blue", "Alpha"), value):
                yield f"{key}{channel}", "real", v
        elif key == "textureFileName":
            yield key, "string", value
        elif key in INTEGERS:
            yield key, "integer", int(value)
        else:
            yield key, "real", float(value)


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    with open(argv[1], encoding="utf-8") as f:
        table = json.load(f)
    if argv[2] not in table:
        sys.exit(f"make_particles: {argv[2]} is not in {argv[1]}")
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key, kind, value in entries(table[argv[2]]):
        text = f"{value:g}" if kind == "real" else str(value)
        lines.append(f"  <key>{key}</key><{kind}>{text}</{kind}>")
    lines += ["</dict>", "</plist>", ""]
    os.makedirs(os.path.dirname(argv[3]) or ".", exist_ok=True)
    with open(argv[3] + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.replace(argv[3] + ".tmp", argv[3])


if __name__ == "__main__":
    main(sys.argv)
