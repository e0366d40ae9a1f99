"""Reads a DXF file with ezdxf for the geology output suites: the audit's error and fix counts, then one
line per model-space entity: type|colour|coordinates|text."""
import sys

import ezdxf


def f(v):
    return '%.6g' % v


def pt(p):
    return ','.join(f(c) for c in (p[0], p[1], p[2] if len(p) > 2 else 0.0))


doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print('AUDIT|%d|%d' % (len(auditor.errors), len(auditor.fixes)))
for e in doc.modelspace():
    t = e.dxftype()
    c = e.dxf.get('color', 256)
    if t in ('SOLID', '3DFACE'):
        body = '|'.join(pt(e.dxf.get('vtx%d' % i)) for i in range(4))
    elif t == 'LINE':
        body = pt(e.dxf.start) + '|' + pt(e.dxf.end)
    elif t == 'TEXT':
        body = pt(e.dxf.insert) + '|' + f(e.dxf.height) + '|' + e.dxf.text
    elif t == 'CIRCLE':
        body = pt(e.dxf.center) + '|' + f(e.dxf.radius)
    elif t == 'HATCH':
        body = ';'.join(','.join(pt(v) for v in getattr(p, 'vertices', [])) for p in e.paths) + '|' + \
            e.dxf.pattern_name
    else:
        body = ''
    print('%s|%d|%s' % (t, c, body))
