#!/usr/bin/env python3
# Draws the five 32 x 32 shape-kind pictures that the dialogs show as XPM files, each with its own number of
# colours (the transparent one included): anti-aliased outlines and a shaded fill, quantised down.
# Usage: python3 scripts/shape-kind-pictures.py, which writes sources/pictures/shape_kinds/*.xpm.
import math, os, sys

SIZE = 32
SS = 6  # subsamples per pixel side
OUTLINE = (0x1F, 0x4E, 0x79)
FILL_TOP = (0xDD, 0xEF, 0xFF)
FILL_BOTTOM = (0x8F, 0xC3, 0xEE)
WIDTH = 1.6

def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]; x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                c = not c
        return c
    def dist(x, y):
        best = 1e9
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]; x2, y2 = points[(i + 1) % n]
            dx, dy = x2 - x1, y2 - y1
            t = max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
        return best
    return inside, dist

def hexagon(flat):
    cx = cy = 16.0; r = 15.0
    pts = []
    for k in range(6):
        a = math.radians(60 * k + (0 if flat else 90))
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)

def rect():
    return polygon([(1, 7), (31, 7), (31, 25), (1, 25)])

def rounded(x0, y0, x1, y1, rad):
    def sd(x, y):
        qx = abs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - rad)
        qy = abs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - rad)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - rad
    return (lambda x, y: sd(x, y) < 0), (lambda x, y: abs(sd(x, y)))

def circle():
    return (lambda x, y: math.hypot(x - 16, y - 16) < 14.5), (lambda x, y: abs(math.hypot(x - 16, y - 16) - 14.5))

def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))

def render(shape):
    inside, dist = shape
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]; covered = 0
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS; y = py + (sy + 0.5) / SS
                    d = dist(x, y)
                    if d < WIDTH / 2:
                        c = OUTLINE
                    elif inside(x, y):
                        c = mix(FILL_TOP, FILL_BOTTOM, y / SIZE)
                    else:
                        continue
                    covered += 1
                    for i in range(3):
                        acc[i] += c[i]
            if covered * 2 < SS * SS:
                row.append(None)
            else:
                row.append(tuple(round(v / covered) for v in acc))
        pixels.append(row)
    return pixels

def quantize(pixels, count):
    counts = {}
    for row in pixels:
        for c in row:
            if c is not None:
                counts[c] = counts.get(c, 0) + 1
    # Each cluster: (sum weights, weighted colour) ; map original -> cluster id
    clusters = {i: [w, c] for i, (c, w) in enumerate(counts.items())}
    member = {c: i for i, c in enumerate(counts)}
    if len(clusters) < count:
        sys.exit("too few colours: %d < %d" % (len(clusters), count))
    def d2(a, b):
        return sum((a[i] - b[i]) ** 2 for i in range(3))
    while len(clusters) > count:
        keys = list(clusters)
        best = None
        for ai in range(len(keys)):
            for bi in range(ai + 1, len(keys)):
                a, b = clusters[keys[ai]], clusters[keys[bi]]
                cost = d2(a[1], b[1]) * a[0] * b[0] / (a[0] + b[0])
                if best is None or cost < best[0]:
                    best = (cost, keys[ai], keys[bi])
        _, ka, kb = best
        a, b = clusters[ka], clusters[kb]
        w = a[0] + b[0]
        clusters[ka] = [w, tuple((a[1][i] * a[0] + b[1][i] * b[0]) / w for i in range(3))]
        del clusters[kb]
        for c, k in member.items():
            if k == kb:
                member[c] = ka
    final = {k: tuple(round(v) for v in cl[1]) for k, cl in clusters.items()}
    # Two clusters may round to one colour; nudge to keep them distinct.
    seen = set()
    for k in final:
        c = final[k]
        while c in seen:
            c = (c[0], c[1], (c[2] + 1) % 256)
        final[k] = c; seen.add(c)
    return [[None if c is None else final[member[c]] for c in row] for row in pixels]

CHARS = [ch for ch in "." + "#+@$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"]

def xpm(name, pixels):
    colours = sorted({c for row in pixels for c in row if c is not None})
    code = {None: " "}
    for i, c in enumerate(colours):
        code[c] = CHARS[i]
    out = ["/* XPM */", "static const char* const %s_xpm[] = {" % name]
    out.append('"%d %d %d 1",' % (SIZE, SIZE, len(colours) + 1))
    out.append('"  c None",')
    for c in colours:
        out.append('"%s c #%02X%02X%02X",' % (code[c], *c))
    for i, row in enumerate(pixels):
        out.append('"%s"%s' % ("".join(code[c] for c in row), "," if i < SIZE - 1 else ""))
    out.append("};")
    return "\n".join(out) + "\n"

icons = [("hexagon", hexagon(False), 19), ("flat_hexagon", hexagon(True), 28),
         ("rectangle", rect(), 5), ("rounded_rect", rounded(1, 5, 31, 27, 8), 10),
         ("circle", circle(), 53)]
folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sources", "pictures", "shape_kinds")
for name, shape, colours in icons:
    with open(os.path.join(folder, name + ".xpm"), "w") as f:
        f.write(xpm(name, quantize(render(shape), colours - 1)))
