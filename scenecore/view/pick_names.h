#pragma once
// Picking names. OpenGL selection names are 32-bit while objects are addressed by 64-bit pointers, so a
// selection pass gives each object it draws the index of a table entry as its name and turns hit names
// back into objects through the same table.

#include <GL/gl.h>

#include <cstddef>
#include <vector>

#include "scenecore/scenecore_export.h"

/// The table of one selection pass: entry i is the object named i.
class SCENECORE_API CKvPickNames {
 public:
  /// The name that means "nothing named": loaded at the bottom of the name stack, never handed out.
  static constexpr GLuint kBaseName = 0xFFFFFFFFu;

  /// Forgets every entry; the next name handed out is 0. The view calls it before each selection pass.
  void Reset() { m_objects.clear(); }
  /// Appends `object` and returns its index as its name (an object drawn twice gets two names). Returns
  /// kBaseName, appending nothing, once the table holds kBaseName entries.
  GLuint NameOf(const void* object);
  /// The object named `name`, or null for kBaseName or a name not handed out since the last Reset.
  void* ObjectOf(GLuint name) const {
    return name < m_objects.size() ? const_cast<void*>(m_objects[name]) : nullptr;
  }
  /// Number of names handed out since the last Reset.
  std::size_t GetCount() const { return m_objects.size(); }

 private:
  std::vector<const void*> m_objects;
};

/// The table every component's selection drawing and every view's picking share (the selection buffer
/// is shared by all views as well). UI thread only.
extern SCENECORE_API CKvPickNames G_cPickNames;
