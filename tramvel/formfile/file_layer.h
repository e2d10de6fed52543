#pragma once
/// The file operations of form files, behind an interface so that a test can make any of
/// them fail. Every failure is a FileError that says what went wrong.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tramvel::formfile {

class FileError : public std::runtime_error {
 public:
  enum class Kind { Open, TooLarge, Read, Write, Flush, Rename, NotAFile };
  FileError(Kind kind, const std::string& why) : std::runtime_error(why), kind_(kind) {}
  Kind kind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

/// A file being written.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void write(std::string_view bytes) = 0;
  /// Pushes what was written to the disk (flush, then sync).
  virtual void flush() = 0;
  virtual void close() = 0;
};

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  /// The whole content of a regular file; TooLarge past limit bytes.
  virtual std::string read(const std::filesystem::path& path, size_t limit) = 0;
  /// The file that saving to path replaces: a symbolic link is followed to the file it names
  /// (which need not exist yet). NotAFile when that is a directory, a FIFO, a device or a
  /// socket.
  virtual std::filesystem::path saveTarget(const std::filesystem::path& path);
  /// Removes what saves to target left behind when they were killed: temporary files beside
  /// it that no save is writing any more.
  virtual void removeStale(const std::filesystem::path& target) noexcept;
  /// Creates a new file beside target, with target's permissions when it exists, and gives
  /// back the path it has once closed. Where the file system allows, the file has no name
  /// until close(), so that a save that dies leaves nothing behind.
  virtual std::unique_ptr<OutputFile> createBeside(const std::filesystem::path& target,
                                                   std::filesystem::path& created) = 0;
  /// Replaces to with from in one step.
  virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual void remove(const std::filesystem::path& path) noexcept = 0;
};

/// The real file system.
FileLayer& systemFiles();

/// Writes content to target so that target holds either its old content or all of the new:
/// a temporary file beside it, written, flushed and synced (unless Unsynced), then renamed
/// over it. A symbolic
/// link is written through: the file it names is replaced, beside itself. On failure the
/// temporary file is removed and the FileError says why; a write past the process's file-size
/// limit is such a failure.
/// Whether a save waits until its file is on the disk.
enum class Durability { Synced, Unsynced };

void saveAtomically(FileLayer& files, const std::filesystem::path& target, std::string_view content,
                    Durability durability = Durability::Synced);

}  // namespace tramvel::formfile
