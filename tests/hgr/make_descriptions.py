#!/usr/bin/env python3
"""Writes particle-system description files for the hgr tests and fuzzer.

Usage: make_descriptions.py BASE_FILE [--seeds SEED_DIR]

BASE_FILE gets a valid description that sets every key, in mixed case and
with comments, as content files are written; the tests change one key at a
time from it (tests/hgr/data/base.txt is this script's output). With --seeds,
SEED_DIR gets the base file and variants that reach each value-domain kind,
each enumeration value and the optional keys, as fuzzer seeds.
"""

import os
import sys

BASE = [
    ("SystemMaxEmissions", "4"),
    ("SystemRate", "CONSTANT 2"),
    ("SystemStopTime", "RANGE 5 10"),
    ("SystemLifetime", "CONSTANT 20"),
    ("EmissionMaxParticles", "50"),
    ("EmissionRate", "range 10 20"),
    ("EmissionStopTime", "CONSTANT 1"),
    ("EmissionLifetime", "CONSTANT 3"),
    ("EmissionPosition", "BOX -1 -1 -1 1 1 1"),
    ("ParticleAlignedToUserNormal", "false"),
    ("ParticleUserNormal", "0 0 1"),
    ("ParticleLifetime", "RANGE 1 2"),
    ("ParticleStartVelocity", "SPHERE 0 0 0 1 2"),
    ("ParticleStartPosition", "POINT 0 0 0"),
    ("ParticleStartSize", "CONSTANT 1.5"),
    ("ParticleEndSize", "CONSTANT 0.5"),
    ("ParticleStartAlpha", "CONSTANT 1"),
    ("ParticleEndAlpha", "CONSTANT 0"),
    ("ParticleStartColor", "POINT 1 0.5 0.25"),
    ("ParticleEndColor", "POINT 0 0 0"),
    ("ParticleSpriteElasticity", "CONSTANT 0"),
    ("ParticleSpriteRotation", "CONSTANT 0"),
    ("ParticleSpriteStartRotationSpeed", "CONSTANT 0"),
    ("ParticleSpriteEndRotationSpeed", "CONSTANT 0"),
    ("Gravity", "-9.8"),
    ("Wind", "0.5 0 0"),
    ("TextureFrameRate", "10"),
    ("TextureFrames", "4"),
    ("TextureAnimation", "LOOP"),
    ("TextureView", "CAMERAUP"),
    ("EmissionLimitKill", "OLDEST"),
    ("SystemLimitKill", "NONE"),
    ("ParticleUpdateAlways", "yes"),
    ("TextureName", "spark.png"),
    ("ShaderName", "particle.fx"),
]

DOMAINS = [
    "NONE",
    "CONSTANT 1",
    "RANGE 1 2",
    "POINT 1 2 3",
    "SPHERE 0 0 0 1 2",
    "LINE 0 0 0 1 1 1",
    "BOX 0 0 0 1 1 1",
    "CYLINDER 0 0 0 0 1 0 1 2",
    "DISK 0 0 0 0 0 1 1 2",
    "RECTANGLE 0 0 0 1 0 0 0 1 0",
    "TRIANGLE 0 0 0 1 0 0 0 1 0",
    "POINT_2D 1 2",
    "CIRCLE_2D 0 0 1 2",
    "LINE_2D 0 0 1 1",
    "BOX_2D 0 0 1 1",
    "RECTANGLE_2D 0 0 1 0 0 1",
    "TRIANGLE_2D 0 0 1 0 0 1",
]


def text(pairs, header="A spark fountain"):
    lines = ["-- " + header]
    for key, value in pairs:
        lines.append("%s = %s" % (key, value))
    return "\n".join(lines) + "\n"


def changed(**values):
    pairs = []
    for key, value in BASE:
        lower = key.lower()
        if lower in values:
            if values[lower] is not None:
                pairs.append((key, values[lower]))
        else:
            pairs.append((key, value))
    return pairs


def write(path, content):
    with open(path, "w", newline="\n") as f:
        f.write(content)


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--seeds"):
        sys.stderr.write(__doc__)
        return 2
    write(argv[1], text(BASE))
    if len(argv) == 4:
        seeds = argv[3]
        os.makedirs(seeds, exist_ok=True)
        write(os.path.join(seeds, "base.txt"), text(BASE))
        for i, domain in enumerate(DOMAINS):
            write(os.path.join(seeds, "domain%02d.txt" % i), text(changed(emissionposition=domain)))
        variants = {
            "worldup": changed(textureview="WORLDUP", textureanimation="RANDOM"),
            "elastic": changed(particlespriteelasticity="RANGE 0.5 1", systemlimitkill="RANDOM"),
            "aligned": changed(particlealignedtousernormal="true", particlespriterotation="RANGE 0 3"),
            "optional": changed(particlealignedtousernormal=None, particleusernormal=None),
            "frames": changed(textureframes="16", textureframerate="100", textureanimation="LIFE"),
            "limits": changed(systemmaxemissions="2", emissionmaxparticles="5461"),
        }
        for name, pairs in variants.items():
            write(os.path.join(seeds, name + ".txt"), text(pairs))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
