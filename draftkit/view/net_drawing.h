#pragma once
// Helpers of the 2D platform around the axis net and the current store: a dialog placed at the view's upper
// right corner, net lines drawn through a view's transform, a region drawn with the drawing pen, components
// numbered in array order, and switching the store the views show.
#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "sketchkit/records.h"
#include "widgetry/fregion.h"

class CDC;
class CDialog;
class CGjNetLine;
class CGouJianEx;
class CGridDataBase;
class CTqViewKernel;

/// Moves the dialog, keeping its size, to the top of the window order with its right edge on the view
/// window's right edge and its top 2 pixels below the view window's top (screen coordinates).
DRAFTKIT_API void PlaceDialog(CTqViewKernel* view, CDialog* dialog);
/// Draws the net line through the view's model-to-device transform with the pen and mix mode selected in
/// dc: a straight line from its start to its end node, an arc counter-clockwise about its centre.
DRAFTKIT_API void DrawNetLine(CTqViewKernel* view, CDC* dc, CGjNetLine* line);
/// The same for a line given by its end points, arc flag and arc angle (degrees).
DRAFTKIT_API void DrawNetLine(CTqViewKernel* view, CDC* dc, float x1, float y1, float x2, float y2, int arc,
                              float arcAngle);
/// Draws every edge of the region with the pen (coordinates divided by the scale) on the layer: arcs with
/// Draw_Arc, straight edges with Draw_Line, both of width flag 1.
DRAFTKIT_API void DrawRegion(const CFRegion& region, CPenSGT::ELINETYPE lineType, CPenSGT* pen, float scale,
                             const char* layer);
/// Numbers the components 1, 2, 3 ... in array order (their m_nFemID).
DRAFTKIT_API void ReArrangeByFemID(CArray<CGouJianEx*, CGouJianEx*>& components);
/// Makes the store the current one (g_pCurDataBase and g_pCurGridData). With the refresh flag and a drawing
/// view, the view manager and the last drawing view show the store (their view-port maps emptied, the store
/// owned by the view's frame) and the manager fits again the model rectangle its window shows now.
DRAFTKIT_API void SwitchContainer(CGridDataBase* db, int refresh);
