#pragma once
// CObject: the root of MFC's serialisable classes. The collection templates derive from it, so a class
// derived from CArray (the toolkit's CFRegion) can override Serialize and be deleted through a base pointer.

#include "platform/platform_export.h"

class CArchive;

class PLATFORM_API CObject {
 public:
  virtual ~CObject();
  /// Writes or reads the object through `ar` according to ar.IsStoring(); the base does nothing.
  virtual void Serialize(CArchive& ar);

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};
