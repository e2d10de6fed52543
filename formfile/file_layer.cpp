/*
 * Reads whole files up to a size limit and replaces files atomically, using POSIX calls behind the
 * FileLayer interface. A save takes a temporary file from createBeside, then writes, flushes,
 * closes and renames it over the target, in that order. Failed steps throw a FileError with its
 * kind, and saveAtomically then removes the temporary file, so the target keeps its old content
 * until the rename.
 */
#include "tramvel/formfile/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace tramvel::formfile {

namespace fs = std::filesystem;

namespace {

std::string reason(int err) { return std::strerror(err); }

// Sole owner of a file descriptor; a copy would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

class SystemOutput final : public OutputFile {
 public:
  explicit SystemOutput(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override {
    // One call may take only part of the bytes: if 4096 of 10000 are written, the loop goes on
    // with the remaining 5904.
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw FileError(FileError::Kind::Write, "write failed: " + reason(errno));
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }
  void flush() override {
    if (::fsync(fd_.get()) != 0)
      throw FileError(FileError::Kind::Flush, "flush failed: " + reason(errno));
  }
  void close() override {
    // Released before closing, so that the destructor cannot close a number the system may have
    // reused. A second close() does nothing.
    int fd = fd_.release();
    if (fd >= 0 && ::close(fd) != 0)
      throw FileError(FileError::Kind::Write, "close failed: " + reason(errno));
  }

 private:
  Descriptor fd_;
};

class SystemFiles final : public FileLayer {
 public:
  std::string read(const fs::path& path, size_t limit) override {
    // Non-blocking, so that a FIFO in place of a file cannot hang the reader.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw FileError(FileError::Kind::Open, "cannot open: " + reason(errno));
    // Checked on the open descriptor, not the path, so the answers concern the very file that is
    // read.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
      throw FileError(FileError::Kind::Open, "cannot open: " + reason(errno));
    if (!S_ISREG(st.st_mode))
      throw FileError(FileError::Kind::Open, "cannot open: not a regular file");
    if (static_cast<uint64_t>(st.st_size) > limit)
      throw FileError(FileError::Kind::TooLarge,
                      "file is larger than " + std::to_string(limit >> 20) + " MiB");
    std::string out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
      // Only a read of 0 bytes proves the end, so a full buffer grows first. A steady 100-byte
      // file fills 100, grows to 4196, reads 0 and is cut back to 100.
      if (got == out.size()) {
        // The file may have grown since fstat.
        if (out.size() > limit)
          throw FileError(FileError::Kind::TooLarge,
                          "file is larger than " + std::to_string(limit >> 20) + " MiB");
        out.resize(out.size() + 4096);
      }
      ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw FileError(FileError::Kind::Read, "read failed: " + reason(errno));
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    out.resize(got);
    // The last growth can carry the buffer past the limit, so the real length is checked again.
    if (out.size() > limit)
      throw FileError(FileError::Kind::TooLarge,
                      "file is larger than " + std::to_string(limit >> 20) + " MiB");
    return out;
  }

  std::unique_ptr<OutputFile> createBeside(const fs::path& target, fs::path& created) override {
    // The same folder keeps the rename within one file system, which it needs to be atomic.
    fs::path dir = target.parent_path();
    std::string base = target.filename().string();
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
      fs::path candidate = dir / ("." + base + "." + suffix + ".tmp");
      // O_EXCL refuses an existing name instead of opening it; the loop then draws another suffix,
      // up to 16 times.
      int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0)
        throw FileError(FileError::Kind::Open, "cannot create a file beside it: " + reason(errno));
      struct stat st {};
      // A replaced file passes its permission bits on to the new one; without a target, 0666 less
      // the umask stays.
      if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
      created = candidate;
      return std::make_unique<SystemOutput>(fd);
    }
    throw FileError(FileError::Kind::Open, "cannot create a file beside it: " + reason(EEXIST));
  }

  void rename(const fs::path& from, const fs::path& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0)
      throw FileError(FileError::Kind::Rename, "rename failed: " + reason(errno));
  }

  void remove(const fs::path& path) noexcept override { ::unlink(path.c_str()); }
};

void syncFolder(const fs::path& target) {
  fs::path dir = target.parent_path();
  // A bare file name has no parent path and means the current folder.
  if (dir.empty()) dir = ".";
  Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The rename is done; a folder that cannot be synced leaves it to the system.
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

FileLayer& systemFiles() {
  static SystemFiles files;
  return files;
}

void saveAtomically(FileLayer& files, const fs::path& target, std::string_view content) {
  fs::path temp;
  // Outside the try: if this throws, there is no temporary file to remove.
  std::unique_ptr<OutputFile> out = files.createBeside(target, temp);
  try {
    out->write(content);
    out->flush();
    out->close();
    files.rename(temp, target);
  } catch (...) {
    // Drops the output, closing its descriptor if still open, before the file is removed; the
    // caller gets the original error.
    out.reset();
    files.remove(temp);
    throw;
  }
  // Another layer's target need not exist on disk, so only the system layer syncs the folder.
  if (&files == &systemFiles()) syncFolder(target);
}

}  // namespace tramvel::formfile
