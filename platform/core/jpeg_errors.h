#pragma once
// libjpeg's error handling for the JPEG reader and writer: a fatal error jumps back to the caller's setjmp
// instead of ending the process, and warnings are not printed.

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE declared before it.
#include <jpeglib.h>

namespace platform::jpeg_detail {

/// libjpeg calls error_exit on a fatal error and expects it not to return: jump back to the caller.
struct JumpingErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

inline void ErrorExit(j_common_ptr cinfo) {
  JumpingErrorManager* manager = reinterpret_cast<JumpingErrorManager*>(cinfo->err);
  std::longjmp(manager->jump, 1);
}

inline void SilentMessage(j_common_ptr) {}

/// Fills `errors` with libjpeg's defaults, then jumping fatal errors and silent messages; \return the
/// manager for `cinfo.err`. The caller still sets the jump point with setjmp(errors.jump).
inline jpeg_error_mgr* UseJumpingErrors(JumpingErrorManager& errors) {
  jpeg_error_mgr* base = jpeg_std_error(&errors.base);
  errors.base.error_exit = ErrorExit;
  errors.base.output_message = SilentMessage;
  return base;
}

}  // namespace platform::jpeg_detail
