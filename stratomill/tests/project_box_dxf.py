"""Writes a closed box as 3DFACEs with ezdxf, for the project edition's suites: six outward faces, each one
quadrilateral 3DFACE, or with "tri" two triangles (fourth corner repeating the third).

usage: project_box_dxf.py PATH XMIN YMIN ZMIN XMAX YMAX ZMAX [tri]
"""
import sys

import ezdxf

path = sys.argv[1]
x0, y0, z0, x1, y1, z1 = (float(v) for v in sys.argv[2:8])
triangles = len(sys.argv) > 8 and sys.argv[8] == "tri"

# Corners of each face counter-clockwise seen from outside.
faces = [
    [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)],  # bottom
    [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],  # top
    [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],  # front
    [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)],  # back
    [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)],  # left
    [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],  # right
]

doc = ezdxf.new("R2000")
msp = doc.modelspace()
for a, b, c, d in faces:
    if triangles:
        msp.add_3dface([a, b, c, c])
        msp.add_3dface([a, c, d, d])
    else:
        msp.add_3dface([a, b, c, d])
doc.saveas(path)
