/*
 * Gives the destructor its one out-of-line definition and Serialize an empty default.
 */
#include "platform/core/object.h"

CObject::~CObject() = default;

void CObject::Serialize(CArchive&) {}
