// Chaining of segments into polylines.

#include <algorithm>
#include <vector>

#include "meshwork/polyline.h"
#include "meshwork/segment.h"

using TriMesh::CKvPoint3d;

bool CKvSeg3d::LinkSeg(std::vector<CKvSeg3d>& segs, std::vector<CKvPolyLine>& lines)
{
    // The count is checked before zero-length segments are dropped, so two segments that are both
    // of zero length return true and add no line.
    if (segs.size() < 2)
        return false;
    // A zero-length segment joins nothing: it is consumed without adding a point.
    segs.erase(std::remove_if(segs.begin(), segs.end(),
                              [](const CKvSeg3d& s) { return s.m_ptStart == s.m_ptEnd; }),
               segs.end());
    while (!segs.empty()) {
        // A copy is needed: the erase below shifts the next segment into the slot a reference
        // would point at.
        const CKvSeg3d seed = segs.front();
        segs.erase(segs.begin());
        CKvPoint3d head = seed.m_ptStart;
        CKvPoint3d tail = seed.m_ptEnd;
        CKvPolyLine line;
        line.AddVertex(head);
        line.AddVertex(tail);

        // Grow the chain at either end; after every join the scan restarts from the first segment left.
        bool joined = true;
        while (joined) {
            joined = false;
            for (size_t k = 0; k < segs.size(); ++k) {
                const CKvPoint3d p = segs[k].m_ptStart;
                const CKvPoint3d q = segs[k].m_ptEnd;
                if (head == p) {
                    head = q;
                    line.InsertVertex(0, head);
                } else if (head == q) {
                    head = p;
                    line.InsertVertex(0, head);
                } else if (tail == p) {
                    tail = q;
                    line.AddVertex(tail);
                } else if (tail == q) {
                    tail = p;
                    line.AddVertex(tail);
                } else {
                    continue;
                }
                // The erase shifts the later segments, and the new end may match one already
                // passed over, so the scan starts again at 0. Each join removes one segment, so
                // the loop ends.
                segs.erase(segs.begin() + k);
                joined = true;
                break;
            }
        }
        // Sides AB, BC, CD, DA give D A B C D, since DA matches at the head. Dropping the last D
        // leaves four vertices, and the closed flag stands for the side C-D.
        if (head == tail) {
            line.SetClosed(true);
            line.DelVertex(line.NumVerts() - 1);
        }
        lines.push_back(line);
    }
    return true;
}
