#pragma once
// C3DObjectWnd: a DXF window whose content is one drawable 3D data object of the toolkit (C3DDataKv)
// instead of a DXF drawing. The object draws itself into the window's one display list; the camera is
// fitted to its box. The owner sets m_pObject before Create (Create builds the list and fits); after a later
// change it calls BuildListDxf and FitToScene. Commands, mouse and notifications are the DXF window's.

#include "scenecore/scenecore_export.h"
#include "scenecore/view/dxf_wnd_gl.h"

class C3DDataKv;

class SCENECORE_API C3DObjectWnd : public CDxfWndGL {
 public:
  C3DObjectWnd();
  ~C3DObjectWnd() override;

  /// Compiles the object's drawing (names initialised, enable state pushed around it) into the window's
  /// one list. \return 0 without an object (no list), 1 otherwise
  int BuildListDxf() override;
  /// The list, or the object's box while a drag runs with the painter's simplify option and picking off.
  /// Nothing without an object.
  void DrawScene(GLenum mode) override;
  /// Fits the camera to the object's box; nothing without an object.
  void FitToScene() override;

  C3DDataKv* m_pObject = nullptr;  ///< the object shown (not owned)
};
