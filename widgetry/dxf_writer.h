#pragma once
// The R2000 DXF writer's state, shared by DXF::Write_MemDxf_To_File and each entity kind's Write2000:
// the stream, the next free handle and the owner (block record) of the entities being written. Numbers
// are written without regard to the process locale, floats with the fewest digits that read back to the
// same float. Internal to widgetry.

#include <cstdio>
#include <map>
#include <string>

class ACAD_ENTITY;

namespace widgetry {
namespace dxf {

class Writer {
 public:
  explicit Writer(FILE* fp) : m_fp(fp) {}

  FILE* Stream() const { return m_fp; }
  /// A new handle.
  unsigned NewHandle() { return m_nextHandle++; }
  unsigned NextHandle() const { return m_nextHandle; }
  void SetNextHandle(unsigned h) { m_nextHandle = h; }
  /// Handle of the block record that owns the entities now being written.
  unsigned Owner() const { return m_owner; }
  void SetOwner(unsigned h) { m_owner = h; }

  /// The block name an insert or dimension is written with: its own, or the anonymous block name the writer
  /// gave it when it has none.
  const char* BlockName(const ACAD_ENTITY* e, const char* own) const {
    const auto it = m_generated.find(e);
    return it != m_generated.end() ? it->second.c_str() : own;
  }
  void SetBlockName(const ACAD_ENTITY* e, std::string name) { m_generated[e] = std::move(name); }

  /// The writer that runs on this thread, or null outside DXF::Write_MemDxf_To_File.
  static Writer* Current();
  static void SetCurrent(Writer* w);

 private:
  FILE* m_fp;
  unsigned m_nextHandle = 0x100;
  unsigned m_owner = 0;
  std::map<const ACAD_ENTITY*, std::string> m_generated;
};

/// Group writers: a group code line and its value line.
void PutString(FILE* fp, int code, const char* value);
void PutInt(FILE* fp, int code, long value);
void PutFloat(FILE* fp, int code, double value);
void PutHandle(FILE* fp, int code, unsigned handle);
void PutPoint(FILE* fp, int code, double x, double y, double z);

/// Writes "0 <type>", the handle and owner (when a writer runs) and the AcDbEntity part of the header.
/// \return the entity's handle (0 without a running writer).
unsigned PutEntityHeader(FILE* fp, const ACAD_ENTITY& e, const char* type);

}  // namespace dxf
}  // namespace widgetry
