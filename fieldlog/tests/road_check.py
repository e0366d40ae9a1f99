"""Checks a drawing that Fieldlog's viewer saved as DXF, read back by ezdxf.

road_check.py chart FILE COLOURS TEXT...   the column chart: the audit is clean, one SOLID per layer in the
                                           layers' colours (comma separated, top first) and every TEXT given
road_check.py section FILE LENGTH COLOURS  the section: the audit is clean, SOLIDs whose x runs from 0 to
                                           LENGTH (metres) leg after leg, each in one of the COLOURS

Prints what does not hold and exits with 1; exits with 0 when everything holds.
"""
import sys

import ezdxf

TOL = 1e-3


def main(argv):
    kind, path = argv[1], argv[2]
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    problems = []
    if auditor.errors:
        problems.append('audit errors: %d' % len(auditor.errors))
    msp = doc.modelspace()
    solids = [e for e in msp if e.dxftype() == 'SOLID']
    texts = [e.dxf.text for e in msp if e.dxftype() == 'TEXT']
    if kind == 'chart':
        colours = [int(c) for c in argv[3].split(',')]
        got = [s.dxf.color for s in solids]
        if got != colours:
            problems.append('solid colours %s, expected %s' % (got, colours))
        for text in argv[4:]:
            if text not in texts:
                problems.append('no text %r among %r' % (text, texts))
    elif kind == 'section':
        length = float(argv[3])
        colours = {int(c) for c in argv[4].split(',')}
        if not solids:
            problems.append('no solids')
        xs = []
        for s in solids:
            v = [s.dxf.get('vtx%d' % i) for i in range(4)]
            # corners: (s, top A), (s + d, top B), (s, bottom A), (s + d, bottom B)
            if abs(v[0][0] - v[2][0]) > TOL or abs(v[1][0] - v[3][0]) > TOL or v[1][0] <= v[0][0]:
                problems.append('solid corners out of order: %s' % [tuple(p) for p in v])
            if v[0][1] < v[2][1] - TOL or v[1][1] < v[3][1] - TOL:
                problems.append('solid upside down: %s' % [tuple(p) for p in v])
            if s.dxf.color not in colours:
                problems.append('solid colour %d is no stratum colour' % s.dxf.color)
            xs += [v[0][0], v[1][0]]
        if xs and (abs(min(xs)) > TOL or abs(max(xs) - length) > TOL):
            problems.append('section runs from %g to %g, expected 0 to %g' % (min(xs), max(xs), length))
    else:
        problems.append('unknown check %r' % kind)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
