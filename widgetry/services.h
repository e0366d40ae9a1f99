#pragma once
// Reports and messages of the toolkit, and its file test. Reports and messages go through the platform's UI
// provider, so programs show them in windows and tests record them.

#include "widgetry/widgetry_export.h"

namespace widgetry {

/// Error codes the system reports through tell_error.
enum ErrorCode {
  kErrorTriangulationInput = 200,  ///< input checks of the triangulation front end
  kErrorIdSequenceExhausted = 201,  ///< a component type has used up its id sequence
  kErrorComponentIdRefused = 202,   ///< a component with an invalid or taken id was not added
  kError3dsFile = 203               ///< a 3DS file could not be written or read
};

/// Shows an error report with its code and text (GBK). Null text reports an empty text.
WIDGETRY_API void tell_error(int code, const char* text);

/// Code that, with the text kSilentErrorText, makes tell_error1 show nothing: callers use the pair to mark
/// the start and end of work whose own reports they expect.
constexpr int kSilentErrorCode = -8888;
constexpr const char* kSilentErrorText = "FALSE";

/// The same report as tell_error, under the second name some callers use; the pair (kSilentErrorCode,
/// kSilentErrorText) shows nothing.
WIDGETRY_API void tell_error1(int code, const char* text);

/// Shows a text (GBK) to the user: the toolkit's message output. Null shows nothing.
WIDGETRY_API void ShowMessage(const char* text);

/// Whether a file can be found under the path (GBK, either separator): 1 when the path names an existing
/// file, or a link to one; 0 for a folder, a missing or unreachable path, an empty text or null.
WIDGETRY_API int if_file_exist(const char* path);

}  // namespace widgetry
