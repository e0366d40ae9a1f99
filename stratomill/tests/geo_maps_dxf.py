"""Reads a DXF file with ezdxf for the plan-drawing suite: the audit's error and fix counts, then one line
per model-space entity: type|layer|colour|elevation|width|closed|vertices|text."""
import sys

import ezdxf


def f(v):
    return '%.6g' % v


doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print('AUDIT|%d|%d' % (len(auditor.errors), len(auditor.fixes)))
for e in doc.modelspace():
    t = e.dxftype()
    layer = e.dxf.get('layer', '0')
    c = e.dxf.get('color', 256)
    elev, width, closed, verts, text = 0.0, 0.0, 0, '', ''
    if t == 'LWPOLYLINE':
        elev = e.dxf.get('elevation', 0.0)
        pts = list(e.get_points('xyse'))
        width = pts[0][2] if pts else 0.0
        closed = 1 if e.closed else 0
        verts = ';'.join('%s,%s' % (f(p[0]), f(p[1])) for p in pts)
    elif t == 'TEXT':
        verts = '%s,%s' % (f(e.dxf.insert[0]), f(e.dxf.insert[1]))
        width = e.dxf.height
        text = e.dxf.text
    elif t == 'CIRCLE':
        verts = '%s,%s' % (f(e.dxf.center[0]), f(e.dxf.center[1]))
        width = e.dxf.radius
    print('%s|%s|%d|%s|%s|%d|%s|%s' % (t, layer, c, f(elev), f(width), closed, verts, text))
