#pragma once
// read_one_unit_from_string: the toolkit's reader of the units of a list text such as "6.0*10 3.5".

#include "widgetry/widgetry_export.h"

/// Largest number of bytes a unit keeps (its buffer holds one more for the terminating zero).
constexpr int kUnitTextLimit = 99;

/// Reads the next unit of `text` from the read position `pos` into `unit` and moves `pos` past it.
/// Units are separated by runs of blanks, tabs, line ends, ',' and ';' (bytes that never occur inside a
/// GBK character). A unit longer than kUnitTextLimit bytes keeps its first kUnitTextLimit bytes; the rest
/// of it is skipped. `unit` must hold kUnitTextLimit + 1 bytes.
/// \return the unit's length; 0 (and an empty unit) at the end of the text, for a null text or a
///         position outside it.
WIDGETRY_API int read_one_unit_from_string(const char* text, int& pos, char* unit);
