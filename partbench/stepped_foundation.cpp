#include "partbench/stepped_foundation.h"

CKv3DJiChu::CKv3DJiChu() : m_dX(0.0), m_dY(0.0), m_dZ(0.0), m_bRound(0) {
  m_aryA.Add(kDefaultStepSize);
  m_aryB.Add(kDefaultStepSize);
  m_aryH.Add(kDefaultStepHeight);
}

CKv3DJiChu::CKv3DJiChu(const CKv3DJiChu& other)
    : CPartbenchBase(other), m_dX(0.0), m_dY(0.0), m_dZ(0.0), m_bRound(0) {
  *this = other;
}

CKv3DJiChu::~CKv3DJiChu() = default;

CKv3DJiChu& CKv3DJiChu::operator=(const CKv3DJiChu& other) {
  if (&other == this) return *this;
  m_dX = other.m_dX;
  m_dY = other.m_dY;
  m_dZ = other.m_dZ;
  m_bRound = other.m_bRound;
  m_aryA.RemoveAll();
  m_aryB.RemoveAll();
  m_aryH.RemoveAll();
  const int n = other.m_aryA.GetSize();
  for (int i = 0; i < n; ++i) {
    m_aryA.Add(other.m_aryA[i]);
    m_aryB.Add(i < other.m_aryB.GetSize() ? other.m_aryB[i] : kDefaultStepSize);
    m_aryH.Add(i < other.m_aryH.GetSize() ? other.m_aryH[i] : kDefaultStepHeight);
  }
  return *this;
}
