/*
 * Fills the settings record with its fixed defaults on construction; saving and loading leave the
 * file untouched, so values changed at run time last only as long as the object holding them.
 */
#include "draftkit/shared/tq_profile.h"

// The two registry key strings are left out here and start empty.
CTqProile::CTqProile()
    : m_crBackground(RGB(0, 0, 0)),
      m_crRubberLine(RGB(0, 255, 255)),
      m_crSnapMarker(RGB(255, 255, 0)),
      m_crGrid(RGB(192, 192, 192)),
      m_nSnapSymbolSize(17),
      m_nNodeColor(7),
      m_nNodeColorS1(4),
      m_nMinNodeDist(50),
      m_nMinNodeDistLow(10),
      m_nMinNodeDistHigh(500),
      m_nLineColorA(16),
      m_nLineColorS1(4),
      m_bLineDirection(1),
      m_nLineColor(1),
      m_nTextColor(3),
      m_nTextColorS1(86),
      m_dCoorScale(1.0),
      m_fStepMin(100.0f),
      m_fStepMax(10000.0f),
      m_fTextHeightMin(100.0f),
      m_fTextHeightMax(5000.01f),
      m_strWelcome("Kelvo前处理欢迎您!"),
      m_nColorS3(250) {}

CTqProile::~CTqProile() = default;

void CTqProile::SaveData(FILE* /*file*/) {}

void CTqProile::LoadData(FILE* /*file*/) {}
