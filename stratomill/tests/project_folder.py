"""Files of a project-edition project folder, written by independent writers for the test suites.

Arguments arrive as the suites' GBK bytes; paths name UTF-8 files on disk.

  project_folder.py ini <path> <section.key=value>...   "project.ini" by configparser, GBK encoded
  project_folder.py dxf <path> <face>...                one 3DFACE per face, "x,y,z;x,y,z;x,y,z[;x,y,z]"
                                                        (three corners: the fourth repeats the third)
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


def write_dxf(path, faces):
    import ezdxf

    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for face in faces:
        corners = [tuple(float(v) for v in c.split(",")) for c in face.split(";")]
        if len(corners) == 3:
            corners.append(corners[2])
        msp.add_3dface(corners)
    doc.saveas(path)


def main():
    kind, path = sys.argv[1], text(sys.argv[2])
    if kind == "ini":
        write_ini(path, sys.argv[3:])
    elif kind == "dxf":
        write_dxf(path, sys.argv[3:])
    else:
        raise SystemExit("unknown kind " + kind)


if __name__ == "__main__":
    main()
