#include "platform/core/safe_file.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/encoding.h"

namespace platform {

namespace {

struct Fault {
  WriteFaultStage stage = WriteFaultStage::kNone;
  int error = 0;
  size_t bytesBefore = 0;
};
std::mutex g_faultMutex;
Fault g_fault;
std::atomic<bool> g_faultSet{false};

Fault CurrentFault() {
  if (!g_faultSet.load(std::memory_order_acquire)) return {};
  std::lock_guard<std::mutex> lock(g_faultMutex);
  return g_fault;
}

thread_local CString t_failedPath;
thread_local int t_failedError = 0;

/// The file a rename must replace: a symbolic link is followed so that the linked file, not the link, gets
/// the new content.
std::string ResolvedTarget(const std::string& native) {
  struct stat st;
  if (lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(native.c_str(), nullptr);
    if (real != nullptr) {
      std::string out(real);
      std::free(real);
      return out;
    }
  }
  return native;
}

/// The permissions a new file gets: those of the file it replaces, else 0666 less the process's umask.
mode_t PermissionsFor(const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

/// Syncs the folder holding `path` so that the rename itself survives a power cut; a folder that cannot be
/// opened or synced (some file systems refuse) does not fail the save, the file's own data being synced.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

/// The temporary file's descriptor behind the stdio stream: it writes the whole buffer, keeps the first
/// error number (stdio may overwrite errno before the caller looks) and applies an injected fault.
struct SafeFileWriter::Sink {
  int fd = -1;
  int error = 0;
  size_t written = 0;
  Fault fault;

  static ssize_t WriteFn(void* cookie, const char* buffer, size_t size) {
    Sink* s = static_cast<Sink*>(cookie);
    size_t done = 0;
    while (done < size) {
      size_t chunk = size - done;
      if (s->fault.stage == WriteFaultStage::kWrite) {
        const size_t room = s->written < s->fault.bytesBefore ? s->fault.bytesBefore - s->written : 0;
        if (room == 0) {
          if (s->error == 0) s->error = s->fault.error;
          errno = s->fault.error;
          break;
        }
        if (chunk > room) chunk = room;
      }
      const ssize_t n = ::write(s->fd, buffer + done, chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (s->error == 0) s->error = errno;
        break;
      }
      done += static_cast<size_t>(n);
      s->written += static_cast<size_t>(n);
    }
    // A short count tells stdio that the write failed; the stream's error flag is then set.
    return static_cast<ssize_t>(done);
  }
  static int CloseFn(void*) { return 0; }  // the descriptor is closed by Commit or Abandon
};

SafeFileWriter::~SafeFileWriter() { Abandon(); }

bool SafeFileWriter::Fail(int error) {
  if (m_error == 0) m_error = error != 0 ? error : EIO;
  t_failedPath = m_gbkPath;
  t_failedError = m_error;
  return false;
}

bool SafeFileWriter::Open(const char* gbkPath) {
  Abandon();
  m_error = 0;
  m_gbkPath = gbkPath != nullptr ? gbkPath : "";
  if (gbkPath == nullptr || gbkPath[0] == '\0') return Fail(ENOENT);
  m_target = ResolvedTarget(PathToNative(gbkPath));
  const Fault fault = CurrentFault();
  if (fault.stage == WriteFaultStage::kOpen) return Fail(fault.error);
  // A target that is a folder cannot be replaced by a file; say so before writing anything.
  struct stat st;
  const bool exists = stat(m_target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Fail(EISDIR);

  int fd;
  m_direct = exists && !S_ISREG(st.st_mode);
  if (m_direct) {
    // A device or a pipe (/dev/stdout, a named pipe) is written where it is: renaming over it would put a
    // plain file in its place.
    fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Fail(errno);
  } else {
    std::string pattern = m_target + ".saving-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Fail(errno);
    m_temporary = pattern;
    (void)::fchmod(fd, PermissionsFor(m_target));
  }
  m_sink = new Sink;
  m_sink->fd = fd;
  m_sink->fault = fault;
  cookie_io_functions_t io{};
  io.write = &Sink::WriteFn;
  io.close = &Sink::CloseFn;
  m_stream = fopencookie(m_sink, "w", io);
  if (m_stream == nullptr) {
    const int error = errno;
    Abandon();
    return Fail(error);
  }
  return true;
}

bool SafeFileWriter::Commit() {
  if (m_stream == nullptr || m_sink == nullptr) return Fail(m_error != 0 ? m_error : EBADF);
  bool ok = std::fflush(m_stream) == 0 && std::ferror(m_stream) == 0 && m_sink->error == 0;
  int error = m_sink->error != 0 ? m_sink->error : (ok ? 0 : EIO);
  std::fclose(m_stream);  // the cookie's close does not close the descriptor
  m_stream = nullptr;
  const int fd = m_sink->fd;
  const Fault fault = m_sink->fault;
  delete m_sink;
  m_sink = nullptr;
  if (ok && fault.stage == WriteFaultStage::kSync) ok = false, error = fault.error;
  if (ok && !m_direct && ::fsync(fd) != 0) ok = false, error = errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (m_direct) return ok ? true : Fail(error);
  if (ok && fault.stage == WriteFaultStage::kRename) ok = false, error = fault.error;
  if (ok && std::rename(m_temporary.c_str(), m_target.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
    return Fail(error);
  }
  m_temporary.clear();
  SyncFolderOf(m_target);
  return true;
}

void SafeFileWriter::Abandon() {
  if (m_stream != nullptr) std::fclose(m_stream);
  m_stream = nullptr;
  if (m_sink != nullptr) {
    ::close(m_sink->fd);
    delete m_sink;
    m_sink = nullptr;
  }
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
}

bool SafeFileWriter::GiveUp() {
  int error = m_sink != nullptr ? m_sink->error : 0;
  if (error == 0 && m_stream != nullptr && std::fflush(m_stream) != 0) error = m_sink->error;
  Abandon();
  if (error == 0) {
    // The caller's failure was none of the file's: there is no reason to give.
    ClearSaveFailure();
    return false;
  }
  return Fail(error);
}

bool WriteFileSafely(const char* gbkPath, const void* data, size_t size) {
  SafeFileWriter writer;
  if (!writer.Open(gbkPath)) return false;
  // A short write leaves the stream's error set; Commit then fails with the error number it kept.
  if (size > 0) std::fwrite(data, 1, size, writer.Stream());
  return writer.Commit();
}

// ---- CSafeFile ----------------------------------------------------------------------------------------------

CSafeFile::~CSafeFile() { Close(); }

BOOL CSafeFile::Open(const char* gbkPath, UINT) {
  Close();
  m_open = m_writer.Open(gbkPath);
  m_length = 0;
  return m_open ? TRUE : FALSE;
}

void CSafeFile::Close() {
  m_writer.Abandon();
  m_open = false;
}

UINT CSafeFile::Read(void*, UINT) { return 0; }

BOOL CSafeFile::Write(const void* buffer, UINT count) {
  if (!m_open) return FALSE;
  if (count == 0) return TRUE;
  if (buffer == nullptr) return FALSE;
  const size_t n = std::fwrite(buffer, 1, count, m_writer.Stream());
  m_length += n;
  return n == count ? TRUE : FALSE;
}

LONG CSafeFile::Seek(LONG offset, UINT from) {
  // The file is written straight through from its start: only a move to where it already is succeeds.
  if (!m_open) return -1;
  const long long at = from == current ? static_cast<long long>(m_length) + offset
                       : from == end   ? static_cast<long long>(m_length) + offset
                                       : offset;
  return at == static_cast<long long>(m_length) ? static_cast<LONG>(m_length) : -1;
}

DWORD CSafeFile::GetLength() const { return m_open ? static_cast<DWORD>(m_length) : 0; }

void CSafeFile::Flush() {
  if (m_open) std::fflush(m_writer.Stream());
}

void CSafeFile::GiveUp() {
  if (m_open) m_writer.GiveUp();
  m_open = false;
}

BOOL CSafeFile::Commit() {
  if (!m_open) return FALSE;
  m_open = false;
  return m_writer.Commit() ? TRUE : FALSE;
}

// ---- Failure texts ------------------------------------------------------------------------------------------

const CString& LastSaveFailurePath() { return t_failedPath; }
int LastSaveFailureError() { return t_failedError; }
void ClearSaveFailure() {
  t_failedPath.Empty();
  t_failedError = 0;
}

CString SaveErrorReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "磁盘空间不足";
    case EACCES:
    case EPERM:
      return "没有写入权限";
    case EROFS:
      return "磁盘或文件夹只读";
    case ENOENT:
    case ENOTDIR:
      return "文件夹不存在";
    case EISDIR:
      return "同名文件夹已存在";
    case ENAMETOOLONG:
      return "文件名太长";
    case EIO:
      return "磁盘读写错误";
    case EFBIG:
      return "文件太大";
    default:
      break;
  }
  char buffer[256];
  const char* text = strerror_r(error, buffer, sizeof buffer);
  // The system's text comes in the locale's character set: UTF-8 (or plain ASCII) on this system.
  const char* codeset = nl_langinfo(CODESET);
  if (codeset != nullptr && (std::strstr(codeset, "GB") != nullptr)) return text;
  return Utf8ToGbk(text);
}

CString SaveFailureText(const char* gbkPath, int error) {
  CString text("保存文件失败：");
  text += gbkPath != nullptr ? gbkPath : "";
  if (error != 0) {
    text += "（";
    text += SaveErrorReason(error);
    text += "）";
  }
  return text;
}

CString SaveFailureTextFor(const char* gbkPath) {
  const bool same = gbkPath != nullptr && t_failedError != 0 && t_failedPath == CString(gbkPath);
  return SaveFailureText(gbkPath, same ? t_failedError : 0);
}

void SetWriteFaultForTest(WriteFaultStage stage, int error, size_t bytesBefore) {
  std::lock_guard<std::mutex> lock(g_faultMutex);
  g_fault = Fault{stage, error, bytesBefore};
  g_faultSet.store(stage != WriteFaultStage::kNone, std::memory_order_release);
}

}  // namespace platform
