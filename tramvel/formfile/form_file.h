#pragma once
/// Form files: one JSON document a form, `*.form.json`. A file that is not a form is refused
/// as a whole, with its path, line and column; an entry that cannot be used is kept as such,
/// so that the control's guarded load skips it and the rest of the form loads.

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/json_reader.h"
#include "tramvel/formfile/property_bag.h"
#include "tramvel/host/control.h"

namespace tramvel::formfile {

/// The limits past which a file is not taken for a form.
inline constexpr size_t kMaxFormBytes = size_t{64} << 20;
inline constexpr int kMaxDepth = 64;
/// The most controls a form holds, those inside containers counted with those on it.
inline constexpr size_t kMaxControls = 200000;

/// A file refused as a whole. what() is "path:line:column: message", or "path: message" when
/// the fault has no place in the text (the file cannot be opened).
class FormError : public std::runtime_error {
 public:
  FormError(const std::filesystem::path& path, std::optional<Position> at,
            const std::string& message);
  const std::filesystem::path& path() const noexcept { return path_; }
  std::optional<Position> at() const noexcept { return at_; }
  const std::string& message() const noexcept { return message_; }

 private:
  std::filesystem::path path_;
  std::optional<Position> at_;
  std::string message_;
};

/// A save that failed; the old file is left as it was. what() is "path: why".
class SaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One control of a form file. Places and sizes are twips.
struct ControlEntry {
  host::ControlClass cls;
  std::string name;
  float left = 0, top = 0, width = 0, height = 0;
  /// Absent: a control without saved settings, which gets InitProperties.
  std::optional<PropertyBag> properties;
  /// The control it stands on (a pane, a frame); empty for the form. In the file a container's
  /// entry holds its controls in a nested "controls" list; here they follow it, depth first.
  std::string container = {};
};

/// A form as its file holds it. Sizes are twips.
struct FormDocument {
  std::string name;
  std::string caption;
  float width = 0, height = 0;
  std::vector<ControlEntry> controls;
  /// The folder the file was read from, absolute: where its picture references lead.
  std::filesystem::path folder;
  /// The form's code file, "code" in the file: a relative path inside the form's folder, as
  /// written; empty for a form without code. codeAt is where the file names it.
  std::string code;
  std::optional<Position> codeAt;
};

/// A form's code file, read.
struct CodeFile {
  std::filesystem::path path;  ///< the file read
  std::string name;            ///< how messages name it: the form's path with the code's name
  std::string text;
};

/// The most a code file may hold.
inline constexpr size_t kMaxCodeBytes = size_t{16} << 20;

/// Reads the code file of a form read from formPath; nothing for a form without code. Throws
/// FormError, placed where the form names it, for a file that is not there or cannot be read.
std::optional<CodeFile> readCode(const std::filesystem::path& formPath, const FormDocument& doc,
                                 FileLayer& files = systemFiles());
/// The same for the code file as a loaded form holds it (host::FormHost::codeFile).
std::optional<CodeFile> readCode(const std::filesystem::path& formPath, const std::string& code,
                                 FileLayer& files = systemFiles());

/// A folder as saves compare them: absolute, with links and ".." resolved where they exist.
std::filesystem::path comparableFolder(const std::filesystem::path& folder);

/// Reads a form file; classes are the control classes it may use, by ProgID. Picture files
/// are found relative to the form file's folder. Throws FormError.
FormDocument readForm(const std::filesystem::path& path,
                      std::span<const host::ControlClass> classes,
                      FileLayer& files = systemFiles());
/// The same for text already read; path names the file in messages and gives the folder.
FormDocument parseForm(std::string_view text, const std::filesystem::path& path,
                       std::span<const host::ControlClass> classes,
                       FileLayer& files = systemFiles());

/// The file's text: controls in order, entries in the order they were written. Throws
/// SaveError for a value that a form file cannot hold.
std::string formatForm(const FormDocument& form);
/// Saves atomically: on failure the old file stays and SaveError says why.
void writeForm(const std::filesystem::path& path, const FormDocument& form,
               FileLayer& files = systemFiles());

}  // namespace tramvel::formfile
