// Atomic saving: a failure at any step leaves the old file and no temporary file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/frame/wizard_control.h"

namespace tramvel::formfile {
namespace {

namespace fs = std::filesystem;

enum class Step { None, Create, Write, Flush, Close, Rename };

// The real file system, failing on purpose at one step.
class FaultyFiles final : public FileLayer {
 public:
  explicit FaultyFiles(Step failAt) : failAt_(failAt) {}

  std::string read(const fs::path& p, size_t limit) override {
    return systemFiles().read(p, limit);
  }

  std::unique_ptr<OutputFile> createBeside(const fs::path& target, fs::path& created) override {
    if (failAt_ == Step::Create) throw FileError(FileError::Kind::Open, "cannot create: injected");
    auto real = systemFiles().createBeside(target, created);
    temp = created;
    return std::make_unique<Output>(std::move(real), failAt_);
  }
  void rename(const fs::path& from, const fs::path& to) override {
    if (failAt_ == Step::Rename)
      throw FileError(FileError::Kind::Rename, "rename failed: injected");
    systemFiles().rename(from, to);
  }
  void remove(const fs::path& p) noexcept override { systemFiles().remove(p); }

  fs::path temp;

 private:
  class Output final : public OutputFile {
   public:
    Output(std::unique_ptr<OutputFile> real, Step failAt)
        : real_(std::move(real)), failAt_(failAt) {}
    void write(std::string_view bytes) override {
      if (failAt_ == Step::Write) {
        // Half of it reaches the disk before the failure.
        real_->write(bytes.substr(0, bytes.size() / 2));
        throw FileError(FileError::Kind::Write, "write failed: No space left on device");
      }
      real_->write(bytes);
    }
    void flush() override {
      if (failAt_ == Step::Flush) throw FileError(FileError::Kind::Flush, "flush failed: injected");
      real_->flush();
    }
    void close() override {
      if (failAt_ == Step::Close) throw FileError(FileError::Kind::Write, "close failed: injected");
      real_->close();
    }

   private:
    std::unique_ptr<OutputFile> real_;
    Step failAt_;
  };
  Step failAt_;
};

class AtomicSave : public ::testing::TestWithParam<Step> {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tramvel-save-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    target = dir / "setup.form.json";
    std::ofstream(target) << "old content";
    ::chmod(target.c_str(), 0640);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string content() const {
    std::ifstream in(target);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  size_t filesInDir() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  FormDocument doc() const {
    FormDocument d;
    d.name = "frmSaved";
    d.controls.push_back(
        ControlEntry{WizardControl::controlClass(), "W1", 120, 120, 6540, 4485, {}});
    return d;
  }

  fs::path dir, target;
};

TEST_P(AtomicSave, AFailureLeavesTheOldFileAndSaysWhy) {
  FaultyFiles files(GetParam());
  try {
    writeForm(target, doc(), files);
    FAIL() << "the save went through";
  } catch (const SaveError& e) {
    std::string what = e.what();
    EXPECT_EQ(what.rfind(target.string() + ": ", 0), 0u) << what;
    EXPECT_NE(what.find("failed"), std::string::npos) << what;
  }
  EXPECT_EQ(content(), "old content");
  EXPECT_EQ(filesInDir(), 1u) << "a temporary file was left behind";
}

// The old file is a real form here: after the failure it must read back exactly as before,
// and nothing left in the folder may stand in the way of the next save.
TEST_P(AtomicSave, AfterAFailureTheOldFormLoadsAndTheNextSaveGoesThrough) {
  const host::ControlClass classes[] = {WizardControl::controlClass()};
  FormDocument old = doc();
  old.name = "frmOld";
  writeForm(target, old);
  std::string oldBytes = content();

  FormDocument changed = doc();
  FaultyFiles files(GetParam());
  EXPECT_THROW(writeForm(target, changed, files), SaveError);
  EXPECT_EQ(content(), oldBytes);
  EXPECT_EQ(readForm(target, classes).name, "frmOld");
  EXPECT_EQ(filesInDir(), 1u);

  writeForm(target, changed);
  EXPECT_EQ(readForm(target, classes).name, "frmSaved");
  EXPECT_EQ(filesInDir(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicSave,
                         ::testing::Values(Step::Write, Step::Flush, Step::Close, Step::Rename));

TEST_F(AtomicSave, ACreateFailureLeavesTheOldFile) {
  FaultyFiles files(Step::Create);
  EXPECT_THROW(writeForm(target, doc(), files), SaveError);
  EXPECT_EQ(content(), "old content");
}

TEST_F(AtomicSave, ReplacesTheFileKeepingItsPermissions) {
  FaultyFiles files(Step::None);
  writeForm(target, doc(), files);
  EXPECT_EQ(files.temp.parent_path(), dir);
  EXPECT_EQ(filesInDir(), 1u);
  EXPECT_NE(content().find("\"frmSaved\""), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicSave, AValueWithoutAFileFormFailsBeforeAnythingIsWritten) {
  FormDocument d = doc();
  d.controls[0].properties.emplace().WriteProperty("Bad", host::Variant::ofDouble(INFINITY));
  try {
    writeForm(target, d, systemFiles());
    FAIL();
  } catch (const SaveError& e) {
    EXPECT_EQ(std::string(e.what()),
              target.string() + ": W1.Bad cannot be saved: a Double that is not a finite number");
  }
  EXPECT_EQ(content(), "old content");
  EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(AtomicSave, TextThatIsNotUtf8FailsTheSaveNamingTheControlAndProperty) {
  FormDocument d = doc();
  d.controls[0].properties.emplace().WriteProperty("Caption", host::Variant::ofString("\xFF"));
  try {
    writeForm(target, d, systemFiles());
    FAIL();
  } catch (const SaveError& e) {
    EXPECT_EQ(std::string(e.what()), target.string() +
                                         ": W1.Caption cannot be saved: the text is not UTF-8 "
                                         "(invalid UTF-8 byte at index 0: 0xFF)");
  }
  EXPECT_EQ(content(), "old content");
  FormDocument caption = doc();
  caption.caption = "ok \xC3";
  try {
    writeForm(target, caption, systemFiles());
    FAIL();
  } catch (const SaveError& e) {
    EXPECT_NE(std::string(e.what()).find(": the form's caption cannot be saved: the text is not "
                                         "UTF-8"),
              std::string::npos)
        << e.what();
  }
}

// ---- What the path is -------------------------------------------------------------------------

TEST_F(AtomicSave, WritesThroughSymbolicLinksAndReplacesTheFileBesideItself) {
  fs::create_directory(dir / "real");
  const fs::path real = dir / "real" / "a.form.json";
  std::ofstream(real) << "old content";
  fs::create_symlink("real/a.form.json", dir / "relative.form.json");
  fs::create_symlink(dir / "relative.form.json", dir / "chain.form.json");
  for (const char* link : {"relative.form.json", "chain.form.json"}) {
    SCOPED_TRACE(link);
    FaultyFiles files(Step::None);
    FormDocument d = doc();
    d.name = std::string("frm") + (link[0] == 'r' ? "Relative" : "Chain");
    writeForm(dir / link, d, files);
    EXPECT_TRUE(fs::is_symlink(dir / link));
    EXPECT_EQ(files.temp.parent_path(), dir / "real");
    std::ifstream in(real);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"" + d.name + "\""), std::string::npos);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
  EXPECT_EQ(content(), "old content");

  // A link to a file not yet there makes the file.
  fs::create_symlink("real/new.form.json", dir / "dangling.form.json");
  writeForm(dir / "dangling.form.json", doc());
  EXPECT_TRUE(fs::is_regular_file(dir / "real" / "new.form.json"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.form.json"));
}

TEST_F(AtomicSave, RefusesWhatIsNotAFileAndLeavesItAsItWas) {
  const fs::path fifo = dir / "fifo.form.json", folder = dir / "folder.form.json",
                 device = dir / "device.form.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(folder);
  fs::create_symlink("/dev/null", device);
  const std::pair<fs::path, std::string> cases[] = {
      {fifo, "it is a FIFO, not a regular file"},
      {folder, "it is a directory, not a regular file"},
      {device, "it is a device, not a regular file"},
  };
  for (const auto& [path, why] : cases) {
    SCOPED_TRACE(path.filename().string());
    try {
      writeForm(path, doc());
      ADD_FAILURE() << "saved";
    } catch (const SaveError& e) {
      EXPECT_EQ(std::string(e.what()), path.string() + ": " + why);
    }
  }
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
  EXPECT_EQ(filesInDir(), 4u);
}

// ---- Limits and what dies ---------------------------------------------------------------------

// Lowers the process's file-size limit for one test; SIGXFSZ is ignored meanwhile, so that a
// write the save did not check first fails the test instead of ending it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit rl = old_;
    rl.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &rl);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  struct rlimit old_ {};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(AtomicSave, ASavePastTheFileSizeLimitFailsAndSaysSo) {
  FormDocument big = doc();
  auto& bag = big.controls[0].properties.emplace();
  bag.WriteProperty("Caption", host::Variant::ofString(std::string(8192, 'x')));
  try {
    FileSizeLimit limit(4096);
    writeForm(target, big);
    ADD_FAILURE() << "saved";
  } catch (const SaveError& e) {
    EXPECT_EQ(std::string(e.what()), target.string() +
                                         ": write failed: the file would pass the file-size "
                                         "limit of 4096 bytes (File too large)");
  }
  EXPECT_EQ(content(), "old content");
  EXPECT_EQ(filesInDir(), 1u);
  writeForm(target, big);
  EXPECT_GT(fs::file_size(target), 8192u);
}

TEST_F(AtomicSave, TheNextSaveRemovesTemporaryFilesThatNoSaveHolds) {
  auto make = [&](const std::string& name) {
    std::ofstream(dir / name) << "left by a save that was killed";
    return dir / name;
  };
  const fs::path stale = make(".setup.form.json.0badf00d.tmp");
  const fs::path live = make(".setup.form.json.12345678.tmp");
  const fs::path others[] = {make(".other.form.json.0badf00d.tmp"),
                             make(".setup.form.json.notours.tmp"), make("setup.form.json.tmp")};
  // A save in progress holds its file locked.
  int fd = ::open(live.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  writeForm(target, doc());
  ::close(fd);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  for (const fs::path& p : others) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_NE(content().find("\"frmSaved\""), std::string::npos);
}

TEST_F(AtomicSave, AFileBeingWrittenHasNoNameWhereTheFileSystemAllows) {
  int probe = ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "no unnamed files here";
  ::close(probe);
  fs::path created;
  auto out = systemFiles().createBeside(target, created);
  out->write("new content");
  out->flush();
  // A save killed here leaves only the old file.
  EXPECT_EQ(filesInDir(), 1u);
  out->close();
  EXPECT_TRUE(fs::exists(created));
  // Named now, and still held until the save has renamed it: another save leaves it alone.
  systemFiles().removeStale(target);
  EXPECT_TRUE(fs::exists(created));
  systemFiles().rename(created, target);
  out.reset();
  EXPECT_EQ(content(), "new content");
  EXPECT_EQ(filesInDir(), 1u);
}

}  // namespace
}  // namespace tramvel::formfile
