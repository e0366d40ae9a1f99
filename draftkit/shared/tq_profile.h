#pragma once
// CTqProile: the 2D platform's settings record (colours, symbol sizes, node distance, keyboard step and
// text height limits, the welcome line, the registry key of the stored view).

#include <cstdio>

#include "draftkit/draftkit_export.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"

class DRAFTKIT_API CTqProile {
 public:
  /// Every field at its default (see the members).
  CTqProile();
  CTqProile(const CTqProile&) = default;
  CTqProile& operator=(const CTqProile&) = default;
  virtual ~CTqProile();

  /// The settings are neither written nor read: both do nothing.
  void SaveData(FILE* file);
  void LoadData(FILE* file);

  COLORREF m_crBackground;  ///< drawing view background, RGB(0, 0, 0)
  COLORREF m_crRubberLine;  ///< rubber lines and the selection window, RGB(0, 255, 255)
  COLORREF m_crSnapMarker;  ///< snap markers and their angle labels, RGB(255, 255, 0)
  COLORREF m_crGrid;        ///< background grid points, RGB(192, 192, 192)
  int m_nSnapSymbolSize;    ///< snap marker size in pixels, 17
  int m_nNodeColor;         ///< colour index of net nodes in status 0, 7
  int m_nNodeColorS1;       ///< colour index of net nodes and field lines in status 1, 4
  int m_nMinNodeDist;       ///< least distance of two net nodes (and two polyline points), mm, 50
  int m_nMinNodeDistLow;    ///< smallest value the node-distance command accepts, 10
  int m_nMinNodeDistHigh;   ///< largest value it accepts, 500
  int m_nLineColorA;        ///< colour index of net-line entities of part 'A' in status 0, 16
  int m_nLineColorS1;       ///< colour index of net lines in status 1, 4
  int m_bLineDirection;     ///< net lines also draw a direction triangle, 1
  int m_nLineColor;         ///< colour index of other net-line entities in status 0, 1
  int m_nTextColor;         ///< colour index of new texts and texts without a colour, 3
  int m_nTextColorS1;       ///< colour index of texts in status 1, 86
  double m_dCoorScale;      ///< coordinate unit factor of the status bar and the distance report, 1.0
  float m_fStepMin;         ///< smallest keyboard step, 100
  float m_fStepMax;         ///< largest keyboard step, 10000
  float m_fTextHeightMin;   ///< smallest accepted text height, 100
  float m_fTextHeightMax;   ///< largest accepted text height, 5000.01
  CString m_strWelcome;     ///< first line of the prompt history
  int m_nColorS3;           ///< colour index of nodes, lines, texts and field lines in status 3, 250
  CString m_strRegKey;      ///< first part of the stored view's key (empty: nothing stored)
  CString m_strRegSubKey;   ///< second part of that key
};

/// The process-wide settings record (defaults when the library loads).
DRAFTKIT_API extern CTqProile g_cTqProfile;
