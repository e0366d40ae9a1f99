#!/usr/bin/python3
"""Writes the DXF contour files of the terrain suite (run from this folder; needs python3-ezdxf)."""
import ezdxf

X0, Y0 = 512000.0, 3012000.0  # survey-sized plan offset of the contours

# R12: 3D POLYLINEs. An open line, a line closed by repeating its first vertex, a line with the closed flag.
doc = ezdxf.new("R12")
msp = doc.modelspace()
msp.add_polyline3d([(X0 + 0.001, Y0 + 0.002, 10.0), (X0 + 10, Y0, 11.0), (X0 + 10, Y0 + 10, 12.0)])
msp.add_polyline3d([(X0 + 20, Y0, 5.0), (X0 + 30, Y0, 5.5), (X0 + 30, Y0 + 10, 6.0), (X0 + 20, Y0 + 10, 6.5),
                    (X0 + 20, Y0, 5.0)])
msp.add_polyline3d([(X0 + 40, Y0, 7.0), (X0 + 50, Y0, 7.0), (X0 + 45, Y0 + 8, 7.0)], close=True)
msp.add_line((X0, Y0, 0), (X0 + 1, Y0 + 1, 0))  # not a contour
doc.saveas("contours_r12.dxf")

# R2000: LWPOLYLINEs at their elevations, one open and one closed.
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_lwpolyline([(X0, Y0), (X0 + 10, Y0), (X0 + 10, Y0 + 10)], dxfattribs={"elevation": 20.0})
msp.add_lwpolyline([(X0, Y0 + 20), (X0 + 10, Y0 + 20), (X0 + 5, Y0 + 30)], close=True,
                   dxfattribs={"elevation": 25.0})
doc.saveas("contours_lw.dxf")
