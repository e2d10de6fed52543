// Atomic saving: a failure at any step leaves the old file and no temporary file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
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

}  // namespace
}  // namespace tramvel::formfile
