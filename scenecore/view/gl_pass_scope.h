#pragma once
// The GL state a drawing pass (a paint, a fit's measure, a pick) sets, given back however the pass ends.

#include <vector>

#include "scenecore/scenecore_export.h"
#include "scenecore/view/gl_text.h"

/// Made at the start of a drawing pass, it leaves the GL as the pass found it when it goes, also when a
/// component's drawing throws half way: the matrix and attribute stacks back to their depths (so a matrix a
/// pass pushed is popped), the matrix mode, the render mode (a feedback or selection pass back to rendering)
/// and the text-mark hook (GLTextMarks). A pass ended by an exception may have left a glBegin or a display
/// list open: those are closed first. Nothing here allocates or throws. A GL context must be current.
class SCENECORE_API CGLPassScope {
 public:
  CGLPassScope();
  ~CGLPassScope();
  CGLPassScope(const CGLPassScope&) = delete;
  CGLPassScope& operator=(const CGLPassScope&) = delete;

 private:
  int m_nUncaught;
  int m_nMatrixMode;
  int m_nModelViewDepth;
  int m_nProjectionDepth;
  int m_nTextureDepth;
  int m_nAttribDepth;
  int m_nClientAttribDepth;
  int m_nRenderMode;
  std::vector<SGLTextMark>* m_pTextMarks;
};
