#!/usr/bin/env python3
"""Frames per second per effect family from a Windows engine trace: its
lines 'transition "NAME" N frames in M ms, F fps', grouped by the same
name rules as the Linux engine's benchmark.
    fps_by_family.py TRACE"""
import re
import sys

RULES = [("fade", "fades"), ("Soft wipe", "soft wipes"), ("Checker", "checkerboards"),
         ("Wipe", "wipes"), ("Push", "slides, pushes, covers"), ("Cover", "slides, pushes, covers"),
         ("Uncover", "slides, pushes, covers"), ("Barn", "barn doors"),
         ("blinds", "blinds and slats"), ("slats", "blinds and slats"), ("Iris", "iris shapes"),
         ("Clock", "clock and radial"), ("clock", "clock and radial"), ("Fan", "clock and radial"),
         ("Radial", "clock and radial"), ("Random", "random blocks, dissolves"),
         ("issolve", "random blocks, dissolves"), ("Zoom", "zooms"), ("Spin", "rotations, flips"),
         ("Turn", "rotations, flips"), ("Swirl", "rotations, flips"), ("Card", "rotations, flips"),
         ("Pixelate", "pixelation"), ("Ripple", "ripples, waves"), ("Water", "ripples, waves"),
         ("waves", "ripples, waves"), ("Wavy", "ripples, waves"), ("Zigzag", "ripples, waves")]


def family(name):
    for key, fam in RULES:
        if key in name:
            return fam
    return "others"


line = re.compile(r'^transition "(.*)" (\d+) frames in (\d+) ms')
families = {}
slowest = None
for text in open(sys.argv[1], encoding="utf-8", errors="replace"):
    m = line.match(text.strip())
    if not m:
        continue
    name, frames, ms = m.group(1), int(m.group(2)), int(m.group(3))
    if ms <= 0:
        continue
    f = families.setdefault(family(name), [0, 0, set()])
    f[0] += frames
    f[1] += ms
    f[2].add(name)
    fps = frames * 1000.0 / ms
    if slowest is None or fps < slowest[1]:
        slowest = (name, fps)
if not families:
    print("  no transitions in the trace")
    sys.exit(1)
for fam in sorted(families):
    frames, ms, names = families[fam]
    print("  %-28s %6.1f fps  (%d effects, %d frames)" % (fam, frames * 1000.0 / ms, len(names), frames))
total_frames = sum(f[0] for f in families.values())
total_ms = sum(f[1] for f in families.values())
print("  %-28s %6.1f fps" % ("all", total_frames * 1000.0 / total_ms))
print("  slowest single transition: %s, %.1f fps" % slowest)
