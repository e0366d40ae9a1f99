#pragma once
// A fresh work folder for a test: a folder with a GBK name ("工作 目录", a blank included) under a new
// temporary folder, made the toolkit's G_strWorkPath while the object lives; everything is removed at the
// end and the previous work folder comes back.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/encoding.h"
#include "widgetry/work_path.h"

class CTempWorkFolder {
 public:
  CTempWorkFolder() : m_previous(G_strWorkPath) {
    std::string pattern = (std::filesystem::temp_directory_path() / "draftkit-test-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    m_root = made != nullptr ? made : "";
    m_gbk = platform::PathFromNative(m_root.c_str()) + "/工作 目录/";
    G_strWorkPath = m_gbk;
    std::filesystem::create_directories(platform::PathToNative(m_gbk));
  }
  ~CTempWorkFolder() {
    G_strWorkPath = m_previous;
    std::error_code ec;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
  }
  CTempWorkFolder(const CTempWorkFolder&) = delete;
  CTempWorkFolder& operator=(const CTempWorkFolder&) = delete;

  /// The work folder (GBK, ending in '/'), and the native (UTF-8) form of a name inside it.
  const CString& Gbk() const { return m_gbk; }
  std::string Native(const char* gbkName) const { return platform::PathToNative(m_gbk + gbkName); }
  /// The temporary root (native), for files outside the work folder.
  const std::string& Root() const { return m_root; }

 private:
  CString m_previous;
  std::string m_root;
  CString m_gbk;
};
