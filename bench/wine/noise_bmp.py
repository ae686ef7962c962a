#!/usr/bin/env python3
"""Writes 24-bit BMP pictures of random pixels (which no compressor can
shrink) into FOLDER until they add up to about MB megabytes.
    noise_bmp.py FOLDER MB WIDTH HEIGHT"""
import os
import struct
import sys

folder, mb, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
os.makedirs(folder, exist_ok=True)
row = (width * 3 + 3) & ~3
size = 54 + row * height
count = max(1, (mb << 20) // size)
for i in range(count):
    header = b"BM" + struct.pack("<IHHI", size, 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, row * height, 2835, 2835, 0, 0)
    with open(os.path.join(folder, "noise%04d.bmp" % i), "wb") as f:
        f.write(header)
        f.write(os.urandom(row * height))
print(count)
