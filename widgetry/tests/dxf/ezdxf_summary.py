"""Summarises a DXF file as ezdxf reads it, one line per fact, for the DXF model's tests.

Usage: ezdxf_summary.py FILE        prints the audit result, tables and every model-space and block entity
       ezdxf_summary.py --styles FILE  the same, after one line per text style
       ezdxf_summary.py --make DIR  writes the reference drawings r12.dxf, r2000.dxf, r2018.dxf and the
                             binary binary.dxf into DIR
"""
import re
import sys

import ezdxf


def u(text):
    """Text with its \\U+XXXX escapes decoded."""
    return re.sub(r'\\U\+([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), text)


def up(name):
    return name.upper()


def f(v):
    return '%.6g' % v


def pt(p):
    return ','.join(f(c) for c in (p[0], p[1], p[2] if len(p) > 2 else 0.0))


def head(e):
    return '%s|%s|%d|%s' % (e.dxftype(), u(e.dxf.layer), e.dxf.get('color', 256),
                            up(u(e.dxf.get('linetype', 'BYLAYER'))))


def entity_line(e):
    t = e.dxftype()
    h = head(e).replace('LWPOLYLINE', 'POLYLINE', 1)
    if t == 'POINT':
        return '%s|%s' % (h, pt(e.dxf.location))
    if t == 'LINE':
        return '%s|%s|%s' % (h, pt(e.dxf.start), pt(e.dxf.end))
    if t == 'TEXT':
        return '%s|%s|%s|%s|%s|%s|%s' % (h, pt(e.dxf.insert), f(e.dxf.height), f(e.dxf.get('rotation', 0)),
                                         f(e.dxf.get('width', 1)), up(u(e.dxf.get('style', 'Standard'))),
                                         u(e.dxf.text))
    if t == 'CIRCLE':
        return '%s|%s|%s' % (h, pt(e.dxf.center), f(e.dxf.radius))
    if t == 'ARC':
        return '%s|%s|%s|%s|%s' % (h, pt(e.dxf.center), f(e.dxf.radius), f(e.dxf.start_angle), f(e.dxf.end_angle))
    if t == 'LWPOLYLINE':
        z = e.dxf.get('elevation', 0.0)
        vs = ';'.join('%s,%s,%s,%s,%s,%s' % (f(x), f(y), f(z), f(s), f(w), f(b)) for x, y, s, w, b in
                      e.get_points('xyseb'))
        return '%s|%d|%s' % (h, 1 if e.closed else 0, vs)
    if t == 'POLYLINE' and e.is_2d_polyline and (e.dxf.flags & 6) == 0 and all(
            (v.dxf.flags & 0x1F) == 0 for v in e.vertices):
        z = e.dxf.get('elevation', (0, 0, 0))[2]
        vs = ';'.join('%s,%s,%s,%s,%s,%s' % (f(v.dxf.location[0]), f(v.dxf.location[1]), f(z),
                                             f(v.dxf.get('start_width', 0)), f(v.dxf.get('end_width', 0)),
                                             f(v.dxf.get('bulge', 0))) for v in e.vertices)
        return '%s|%d|%s' % (h, e.dxf.flags & 1, vs)
    if t == 'POLYLINE':
        vs = ';'.join('%s,%s,%s,%s,%s' % (pt(v.dxf.location), f(v.dxf.get('start_width', 0)),
                                        f(v.dxf.get('end_width', 0)), f(v.dxf.get('bulge', 0)),
                                        v.dxf.flags & 0x1F) for v in e.vertices)
        return '%s|%d|%s' % (h, e.dxf.flags & 7, vs)
    if t in ('SOLID', '3DFACE'):
        return '%s|%s' % (h, '|'.join(pt(e.dxf.get('vtx%d' % i)) for i in range(4)))
    if t == 'INSERT':
        return '%s|%s|%s|%s|%s|%s' % (h, u(e.dxf.name), pt(e.dxf.insert), f(e.dxf.get('xscale', 1)),
                                      f(e.dxf.get('yscale', 1)), f(e.dxf.get('rotation', 0)))
    if t == 'DIMENSION':
        return '%s|%s|%s|%d|%s' % (h, e.dxf.geometry, pt(e.dxf.defpoint), e.dxf.dimtype, e.dxf.get('dimstyle', ''))
    if t == 'HATCH':
        out = []
        for path in e.paths:
            if hasattr(path, 'vertices'):
                out.append(';'.join('%s,%s,%s' % (f(v[0]), f(v[1]), f(v[2] if len(v) > 2 else 0.0))
                                    for v in path.vertices))
        return '%s|%s|%d|%s' % (h, e.dxf.pattern_name, e.dxf.solid_fill, '/'.join(out))
    return h


def summary(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print('AUDIT|%d|%d' % (len(auditor.errors), len(auditor.fixes)))
    for err in auditor.errors:
        print('AUDITERROR|%s' % err.message)
    for fix in auditor.fixes:
        print('AUDITFIX|%s' % fix.message)
    print('VERSION|%s' % doc.dxfversion)
    for layer in doc.layers:
        print('LAYER|%s|%d|%s' % (u(layer.dxf.name), layer.dxf.color, up(u(layer.dxf.linetype))))
    for lt in doc.linetypes:
        elements = [t.value for t in lt.pattern_tags.tags if t.code == 49] if lt.pattern_tags else []
        print('LTYPE|%s|%s' % (up(u(lt.dxf.name)), ','.join(f(v) for v in elements)))
    for e in doc.modelspace():
        print('E|' + entity_line(e))
    for block in doc.blocks:
        if block.name.lower() in ('*model_space', '*paper_space', '$model_space', '$paper_space'):
            continue
        print('BLOCK|%s|%s|%d' % (u(block.name), pt(block.block.dxf.base_point), len(block)))
        for e in block:
            print('B|%s|%s' % (u(block.name), entity_line(e)))


def make(folder):
    for version, name in (('R12', 'r12'), ('R2000', 'r2000'), ('R2018', 'r2018')):
        doc = ezdxf.new(version)
        doc.layers.add('\u5730\u5c42A', color=3)
        msp = doc.modelspace()
        msp.add_line((1.5, 2.25, 0), (3, 4, 5), dxfattribs={'layer': '\u5730\u5c42A', 'color': 1})
        msp.add_point((7, 8, 9))
        msp.add_circle((1, 1), 2.5, dxfattribs={'color': 5})
        msp.add_arc((2, 3), 4, 10, 200)
        msp.add_text('\u94bb\u5b54 ZK1', dxfattribs={'insert': (10, 20), 'height': 2.0, 'rotation': 30})
        if version == 'R12':
            msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], dxfattribs={'closed': True})
        else:
            msp.add_lwpolyline([(0, 0, 0.5, 1.0, 0.25), (10, 0, 0, 0, 0), (10, 10, 0, 0, 0)],
                               format='xyseb', dxfattribs={'closed': True})
        msp.add_polyline3d([(0, 0, 1), (5, 5, 2), (9, 1, 3)])
        msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
        msp.add_3dface([(0, 0, 0), (1, 0, 1), (1, 1, 2), (0, 1, 3)])
        blk = doc.blocks.new('MARK', base_point=(1, 1))
        blk.add_line((0, 0), (2, 2))
        blk.add_circle((1, 1), 0.5)
        msp.add_blockref('MARK', (50, 60), dxfattribs={'xscale': 2, 'yscale': 3, 'rotation': 45})
        if version == 'R12':
            msp.add_trace([(0, 0), (1, 0), (0, 1), (1, 1)])
        else:
            msp.add_mtext('skipped')
            # A hatch bounded by edges: two lines, a counter-clockwise and a clockwise half circle.
            hatch = msp.add_hatch(color=2)
            path = hatch.paths.add_edge_path()
            path.add_line((0, 0), (4, 0))
            path.add_arc((4, 2), 2, -90, 90, ccw=True)
            path.add_line((4, 4), (0, 4))
            path.add_arc((0, 2), 2, 270, 90, ccw=False)
        path = '%s/%s.dxf' % (folder, name)
        if version == 'R2000':
            doc.saveas('%s/binary.dxf' % folder, fmt='bin')
            # Texts as GBK bytes under the code page ANSI_936 (ezdxf keeps ANSI_1252 in the header, so the
            # header is set afterwards); R12 keeps ANSI_1252 and writes Chinese as \\U+ escapes.
            doc.saveas(path, encoding='cp936')
            with open(path, 'rb') as fp:
                data = fp.read()
            with open(path, 'wb') as fp:
                fp.write(data.replace(b'$DWGCODEPAGE\n  3\nANSI_1252', b'$DWGCODEPAGE\n  3\nANSI_936', 1))
        else:
            doc.saveas(path)


def styles(path):
    doc = ezdxf.readfile(path)
    for style in doc.styles:
        print('STYLE|%s|%s|%s|%s|%s' % (up(u(style.dxf.name)), u(style.dxf.get('font', '')),
                                        u(style.dxf.get('bigfont', '')), f(style.dxf.get('height', 0)),
                                        f(style.dxf.get('width', 1))))


if __name__ == '__main__':
    if sys.argv[1] == '--make':
        make(sys.argv[2])
    elif sys.argv[1] == '--styles':
        styles(sys.argv[2])
        summary(sys.argv[2])
    else:
        summary(sys.argv[1])
