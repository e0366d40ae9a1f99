#pragma once
// Measuring and text commands of the 2D platform: CCmdMeasureAngle shows the direction of a picked segment,
// CCmdMeasureDist its length with the X and Y parts (all three times the settings' coordinate factor) and can
// report the two points to the frame window by posted messages, and CCmdMoveText moves the selected texts by
// a picked displacement (each text replaced by a moved copy with a new id: one undo step of the creator's
// group).

#include "draftkit/draftkit_export.h"
#include "draftkit/view/dt_work_ex.h"
#include "platform/core/collections.h"
#include "widgetry/fpoint.h"

class CGouJianEx;
class CGridDataBase;
class CTqViewMgr;

/// Prompts of the measuring and text commands.
DRAFTKIT_API extern const char* const kTextPickStart;
DRAFTKIT_API extern const char* const kTextPickEnd;
DRAFTKIT_API extern const char* const kTextMeasuredAngle;
DRAFTKIT_API extern const char* const kTextMeasuredDist;
DRAFTKIT_API extern const char* const kTextPickTexts;

/// The two points of the last completed distance measure (they live as long as the process); a completion
/// message carries their addresses.
DRAFTKIT_API extern CFPoint g_ptMeasureStart;
DRAFTKIT_API extern CFPoint g_ptMeasureEnd;

class DRAFTKIT_API CCmdMeasureAngle : public CDtWorkEx {
 public:
  CCmdMeasureAngle(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdMeasureAngle() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  CFPoint m_ptStart, m_ptEnd;
  int m_nCount;
};

class DRAFTKIT_API CCmdMeasureDist : public CDtWorkEx {
 public:
  CCmdMeasureDist(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdMeasureDist() override;
  void OnComplete() override;
  void OnCancel() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  CFPoint m_ptStart, m_ptEnd;
  int m_nCount;
  UINT m_nCompleteMsg;  ///< posted to the frame window on completion (0: none)
  UINT m_nCancelMsg;    ///< posted to the frame window on cancel (0: none)

 private:
  void Post(UINT message, WPARAM wParam, LPARAM lParam);
  int m_bCancelPosted = 0;
};

class DRAFTKIT_API CCmdMoveText : public CDtWorkEx {
 public:
  CCmdMoveText(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdMoveText() override;
  /// With both points replaces every selected text by a moved copy; completed early, moves nothing.
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  CArray<CGouJianEx*, CGouJianEx*> m_arTexts;
  CFPoint m_ptBase, m_ptTarget;
  int m_nCount;
};
