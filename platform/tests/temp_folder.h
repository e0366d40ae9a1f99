#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end of a test.

#include <cstdlib>
#include <filesystem>
#include <string>

class CTempFolder {
 public:
  CTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "platform-test-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    m_path = made != nullptr ? made : "";
  }
  ~CTempFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  /// The folder (native UTF-8, also valid GBK since it is ASCII), or a file name inside it.
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};
