/*
 * Reads whole files and saves them so that the target holds either its old content or the complete
 * new one. A save follows links to the real target, clears abandoned temporary files, writes a new
 * one in the same folder and renames it over the target. The order of write, flush, close and
 * rename matters, since an unnamed temporary file gets its name only in close(). A lock on the
 * temporary file tells other saves that it is in use. Failures of reading and saving come as
 * FileError, while those of cleaning up are passed over.
 */
#include "tramvel/formfile/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace tramvel::formfile {

namespace fs = std::filesystem;

namespace {

std::string reason(int err) { return std::strerror(err); }

// Owns one descriptor and closes it once. A negative number means none, so the result of a failed
// open can be put in directly and tested with get().
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Leaves -1 behind, so the destructor does not close the number again after it may have been
  // given to another file.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The process's file-size limit in bytes; none when unlimited.
std::optional<uint64_t> fileSizeLimit() {
  // A limit that cannot be read counts as none; write() still handles the EFBIG error.
  struct rlimit rl {};
  if (::getrlimit(RLIMIT_FSIZE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<uint64_t>(rl.rlim_cur);
}

std::string pastSizeLimit(uint64_t limit) {
  return "write failed: the file would pass the file-size limit of " + std::to_string(limit) +
         " bytes (" + reason(EFBIG) + ")";
}

class SystemOutput final : public OutputFile {
 public:
  /// linkAs: the name an unnamed file gets on close; empty for a file that has its name.
  /// The file is locked, and stays locked after close() until the output is destroyed, that
  /// is after the save renamed it: a file of ours that nobody holds is stale.
  SystemOutput(int fd, fs::path linkAs)
      : fd_(fd), lock_(::fcntl(fd, F_DUPFD_CLOEXEC, 0)), linkAs_(std::move(linkAs)) {
    if (lock_.get() >= 0) ::flock(lock_.get(), LOCK_EX | LOCK_NB);
  }
  // The check covers the whole call before a byte is written: with a limit of 1000 and 900 bytes
  // written, a call with 200 more throws because 1100 is past the limit.
  void write(std::string_view bytes) override {
    // Checked first: past the limit the system raises SIGXFSZ, which ends the process.
    if (auto limit = fileSizeLimit(); limit && written_ + bytes.size() > *limit)
      throw FileError(FileError::Kind::Write, pastSizeLimit(*limit));
    // The system may take fewer bytes than offered, so the rest is offered again until nothing is
    // left. An interrupted call took nothing and is repeated.
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      // A file system has a maximum of its own, so this can happen without a process limit; the
      // message then gives the bytes written so far.
      if (n < 0 && errno == EFBIG)
        throw FileError(FileError::Kind::Write, pastSizeLimit(fileSizeLimit().value_or(written_)));
      if (n < 0) throw FileError(FileError::Kind::Write, "write failed: " + reason(errno));
      bytes.remove_prefix(static_cast<size_t>(n));
      written_ += static_cast<uint64_t>(n);
    }
  }
  // Must come before close(), which gives up fd_; after that fsync gets -1 and this throws.
  void flush() override {
    if (::fsync(fd_.get()) != 0)
      throw FileError(FileError::Kind::Flush, "flush failed: " + reason(errno));
  }
  void close() override {
    // The link goes through the open descriptor's entry in /proc, so it must be made before the
    // descriptor is closed. linkat does not replace an existing file: a name taken meanwhile makes
    // it fail. A second close() does nothing.
    if (!linkAs_.empty() && fd_.get() >= 0) {
      std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, linkAs_.c_str(), AT_SYMLINK_FOLLOW) != 0)
        throw FileError(FileError::Kind::Write, "cannot name the new file: " + reason(errno));
    }
    // Released before closing, so that a failed close is not tried again by the destructor.
    int fd = fd_.release();
    if (fd >= 0 && ::close(fd) != 0)
      throw FileError(FileError::Kind::Write, "close failed: " + reason(errno));
  }

 private:
  Descriptor fd_;
  // A duplicate of fd_ that shares its open file, to which flock ties the lock. Closing fd_
  // therefore does not release the lock; destroying this one does.
  Descriptor lock_;
  fs::path linkAs_;
  uint64_t written_ = 0;
};

// ".NAME.XXXXXXXX.tmp": the temporary files of saves to NAME.
std::string tempPrefix(const fs::path& target) { return "." + target.filename().string() + "."; }

// For the target "a.frm" the prefix is ".a.frm.", and ".a.frm.0012ab9f.tmp" matches with 7 + 8 + 4
// = 19 characters. Only lowercase hex digits pass, as candidate() writes them. The length is
// compared first, which keeps the substr calls in range.
bool isTempOf(std::string_view file, std::string_view prefix) {
  constexpr std::string_view kSuffix = ".tmp";
  if (file.size() != prefix.size() + 8 + kSuffix.size() ||
      file.substr(0, prefix.size()) != prefix ||
      file.substr(file.size() - kSuffix.size()) != kSuffix)
    return false;
  for (char c : file.substr(prefix.size(), 8))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string modeName(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

class SystemFiles final : public FileLayer {
 public:
  std::string read(const fs::path& path, size_t limit) override {
    // Non-blocking, so that a FIFO in place of a file cannot hang the reader.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw FileError(FileError::Kind::Open, "cannot open: " + reason(errno));
    // Asks the open descriptor, not the path, so the file that is checked is the one that is read.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
      throw FileError(FileError::Kind::Open, "cannot open: " + reason(errno));
    if (!S_ISREG(st.st_mode))
      throw FileError(FileError::Kind::Open,
                      "cannot open: it is " + modeName(st.st_mode) + ", not a regular file");
    if (static_cast<uint64_t>(st.st_size) > limit)
      throw FileError(FileError::Kind::TooLarge,
                      "file is larger than " + std::to_string(limit >> 20) + " MiB");
    std::string out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // Only a read of 0 bytes ends the loop, so a full buffer grows once more even if the size was
    // right. A file of 100 bytes fills the buffer, which grows to 4196; the next read gives 0, and
    // the result is cut back to 100.
    for (;;) {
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
    // The check in the loop looks at the buffer before it grows. With a limit of 100, a file that
    // grew from 100 to 150 bytes gets past it and is caught here.
    if (out.size() > limit)
      throw FileError(FileError::Kind::TooLarge,
                      "file is larger than " + std::to_string(limit >> 20) + " MiB");
    return out;
  }

  // The file is made in the target's folder because a rename works only within one file system.
  // created is set only on success, and for an unnamed file it is the name that close() will give
  // it.
  std::unique_ptr<OutputFile> createBeside(const fs::path& target, fs::path& created) override {
    fs::path dir = target.parent_path();
    const std::string prefix = tempPrefix(target);
    std::random_device rd;
    auto candidate = [&] {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
      return dir / (prefix + suffix + ".tmp");
    };
    // An existing target passes on its permission bits, which fchmod sets regardless of the umask.
    // For a new target the file keeps 0666 less the umask.
    auto withMode = [&](int fd) {
      struct stat st {};
      if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
      return fd;
    };

    // An unnamed file, named when it is complete: a save that dies leaves nothing.
    if (::access("/proc/self/fd", X_OK) == 0) {
      // Where the file system has no unnamed files this fails, and the named way below is used.
      int fd = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd >= 0) {
        // This only picks a name that is free now; nothing reserves it before close() links the
        // file.
        for (int attempt = 0; attempt < 16; ++attempt) {
          fs::path name = candidate();
          struct stat st {};
          if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) {
            created = name;
            return std::make_unique<SystemOutput>(withMode(fd), name);
          }
        }
        ::close(fd);
        throw FileError(FileError::Kind::Open, "cannot create a file beside it: " + reason(EEXIST));
      }
    }

    for (int attempt = 0; attempt < 16; ++attempt) {
      fs::path name = candidate();
      int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      // O_EXCL makes the test for a free name and the creation one step, so a taken name just
      // leads to the next attempt.
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0)
        throw FileError(FileError::Kind::Open, "cannot create a file beside it: " + reason(errno));
      // The constructor takes the lock, so the link count is read after it: from then on
      // removeStale() passes the file over. The empty path tells close() that there is no name to
      // give.
      auto out = std::make_unique<SystemOutput>(withMode(fd), fs::path());
      struct stat st {};
      if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
        // Another save took it for stale before the lock; take a new one.
        continue;
      }
      created = name;
      return out;
    }
    throw FileError(FileError::Kind::Open, "cannot create a file beside it: " + reason(EEXIST));
  }

  void rename(const fs::path& from, const fs::path& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0)
      throw FileError(FileError::Kind::Rename, "rename failed: " + reason(errno));
  }

  void remove(const fs::path& path) noexcept override { ::unlink(path.c_str()); }
};

// The new name is an entry in the folder, which fsync of the file itself need not put on disk.
void syncFolder(const fs::path& target) {
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The rename is done; a folder that cannot be synced leaves it to the system.
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

// Follows links, so that a save replaces the file they lead to and leaves the links in place. A
// path that does not exist is returned as it is, for a new file, also when a link leads to it.
fs::path FileLayer::saveTarget(const fs::path& path) {
  fs::path p = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) return p;
      throw FileError(FileError::Kind::Open, "cannot open: " + reason(errno));
    }
    if (S_ISREG(st.st_mode)) return p;
    if (!S_ISLNK(st.st_mode))
      throw FileError(FileError::Kind::NotAFile,
                      "it is " + modeName(st.st_mode) + ", not a regular file");
    // 40 links are followed; the 41st ends the search, so links in a circle cannot keep it
    // running.
    if (links == 40) throw FileError(FileError::Kind::Open, "cannot open: " + reason(ELOOP));
    // Some links, such as those in /proc, report a size of 0, hence the fallback. readlink adds no
    // end mark, so the string is built from the length n.
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
    ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n < 0) throw FileError(FileError::Kind::Open, "cannot open: " + reason(errno));
    fs::path next(std::string(buf.data(), static_cast<size_t>(n)));
    // A relative link counts from the folder of the link: "/a/b" with "../c/x" becomes
    // "/a/../c/x".
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
}

void FileLayer::removeStale(const fs::path& target) noexcept {
  fs::path dir = target.parent_path();
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  const std::string prefix = tempPrefix(target);
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d))
    if (isTempOf(e->d_name, prefix)) stale.emplace_back(e->d_name);
  ::closedir(d);
  // A process that ends loses its locks, so a file whose lock can be had here has no save behind
  // it. The lock taken for the test goes with fd at the end of each round.
  for (const std::string& name : stale) {
    fs::path p = dir / name;
    // A link with a matching name is not followed, and a FIFO cannot hold up the open.
    Descriptor fd(::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A save that is writing it holds the lock.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(p.c_str());
  }
}

FileLayer& systemFiles() {
  static SystemFiles files;
  return files;
}

void saveAtomically(FileLayer& files, const fs::path& path, std::string_view content,
                    Durability durability) {
  const fs::path target = files.saveTarget(path);
  files.removeStale(target);
  fs::path temp;
  std::unique_ptr<OutputFile> out = files.createBeside(target, temp);
  try {
    out->write(content);
    // Flushed before the rename, so that after a crash the target's name does not lead to content
    // that never reached the disk.
    if (durability == Durability::Synced) out->flush();
    out->close();
    files.rename(temp, target);
  } catch (...) {
    // Closes the file and gives up the lock before the name is removed. If an unnamed file was not
    // linked yet, the removal finds nothing, and the first error is still the one thrown.
    out.reset();
    files.remove(temp);
    throw;
  }
  // Only the system's own layer is known to work on real folders, so any other layer is left out.
  if (durability == Durability::Synced && &files == &systemFiles()) syncFolder(target);
}

}  // namespace tramvel::formfile
