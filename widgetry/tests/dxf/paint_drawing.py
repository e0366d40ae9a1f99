"""Writes the DXF windows' painting fixture with ezdxf: a line coloured by its layer, a block insert whose
line is coloured by block, a dashed line, a GBK text turned 90 degrees, a solid hatch, an arc, polylines
bulged both ways and a wide bulged polyline. Usage: paint_drawing.py <path>"""
import sys

import ezdxf

doc = ezdxf.new("R2000")
msp = doc.modelspace()
doc.layers.add("RED", color=1)
doc.linetypes.add("DASHED6", pattern=[10.0, 6.0, -4.0], description="dash 6 gap 4")
msp.add_line((0, 90), (40, 90), dxfattribs={"layer": "RED"})
blk = doc.blocks.new("BLK", base_point=(5, 0))
blk.add_line((5, 0), (25, 0), dxfattribs={"color": 0})
msp.add_blockref("BLK", (50, 90), dxfattribs={"color": 3})
msp.add_line((0, 70), (100, 70), dxfattribs={"color": 5, "linetype": "DASHED6"})
msp.add_text("钻孔", dxfattribs={"insert": (90, 4), "height": 8, "rotation": 90, "color": 1})
hatch = msp.add_hatch(color=4)
hatch.paths.add_polyline_path([(0, 0), (20, 0), (20, 20), (0, 20)], is_closed=True)
msp.add_arc((40, 40), 10, 0, 90, dxfattribs={"color": 1})
msp.add_lwpolyline([(60, 30, 0, 0, 1), (80, 30, 0, 0, 0)], format="xyseb", dxfattribs={"color": 1})
msp.add_lwpolyline([(60, 50, 0, 0, -1), (80, 50, 0, 0, 0)], format="xyseb", dxfattribs={"color": 5})
msp.add_lwpolyline([(0, 50, 4, 4, 0.5), (20, 50, 4, 4, 0)], format="xyseb", dxfattribs={"color": 3})
# Texts as GBK bytes; ezdxf keeps ANSI_1252 in the header, so the header is put right afterwards.
doc.saveas(sys.argv[1], encoding="cp936")
with open(sys.argv[1], "rb") as fp:
    data = fp.read()
with open(sys.argv[1], "wb") as fp:
    fp.write(data.replace(b"$DWGCODEPAGE\n  3\nANSI_1252", b"$DWGCODEPAGE\n  3\nANSI_936", 1))
