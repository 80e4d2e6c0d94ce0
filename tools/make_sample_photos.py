#!/usr/bin/env python3
"""Writes the generated example photos as PPM files (convert with cjpeg)."""
import math
import sys


def scene(kind, w, h):
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            u, v = x / w, y / h
            if kind == 0:  # sky, sun and hills
                r, g, b = 90 + 120 * v, 140 + 80 * v, 235 - 40 * v
                d = math.hypot(u - 0.72, v - 0.28)
                if d < 0.09:
                    r, g, b = 255, 230, 140
                hill = 0.62 + 0.08 * math.sin(u * 7.0) + 0.04 * math.sin(u * 17.0 + 1.0)
                if v > hill:
                    k = (v - hill) / (1.0 - hill)
                    r, g, b = 60 + 40 * k, 130 - 50 * k, 50 + 10 * k
            elif kind == 1:  # sea at dusk
                r, g, b = 250 - 120 * v, 140 - 60 * v, 90 + 90 * v
                if v > 0.55:
                    wave = 0.5 + 0.5 * math.sin(u * 60.0 + v * 40.0)
                    r, g, b = 30 + 40 * wave, 60 + 50 * wave, 110 + 60 * wave
            else:  # tiles and a ball
                c = ((x // 50) + (y // 50)) % 2
                r, g, b = (200, 190, 170) if c else (120, 90, 70)
                d = math.hypot(u - 0.5, (v - 0.5) * h / w)
                if d < 0.18:
                    shade = 1.0 - d / 0.18 * 0.6
                    r, g, b = 220 * shade, 40 * shade, 50 * shade
            row += bytes((max(0, min(255, int(r))), max(0, min(255, int(g))), max(0, min(255, int(b)))))
        rows.append(bytes(row))
    return b"P6\n%d %d\n255\n" % (w, h) + b"".join(rows)


if __name__ == "__main__":
    kind, w, h, out = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    with open(out, "wb") as f:
        f.write(scene(kind, w, h))
