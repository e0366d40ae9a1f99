"""Files of a project-edition project folder, written by independent writers for the test suites.

Arguments arrive as the suites' GBK bytes; paths name UTF-8 files on disk.

  project_folder.py ini <path> <section.key=value>...   "project.ini" by configparser, GBK encoded
  project_folder.py dxf <path> <face>...                one 3DFACE per face, "x,y,z;x,y,z;x,y,z[;x,y,z]"
                                                        (three corners: the fourth repeats the third)
  project_folder.py box <path> XMIN YMIN ZMIN XMAX YMAX ZMAX [tri]
                                                        a closed box: six outward faces, each one
                                                        quadrilateral 3DFACE, or with "tri" two triangles
                                                        (fourth corner repeating the third)
"""
import configparser
import os
import sys


def text(arg):
    return os.fsencode(arg).decode("gbk")


def write_ini(path, items):
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str  # keep the keys' case
    for item in items:
        name, value = text(item).split("=", 1)
        section, key = name.split(".", 1)
        if not ini.has_section(section):
            ini.add_section(section)
        ini.set(section, key, value)
    with open(path, "w", encoding="gbk") as out:
        ini.write(out)


def save_faces(path, faces):
    """One 3DFACE per list of three or four corners (three: the fourth repeats the third)."""
    import ezdxf

    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for corners in faces:
        corners = list(corners)
        if len(corners) == 3:
            corners.append(corners[2])
        msp.add_3dface(corners)
    doc.saveas(path)


def write_dxf(path, faces):
    save_faces(path, [[tuple(float(v) for v in c.split(",")) for c in face.split(";")] for face in faces])


def write_box(path, args):
    if len(args) not in (6, 7) or (len(args) == 7 and args[6] != "tri"):
        raise SystemExit("box: XMIN YMIN ZMIN XMAX YMAX ZMAX [tri]")
    x0, y0, z0, x1, y1, z1 = (float(v) for v in args[:6])
    # Corners of each face counter-clockwise seen from outside.
    quads = [
        [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)],  # bottom
        [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],  # top
        [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],  # front
        [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)],  # back
        [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)],  # left
        [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],  # right
    ]
    if len(args) == 7:
        faces = [t for a, b, c, d in quads for t in ([a, b, c], [a, c, d])]
    else:
        faces = quads
    save_faces(path, faces)


def main():
    kind, path = sys.argv[1], text(sys.argv[2])
    if kind == "ini":
        write_ini(path, sys.argv[3:])
    elif kind == "dxf":
        write_dxf(path, sys.argv[3:])
    elif kind == "box":
        write_box(path, sys.argv[3:])
    else:
        raise SystemExit("unknown kind " + kind)


if __name__ == "__main__":
    main()
