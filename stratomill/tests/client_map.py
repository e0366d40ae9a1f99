"""Writes a client's site map (the ground survey a client hands over) as DXF with ezdxf, for the client
edition's road.

usage: client_map.py COLLARS OUT.dxf POINTS.txt

COLLARS is a text file with one borehole per line, "x,y,collar" in survey coordinates. The map gets
elevation points over the boreholes' site and a margin round it: on a jittered grid (no four points on one
circle, so the plan triangulation of the points is unique), each an insert of the block "GC" on the layer
"GCD" at (x, y, z) carrying its elevation as an attribute, with a text label beside it on the same layer.
The ground rises and falls within a metre of the boreholes' collars, so that it runs through the top
stratum. Contour lines on the layer "DGX", a border on "TK" and a title text make the rest of the drawing:
nothing the terrain import takes. The points written are listed in POINTS.txt as "x,y,z", in file order.
The drawing is audited before it is saved.
"""

import math
import random
import sys

import ezdxf

SPACING = 12.0  # grid spacing of the elevation points, metres
MARGIN = 24.0  # the points reach this far beyond the outermost boreholes
JITTER = 2.5  # largest shift of a grid point from its grid position


def collars(path):
    out = []
    with open(path) as f:
        for line in f:
            if line.strip():
                x, y, z = (float(v) for v in line.split(","))
                out.append((x, y, z))
    return out


def ground(holes, x, y):
    """The collar surface (inverse squared distance) with a swell of under a metre on it."""
    num = den = 0.0
    for hx, hy, hz in holes:
        d2 = (x - hx) ** 2 + (y - hy) ** 2
        if d2 < 1e-6:
            base = hz
            break
        num += hz / d2
        den += 1.0 / d2
    else:
        base = num / den
    return base + 0.3 + 0.6 * math.sin(x / 23.0) * math.cos(y / 31.0)


def main():
    holes = collars(sys.argv[1])
    xs = [h[0] for h in holes]
    ys = [h[1] for h in holes]
    x0, x1 = min(xs) - MARGIN, max(xs) + MARGIN
    y0, y1 = min(ys) - MARGIN, max(ys) + MARGIN
    nx = int(math.ceil((x1 - x0) / SPACING))
    ny = int(math.ceil((y1 - y0) / SPACING))
    rnd = random.Random(55)

    doc = ezdxf.new("R2000")
    for name, colour in (("GCD", 1), ("DGX", 3), ("TK", 7)):
        doc.layers.add(name, color=colour)
    block = doc.blocks.new(name="GC")
    block.add_circle((0, 0), 0.3)
    block.add_attdef("GC", (0.5, 0.0), dxfattribs={"height": 1.0})
    msp = doc.modelspace()

    points = []
    for i in range(nx + 1):
        for j in range(ny + 1):
            # The corners stay put so that the points cover the whole margin.
            edge_x = i in (0, nx)
            edge_y = j in (0, ny)
            x = x0 + (x1 - x0) * i / nx + (0.0 if edge_x else rnd.uniform(-JITTER, JITTER))
            y = y0 + (y1 - y0) * j / ny + (0.0 if edge_y else rnd.uniform(-JITTER, JITTER))
            z = round(ground(holes, x, y), 3)
            x = round(x, 3)
            y = round(y, 3)
            points.append((x, y, z))
            insert = msp.add_blockref("GC", (x, y, z), dxfattribs={"layer": "GCD"})
            insert.add_attrib("GC", "%.2f" % z, (x + 0.5, y, z), dxfattribs={"layer": "GCD", "height": 1.0})
            msp.add_text("%.2f" % z, dxfattribs={"layer": "GCD", "height": 1.0, "insert": (x + 0.5, y - 1.5, z)})

    # Contour lines every 0.5 m along the rows of the grid: polylines at their height, as a drawing holds them.
    for level in (20.0, 20.5, 21.0, 21.5):
        for j in range(0, ny + 1, 4):
            y = y0 + (y1 - y0) * j / ny
            run = []
            for k in range(0, 200):
                x = x0 + (x1 - x0) * k / 199
                if abs(ground(holes, x, y) - level) < 0.15:
                    run.append((x, y))
            if len(run) >= 2:
                msp.add_lwpolyline(run, dxfattribs={"layer": "DGX", "elevation": level})
    msp.add_lwpolyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], close=True, dxfattribs={"layer": "TK"})
    msp.add_text("甲方院地形图", dxfattribs={"layer": "TK", "height": 3.0, "insert": (x0, y1 + 2.0)})

    auditor = doc.audit()
    if auditor.has_errors:
        sys.exit("the map does not pass the audit")
    doc.saveas(sys.argv[2])
    with open(sys.argv[3], "w") as f:
        for x, y, z in points:
            f.write("%.3f,%.3f,%.3f\n" % (x, y, z))


if __name__ == "__main__":
    main()
