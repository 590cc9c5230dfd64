#pragma once
// The file an export writes: the name the user chose with the export's
// extension appended when it lacks it, refused when it is the open recording
// itself, created (replacing any file of that name) and written piece by
// piece, each piece with one write, so whatever ends an export early leaves
// the pieces written so far in the file.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wq {

class RecordingSource;

/// The export file cannot be created or written; the message names the path
/// and the reason.
class ExportFileError : public std::runtime_error {
 public:
  ExportFileError(const std::string& path, const std::string& reason);
  std::string path, reason;
};

/// `name` when its extension (the text from the last point of its file name
/// part on) is exactly `extension`, else `name` + `extension`. The test is
/// case-sensitive: with ".wq", "cut.WQ" gives "cut.WQ.wq" and "cut" gives
/// "cut.wq"; a point inside a folder name does not count.
std::string WithExportExtension(const std::string& name, std::string_view extension);

/// An export's output file, open from construction to Close or destruction.
class ExportFile {
 public:
  /// Creates `path` for writing, replacing any file of that name. Raises
  /// ExportFileError, before anything is touched, when `path` names the file
  /// or device that `source` reads (whatever the spelling: links, "./",
  /// relative paths), and when the file cannot be created. `source` may be
  /// null (nothing open).
  ExportFile(const std::string& path, const RecordingSource* source);
  ~ExportFile();
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  /// Writes `size` bytes with one write (repeated only for what the system
  /// did not take at once); ExportFileError when the system refuses them.
  void Write(const void* data, std::size_t size);
  void Write(std::string_view text) { Write(text.data(), text.size()); }

  /// Closes the file; ExportFileError when closing reports a failed write.
  /// Further writes are refused. The destructor closes silently.
  void Close();

  const std::string& Path() const { return m_path; }
  /// Bytes written so far.
  std::int64_t Written() const { return m_written; }

 private:
  std::string m_path;
  int m_fd = -1;
  std::int64_t m_written = 0;
};

}  // namespace wq
