#pragma once
// The geometry stamp: one process-wide count of changes to the geometry of 3D components, for drawings that
// keep what they sent to GL (vertex arrays) and must know cheaply whether it still holds.
//
// What counts as a change: a point's position or value, a triangle's corners or normal, the member list of
// a solid, and a component's temporary matrix. The components' setters, assignments, record readers and
// temporary-matrix calls note their changes themselves. The geometry fields are public, so code that
// writes one directly must call NoteGeometryChange() after it, before the next drawing; a drawing made
// while the stamp has not moved may show the geometry as it was at the last change.
//
// A keeper of drawn state records the stamp (GeometryStamp()) read before it looks at the geometry. While
// the stamp stands still nothing has changed; once it has moved, the keeper compares what it kept with the
// geometry and records the new stamp. The stamp only grows; it is read and moved atomically, so a change
// made on another thread is never lost (drawing itself stays on the UI thread).

#include <atomic>
#include <cstdint>

#include "scenecore/scenecore_export.h"

namespace scenecore {

namespace detail {
/// The count itself; use the functions below.
extern SCENECORE_API std::atomic<std::uint64_t> g_geometryStamp;
}  // namespace detail

/// Notes that the geometry of some component has changed (see the file's top for what counts).
inline void NoteGeometryChange() { detail::g_geometryStamp.fetch_add(1, std::memory_order_relaxed); }

/// The current stamp: equal values read at two moments mean no change was noted in between.
inline std::uint64_t GeometryStamp() { return detail::g_geometryStamp.load(std::memory_order_relaxed); }

}  // namespace scenecore
