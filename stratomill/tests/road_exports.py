"""Reads the files the standard road exports with readers that are not the program's own and prints what
they found, one record a line, for the road's suite to hold against the model it exported.

  road_exports.py dxf FILE
      ezdxf reads and audits the drawing: "READ|version", "WARN|text" for every warning the reader logged,
      "AUDIT|errors|fixes", "EXTENTS|x,y,z|x,y,z" (the header's $EXTMIN and $EXTMAX), then one line per model-space entity: "3DFACE|colour|x,y,z|x,y,z|x,y,z|x,y,z"
      (each coordinate the shortest text that reads back to the stored number) or "ENTITY|type|colour".
  road_exports.py 3ds FILE WORKFOLDER
      lib3ds' 3dsdump: "DUMP|name|vertices|faces", then "P|x,y,z" per point and "F|a,b,c" per face of the
      mesh, as the file stores them.
      assimp info: "INFO|meshes|vertices|faces" of the whole scene, then "INFOMESH|index|vertices|faces".
      assimp export to OBJ (written into WORKFOLDER): "OBJ|group|faces", then "T|x,y,z|x,y,z|x,y,z" per
      face, the corners in the face's order, in assimp's axes.
"""
import logging
import os
import re
import subprocess
import sys


def number(v):
    return repr(float(v))


def point(p):
    return ','.join(number(c) for c in (p[0], p[1], p[2] if len(p) > 2 else 0.0))


class Collect(logging.Handler):
    def __init__(self):
        super().__init__(logging.WARNING)
        self.texts = []

    def emit(self, record):
        self.texts.append(record.getMessage().replace('\n', ' '))


def read_dxf(path):
    import ezdxf
    warnings = Collect()
    logging.getLogger('ezdxf').addHandler(warnings)
    doc = ezdxf.readfile(path)
    print('READ|%s' % doc.dxfversion)
    auditor = doc.audit()
    for text in warnings.texts:
        print('WARN|%s' % text)
    print('AUDIT|%d|%d' % (len(auditor.errors), len(auditor.fixes)))
    print('EXTENTS|%s|%s' % (point(doc.header.get('$EXTMIN', (0, 0, 0))), point(doc.header.get('$EXTMAX', (0, 0, 0)))))
    for e in doc.modelspace():
        t = e.dxftype()
        c = e.dxf.get('color', 256)
        if t == '3DFACE':
            print('3DFACE|%d|%s' % (c, '|'.join(point(e.dxf.get('vtx%d' % i)) for i in range(4))))
        else:
            print('ENTITY|%s|%d' % (t, c))


def run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    return done.stdout.decode('utf-8', 'replace')


def read_3dsdump(path):
    section = None
    for line in run(['3dsdump', '-t', path]).splitlines():
        head = re.match(r'^\s*(\S+) vertices=(\d+) faces=(\d+)', line)
        if head:
            print('DUMP|%s|%s|%s' % head.groups())
            section = None
        elif 'point list:' in line:
            section = 'P'
        elif 'facelist:' in line:
            section = 'F'
        elif section is not None:
            fields = line.split()
            try:
                if section == 'P' and len(fields) >= 3:
                    print('P|%s' % ','.join(number(v) for v in fields[:3]))
                    continue
                if section == 'F' and len(fields) >= 3:
                    print('F|%s' % ','.join(str(int(v)) for v in fields[:3]))
                    continue
            except ValueError:
                pass
            section = None


def read_assimp(path, work):
    info = run(['assimp', 'info', path])
    totals = {}
    for key in ('Meshes', 'Vertices', 'Faces'):
        m = re.search(r'^%s:\s+(\d+)' % key, info, re.M)
        totals[key] = m.group(1) if m else '-1'
    print('INFO|%s|%s|%s' % (totals['Meshes'], totals['Vertices'], totals['Faces']))
    for m in re.finditer(r'^\s+(\d+) \([^)]*\): \[(\d+) / \d+ / (\d+) \|', info, re.M):
        print('INFOMESH|%s|%s|%s' % m.groups())
    obj = os.path.join(work, os.path.splitext(os.path.basename(path))[0] + '_assimp.obj')
    log = run(['assimp', 'export', path, obj])
    if not os.path.exists(obj):
        print('FAILED|%s' % log.replace('\n', ' '))
        return
    positions = []
    group = None
    faces = []

    def flush():
        if group is not None:
            print('OBJ|%s|%d' % (group, len(faces)))
            for f in faces:
                print('T|%s' % '|'.join(point(positions[i]) for i in f))

    with open(obj, encoding='utf-8', errors='replace') as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            if fields[0] == 'v':
                positions.append([float(v) for v in fields[1:4]])
            elif fields[0] in ('g', 'o'):
                flush()
                group = fields[1] if len(fields) > 1 else ''
                faces = []
            elif fields[0] == 'f':
                # "f a//n b//n c//n": 1-based position numbers, negative ones count from the end.
                corners = []
                for c in fields[1:]:
                    i = int(c.split('/')[0])
                    corners.append(i - 1 if i > 0 else len(positions) + i)
                faces.append(corners)
    flush()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == 'dxf':
        read_dxf(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == '3ds':
        read_3dsdump(sys.argv[2])
        read_assimp(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()
