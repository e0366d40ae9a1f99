#pragma once
// CKvGeoDiCeng: one stratum of a survey project: its three layer numbers, names, colour and texture, soil
// parameter values, and the linking prisms and body triangles of its solid at three levels (main layer,
// sub layer, layer inside a sub layer). The project container owns its strata in one list; a stratum's
// position there is its stratum index.

#include <cstdio>
#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/data/geo_values.h"
#include "platform/core/cstring.h"

class CDCMap;
class CRGBSurface;

class BOREFRAME_API CKvGeoDiCeng {
 public:
  /// Default texture size in pixels.
  static constexpr int kDefaultTextureSize = 32;

  CKvGeoDiCeng();
  /// Empties the six lists (main, sub, in-sub prisms and body triangles) and frees the texture image.
  virtual ~CKvGeoDiCeng();
  CKvGeoDiCeng(const CKvGeoDiCeng&) = delete;
  CKvGeoDiCeng& operator=(const CKvGeoDiCeng&) = delete;

  /// Delete every prism of the main, sub or in-sub prism list and empty the list.
  void ClearPrism();
  void ClearSubPrism();
  void ClearInSubPrism();
  /// Free every triangle of the main, sub or in-sub body list and empty the list.
  void ClearDCBody();
  void ClearSubDCBody();
  void ClearInSubDCBody();

  /// Append `prism` to the main, sub or in-sub prism list (the stratum takes it over) and store the three
  /// borehole indices in it in the order given. The prism's position is then the list size minus one.
  void AddPrism(CKvGeoPrism* prism, int zk1, int zk2, int zk3);
  void AddSubPrism(CKvGeoPrism* prism, int zk1, int zk2, int zk3);
  void AddInSubPrism(CKvGeoPrism* prism, int zk1, int zk2, int zk3);

  /// True when YCBH <= 0 and CYCBH <= 0: a main layer.
  bool IsMainLyer() const;
  /// True when the three layer numbers equal the other's.
  bool IsSameLayer(const CKvGeoDiCeng* other) const;
  /// True when this stratum lies above the other: with equal ZCBH when this YCBH is smaller, otherwise
  /// when this ZCBH is smaller (compared as numbers: 9 lies above 10). CYCBH takes no part.
  bool IsUp(const CKvGeoDiCeng* other) const;
  /// The layer code text of the three numbers through the maps: "%s-%s" of the main and sub texts when
  /// CYCBH is -1, else "%s-%s-%s"; a code missing from its map contributes "".
  CString GetCengHao(const CDCMap& map) const;
  /// The value as "%.3f" when it is greater than 0.00001, otherwise "".
  CString GetValueCS(double value) const;
  /// A copy of the description.
  CString GetFormatMiaoShu() const;

  /// The stratum record: header line, texture line, names line, description line, value block, then the
  /// main prisms and body triangles, sub prisms and body, in-sub prisms and body (each a count line and its
  /// items). Texts are escaped and cut to fit the line reader (record_text.h). Volume and the texture image
  /// are not stored.
  int Save_Data(FILE* fp) const;
  /// Reads the record. The sub and in-sub parts are read only when `version` is kGeoVersionCurrent or
  /// kGeoVersion2014; for any other version (empty for files without a version line) reading stops after
  /// the main body triangles and those four lists stay as they were. Each list read is emptied first. The
  /// texture image pointer is left as it is.
  /// \return 1; 0 for a null stream, a line of the record lacking a field (every line is read all the same),
  ///         or when a list's count is missing or negative or the stream ends before the items it counts
  ///         (the lists then hold what was read)
  int Load_Data(FILE* fp, const CString& version);

  int m_bVisible;        ///< the solid is drawn only while non-zero (1)
  int m_bTexture;        ///< the solid is drawn with the texture image while non-zero (0)
  double m_dVolume;      ///< solid volume, written by the model's volume analysis; not stored (0)
  int m_nColorIndex;     ///< 1-based position of the colour in the import's colour cycle (-1)
  int m_nZCBH;           ///< main layer number (-1)
  int m_nYCBH;           ///< sub layer number (-1)
  int m_nCYCBH;          ///< sub-sub layer number (-1)
  int m_nSaveZCBH;       ///< copies kept by the project's renumbering DiCengBianHao (-1)
  int m_nSaveYCBH;
  int m_nSaveCYCBH;
  float m_fColor[3];     ///< red, green, blue in 0..1 (black)
  int m_nAcadColor;      ///< AutoCAD colour index in drawings (0)
  CString m_strTextureFile;       ///< path of the texture image file ("")
  CRGBSurface* m_pTextureImage;   ///< the loaded texture, owned (none)
  int m_nTextureWidth;            ///< size of the loaded image in pixels (32)
  int m_nTextureHeight;           ///< (32)
  int m_bTextureLoaded;           ///< 1 while a texture image is loaded (0)
  int m_bTextureDraw;             ///< texture drawing switch, set by the main program on every stratum
                                  ///< when it loads textures, read by the solid when drawing (0)
  int m_bTranslucent = 0;         ///< drawn translucent while non-zero; run-time only, not stored (0)
  unsigned int m_nTextureName = 0;  ///< GL name of the texture the solid drew last; not stored (0)
  CString m_strName;         ///< stratum name ("素填土")
  CString m_strAge;          ///< geological age ("Q4")
  CString m_strGenesis;      ///< genesis code ("s")
  CString m_strDescription;  ///< free description
  CKvGeoDiCengValue m_cValue;  ///< soil parameter values

  std::vector<CKvGeoPrism*> m_vecPrism;        ///< main-layer prisms, owned
  std::vector<tagGeoTri*> m_vecDCBody;         ///< main-layer body triangles, owned
  std::vector<CKvGeoPrism*> m_vecSubPrism;     ///< sub-layer prisms, owned
  std::vector<tagGeoTri*> m_vecSubDCBody;      ///< sub-layer body triangles, owned
  std::vector<CKvGeoPrism*> m_vecInSubPrism;   ///< prisms of layers inside a sub layer, owned
  std::vector<tagGeoTri*> m_vecInSubDCBody;    ///< their body triangles, owned
};
