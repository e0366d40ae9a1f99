// Stratum textures and the terrain image of the project object. The texture files of the strata sit in
// the folder "texture/" of the program folder, one per stratum and display mode: "<name>-<mode>.jpg", or
// "<name>-<mode>.bmp" where no ".jpg" exists.

#include <cstring>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "platform/core/gbk.h"
#include "platform/ui/gl_context.h"
#include "scenecore/view/opengl_view.h"
#include "scenecore/view/progress_wnd.h"
#include "scenecore/view/viewport.h"
#include "stratomill/app_geo_info.h"
#include "utilkit/gl_image.h"
#include "utilkit/rgb_surface.h"
#include "widgetry/services.h"

namespace {

/// Bits per pixel of a stratum texture image.
constexpr int kTextureBits = 24;

/// Drops the stratum's texture image and file name.
void FreeTexture(CKvGeoDiCeng& stratum) {
  delete stratum.m_pTextureImage;
  stratum.m_pTextureImage = nullptr;
  stratum.m_strTextureFile.Empty();
  stratum.m_bTextureLoaded = 0;
}

}  // namespace

bool CAppGeoInfo::IsSafeTextureName(const CString& name) {
  const char* text = name;
  const size_t len = std::strlen(text);
  if (std::strstr(text, "..") != nullptr) return false;  // '.' is never the second byte of a character
  for (const char* p = text; p < text + len;) {
    const char* next = platform::GbkNextChar(p, text + len);
    if (next == p + 1 && (*p == '/' || *p == '\\')) return false;
    p = next;
  }
  return true;
}

void CAppGeoInfo::LoadDiCengTexture(CKvProgressWnd* progress) { LoadDiCengTexture(m_vecDiCeng, progress); }

void CAppGeoInfo::LoadDiCengTexture(std::vector<CKvGeoDiCeng*>& strata, CKvProgressWnd* progress) const {
  if (progress != nullptr) {
    progress->SetRange(static_cast<int>(strata.size()) + 1);
    progress->SetPos(0);
    progress->SetText("%s", kTextureProgressText);
  }
  for (CKvGeoDiCeng* stratum : strata) {
    stratum->m_bTextureDraw = m_bAutoNormal;
    FreeTexture(*stratum);
    if (m_nTextureMode == 0) {
      stratum->m_bTexture = 0;
      continue;
    }
    if (IsSafeTextureName(stratum->m_strName)) {
      CString jpg, path;
      jpg.Format("%s%s%s-%d.jpg", static_cast<const char*>(m_strAppPath), kTextureFolder,
                 static_cast<const char*>(stratum->m_strName), m_nTextureMode);
      stratum->m_strTextureFile = jpg;
      path = jpg;
      if (widgetry::if_file_exist(path) == 0)
        path.Format("%s%s%s-%d.bmp", static_cast<const char*>(m_strAppPath), kTextureFolder,
                    static_cast<const char*>(stratum->m_strName), m_nTextureMode);
      if (widgetry::if_file_exist(path) != 0) {
        // An unreadable file leaves the image empty: the solid's texture is then refused and it is drawn
        // in its colour.
        CRGBSurface* image = new CRGBSurface;
        stratum->m_bTextureLoaded = image->Create(path, kTextureBits) ? 1 : 0;
        CGLImage::SwapRB(image);
        stratum->m_pTextureImage = image;
        stratum->m_nTextureWidth = image->GetWidth();
        stratum->m_nTextureHeight = image->GetHeight();
        stratum->m_bTexture = 1;
      }
    }
    if (progress != nullptr) progress->StepIt();
  }
}

int CAppGeoInfo::SetTerrainImage(const char* path) {
  if (m_pTerrainData == nullptr || m_pTerrain == nullptr) return 1;
  // The texture belongs to the GL contexts of the process (they share their textures): it is deleted with
  // the view's context current. Without one there is no context in which it can live.
  CKvOpenGLView* view = dynamic_cast<CKvOpenGLView*>(ViewPort());
  if (m_pTerrain->m_uTexture != 0 && view != nullptr && view->GetGLContext() != nullptr) {
    const HGLRC oldContext = wglGetCurrentContext();
    const HDC oldDC = wglGetCurrentDC();
    if (wglMakeCurrent(view->GetViewDC(), view->GetGLContext())) {
      m_pTerrain->DeleteTexture();
      if (oldContext != nullptr) wglMakeCurrent(oldDC, oldContext);
    }
  }
  m_pTerrain->m_uTexture = 0;
  m_pTerrain->m_strTexture = path != nullptr ? path : "";
  return 1;
}
