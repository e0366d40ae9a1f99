"""Writes the insert and hatch drawing of the DXF painter's tests and prints, one line each, the world
coordinates ezdxf gives the lines inside its inserts ("x1 y1 z1 x2 y2 z2").

Usage: ezdxf_inserts.py FILE
"""
import sys

import ezdxf
from ezdxf import disassemble

doc = ezdxf.new('R2000')
msp = doc.modelspace()

inner = doc.blocks.new('INNER', base_point=(1, 0, 0))
inner.add_line((1, 0), (4, 0))

outer = doc.blocks.new('OUTER', base_point=(5, 5, 0))
outer.add_line((5, 5), (15, 5))
outer.add_blockref('INNER', (5, 10), dxfattribs={'rotation': 30})

msp.add_blockref('OUTER', (10, 20), dxfattribs={'rotation': 90, 'xscale': 2, 'yscale': 2})
msp.add_blockref('INNER', (-40, 40), dxfattribs={'xscale': 3, 'yscale': 3})

# A square from (-60, -60) to (-20, -20) whose west edge bulges out into a half circle.
hatch = msp.add_hatch(color=7)
hatch.paths.add_polyline_path([(-60, -60, 0), (-20, -60, 0), (-20, -20, 0), (-60, -20, 1)], is_closed=True)

doc.saveas(sys.argv[1])

for e in disassemble.recursive_decompose(msp):
    if e.dxftype() == 'LINE':
        s, t = e.dxf.start, e.dxf.end
        print('%.6f %.6f %.6f %.6f %.6f %.6f' % (s.x, s.y, s.z, t.x, t.y, t.z))
