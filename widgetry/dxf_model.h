#pragma once
// DXF: the toolkit's drawing model, an ordered list of entities that the drawing owns, its tables (line
// types, layers, text styles, dimension styles) and its blocks, with the current drawing settings that
// builders (CBase_SGT, CDXF_3D in "widgetry/dxf_builder.h") give each new entity. The drawing writes
// itself as an R2000 DXF file and reads ASCII DXF files from R12 on. Show_DXF shows a drawing to the user
// through a hook that the window layer installs.
//
// Table and block names are compared as DXF does, without regard to the case of ASCII letters (GBK
// characters compare byte for byte).

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "widgetry/dxf_block.h"
#include "widgetry/dxf_entity.h"
#include "widgetry/dxf_tables.h"
#include "widgetry/widgetry_export.h"

/// What a DXF read found.
struct WIDGETRY_API DxfReadReport {
  /// Outcome of a read.
  enum Status {
    kOk = 1,           ///< read; the drawing holds the file's content
    kCannotOpen = 0,   ///< the file could not be opened or read
    kBinary = -1,      ///< a binary DXF, which is not read
    kBadFormat = -2,   ///< not a DXF file, or a group code or value that cannot be read
    kTruncated = -3,   ///< the file ends before its end marker or inside a record
    kInconsistent = -4  ///< a count in the file disagrees with the data that follows it
  };
  int nStatus = kCannotOpen;
  int nLine = 0;             ///< line of the file where a failure was found (1-based), 0 when none
  CString strError;          ///< the failure in words (GBK), empty on success
  CString strVersion;        ///< the file's $ACADVER ("AC1009" for R12), empty when it has none
  int nEntities = 0;         ///< entities read into the drawing's entity list
  int nSkipped = 0;          ///< entities of kinds the model does not hold, left out
  std::map<std::string, int> skippedByType;  ///< left-out entities per DXF type name
  int nTextsCut = 0;         ///< texts cut to their record's length
};

class WIDGETRY_API DXF {
 public:
  /// AutoCAD colour index a new drawing draws in (white/black, the default colour).
  static constexpr int kDefaultColor = 7;

  /// An empty in-memory drawing (as New_MemDxf leaves it).
  DXF();
  /// Deletes every entity and block.
  virtual ~DXF();
  DXF(const DXF&) = delete;
  DXF& operator=(const DXF&) = delete;

  /// Starts a new in-memory drawing: deletes every entity and block, puts back the default tables (line
  /// types "BYBLOCK", "BYLAYER", "CONTINUOUS"; layer "0"; text style and dimension style "STANDARD") and
  /// restores the current settings (colour kDefaultColor). \return 1.
  int New_MemDxf();

  /// The same as New_MemDxf, under the name some callers use. \return 1.
  int NewMemDxf() { return New_MemDxf(); }

  /// Colour index (AutoCAD colour index) that entities drawn from now on take.
  void SetCurColor(int color) { m_nCurColor = color; }
  int GetCurColor() const { return m_nCurColor; }
  /// Entity id (component index, ACAD_ENTITY::m_nGJIndex) that entities drawn from now on take; callers
  /// number what they draw with it (triangles, boreholes, edges) and read the numbers back from a viewer's
  /// selection. -1, the default, means none.
  void SetCurGJIndex(int index) { m_nCurGJIndex = index; }
  int GetCurGJIndex() const { return m_nCurGJIndex; }
  /// Text style (a name in the style table) that texts drawn from now on take ("STANDARD" by default).
  void SetCurStyle(const char* name);
  const char* GetCurStyle() const { return m_szCurStyle; }
  /// Saves the current settings (colour, entity id, text style) on a stack ...
  void Push_ENV();
  /// ... and restores the last saved ones; without a saved set nothing changes. \return 1 restored, 0 not.
  int Pop_ENV();

  /// Adds the text style `name` with its font file, big-font file (empty or null for none), fixed height (0
  /// for none) and width factor, or replaces the style of that name. \return the drawing's record, or null
  /// for an empty name.
  ACAD_STYLE* Add_STyle(const char* name, const char* font, const char* bigFont, float height, float widthFactor);
  /// Closes a caller's table set-up. The tables live in the drawing and are written with the file, so
  /// nothing is left to do here. \return 1.
  int Write_Tables() { return 1; }

  /// Number of entities.
  int GetEntityCount() const { return static_cast<int>(m_aEntity.size()); }
  /// Entity i in drawing order, or null when i is out of range.
  ACAD_ENTITY* GetEntity(int i) const {
    return (i >= 0 && i < GetEntityCount()) ? m_aEntity[static_cast<size_t>(i)] : nullptr;
  }
  /// The entities in drawing order.
  const std::vector<ACAD_ENTITY*>& GetEntities() const { return m_aEntity; }

  /// Appends an entity the drawing then owns; stamps it with the current colour, the current entity id and
  /// this drawing.
  /// \return the entity, or null (nothing added) for a null entity.
  ACAD_ENTITY* AddEntity(ACAD_ENTITY* entity);

  // ---- tables -----------------------------------------------------------------------------------
  /// The record of that name, or null (also for a null name).
  ACAD_LTYPE* GetLType(const char* name) const;
  ACAD_LAYER* GetLayer(const char* name) const;
  ACAD_STYLE* GetStyle(const char* name) const;
  ACAD_DIMSTYLE* GetDimStyle(const char* name) const;
  /// Adds a copy of the record, or replaces the record of the same name. A record without a name is
  /// refused. \return the drawing's record, or null when refused.
  ACAD_LTYPE* AddLType(const ACAD_LTYPE& record);
  ACAD_LAYER* AddLayer(const ACAD_LAYER& record);
  ACAD_STYLE* AddStyle(const ACAD_STYLE& record);
  ACAD_DIMSTYLE* AddDimStyle(const ACAD_DIMSTYLE& record);
  /// The records in table order.
  const std::vector<std::unique_ptr<ACAD_LTYPE>>& GetLTypes() const { return m_aLType; }
  const std::vector<std::unique_ptr<ACAD_LAYER>>& GetLayers() const { return m_aLayer; }
  const std::vector<std::unique_ptr<ACAD_STYLE>>& GetStyles() const { return m_aStyle; }
  const std::vector<std::unique_ptr<ACAD_DIMSTYLE>>& GetDimStyles() const { return m_aDimStyle; }

  // ---- blocks -----------------------------------------------------------------------------------
  /// The block of that name, or null.
  ACAD_BLOCK* GetBlock(const char* name) const;
  /// Adds a block the drawing then owns; its entities get this drawing. A block without a name, or with
  /// the name of a block already there, is refused and deleted. \return the block, or null.
  ACAD_BLOCK* AddBlock(ACAD_BLOCK* block);
  int GetBlockCount() const { return static_cast<int>(m_aBlock.size()); }
  ACAD_BLOCK* GetBlockAt(int i) const {
    return (i >= 0 && i < GetBlockCount()) ? m_aBlock[static_cast<size_t>(i)] : nullptr;
  }

  // ---- colours ----------------------------------------------------------------------------------
  /// The AutoCAD colour index (1..255) that colour number nColor shows on layer `layer`: BYLAYER (256)
  /// takes the layer's colour (an off layer's too; white when the layer is missing), BYBLOCK (0) takes
  /// nBlockColor (itself resolved the same way), 1..255 stay, anything else is white.
  int ResolveColorIndex(int nColor, const char* layer, int nBlockColor = kAcadColorDefault) const;
  /// The colour that colour number nColor shows on that layer, through Get_AcadRGB.
  COLORREF GetColorNew(int nColor, const char* layer, int nBlockColor = kAcadColorDefault) const;

  // ---- files ------------------------------------------------------------------------------------
  /// Writes the drawing as an R2000 (AC1015) DXF file at the GBK path. Texts stay GBK (code page
  /// ANSI_936); every layer, line type, text style, dimension style and block the entities name is written
  /// to its table even when the drawing has no record for it. The file is written as "<path>.saving" and
  /// renamed at the end. \return 1 on success, 0 when the file cannot be written (an earlier file of that
  /// name is then left as it was).
  int Write_MemDxf_To_File(const char* path);

  /// Reads an ASCII DXF file (R12 on) at the GBK path into this drawing, replacing its entities, tables
  /// and blocks. (dOriginX, dOriginY) is subtracted from the plan coordinates of the model-space entities
  /// in double precision before they are stored as floats. Texts are converted from the file's code page
  /// to GBK. On failure the drawing is left as it was. \return 1 on success, otherwise 0 with the reason in
  /// the report.
  int Read_Dxf_File(const char* path, double dOriginX = 0.0, double dOriginY = 0.0,
                    DxfReadReport* report = nullptr);
  /// The same from DXF text in memory.
  int Read_Dxf_Buffer(const char* data, size_t size, double dOriginX = 0.0, double dOriginY = 0.0,
                      DxfReadReport* report = nullptr);

 protected:
  std::vector<ACAD_ENTITY*> m_aEntity;  ///< the entities, owned, in drawing order
  int m_nCurColor;                      ///< current colour index
  int m_nCurGJIndex;                    ///< current entity id, -1 for none
  char m_szCurStyle[kAcadNameLength];   ///< current text style

  /// Settings saved by Push_ENV.
  struct Environment {
    int nColor;
    int nGJIndex;
    char szStyle[kAcadNameLength];
  };
  std::vector<Environment> m_aEnvironment;

 private:
  void DeleteEntities();
  void SetDefaultTables();
  /// Exchanges content (entities, tables, blocks) with `other` and points every entity at its new drawing.
  void SwapContent(DXF& other);

  std::vector<std::unique_ptr<ACAD_LTYPE>> m_aLType;
  std::vector<std::unique_ptr<ACAD_LAYER>> m_aLayer;
  std::vector<std::unique_ptr<ACAD_STYLE>> m_aStyle;
  std::vector<std::unique_ptr<ACAD_DIMSTYLE>> m_aDimStyle;
  std::vector<ACAD_BLOCK*> m_aBlock;  ///< owned, in definition order
};

/// Compares two table or block names as DXF does: ASCII letters without regard to case, every other
/// character byte for byte. Null counts as the empty name. \return true when equal.
WIDGETRY_API bool AcadNameEqual(const char* a, const char* b);

/// Makes sure the GBK path ends in the extension `ext` (given with or without its dot, compared without
/// regard to case): a path whose file name does not end in it gets "." and the extension appended (a file
/// name ending in "." gets only the extension). An empty path or extension is left alone.
WIDGETRY_API void ConfirmFileExt(CString& path, const char* ext);

/// A function that shows a drawing: the window layer installs its viewer. The two values are the ones the
/// callers pass to Show_DXF. \return the viewer's answer.
using ShowDxfHook = int (*)(DXF* drawing, int nParam1, int nParam2);

/// Shows a drawing to the user (a modal viewer in the programs). The system's callers pass 0 and 0.
/// Without an installed viewer nothing is shown. The drawing stays the caller's.
/// \return the installed viewer's answer; 0 when none is installed or the drawing is null.
WIDGETRY_API int Show_DXF(DXF* drawing, int nParam1, int nParam2);

/// Installs the viewer that Show_DXF calls; null removes it. \return the viewer installed before.
WIDGETRY_API ShowDxfHook SetShowDxfHook(ShowDxfHook hook);
