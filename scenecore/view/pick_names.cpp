/*
 * Names objects for GL selection by appending them to one shared table.
 */
#include "scenecore/view/pick_names.h"

CKvPickNames G_cPickNames;

GLuint CKvPickNames::NameOf(const void* object) {
  if (m_objects.size() >= kBaseName) return kBaseName;
  m_objects.push_back(object);
  return static_cast<GLuint>(m_objects.size() - 1);
}
