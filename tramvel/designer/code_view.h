#pragma once
// The design view's code view: the form's Lua code as text, opened at a control's handler and
// saved beside the form (internal to the designer).

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "tramvel/formfile/file_layer.h"

class QDockWidget;
class QPlainTextEdit;
class QWidget;

namespace tramvel::qt {

class CodeView {
 public:
  explicit CodeView(QWidget* window);
  QDockWidget* dock() const { return dock_; }
  QPlainTextEdit* editor() const { return editor_; }

  /// Reads the code file that the form at formFile names (codeFile; empty: none). A file that
  /// cannot be read leaves the view empty and says why on the first open().
  void load(const std::filesystem::path& formFile, const std::string& codeFile);
  /// Shows the view at the handler `function`, written empty when the code lacks it.
  void open(std::string_view function);
  /// Whether the text changed since it was read or last saved.
  bool isModified() const;
  /// Renames the handlers of a control that was renamed; part of the text's own undo.
  void renameControl(std::string_view from, std::string_view to,
                     std::span<const std::string_view> events);
  /// Where the code goes when the form is saved to formFile: the form's code file (codeFile),
  /// or, for a form without one, FORM.lua beside it; empty when there is nothing to write
  /// (no code, or code read and unchanged in the same folder).
  std::string codeFileFor(const std::filesystem::path& formFile, const std::string& codeFile) const;
  /// Writes the code to the folder's file as a new file not yet in place; commit() puts it
  /// there, the destructor of an uncommitted one removes it.
  class Pending {
   public:
    Pending() = default;
    Pending(formfile::FileLayer& files, std::filesystem::path target, std::string_view text);
    ~Pending();
    Pending(Pending&& o) noexcept;
    Pending& operator=(Pending&&) = delete;
    void commit();

   private:
    formfile::FileLayer* files_ = nullptr;
    std::filesystem::path temp_, target_;
  };
  Pending prepare(formfile::FileLayer& files, const std::filesystem::path& formFile,
                  const std::string& codeName) const;
  /// After a save that wrote the code (or needed not): the text is what the files hold.
  void saved(const std::filesystem::path& formFile);

  /// Where a code file that cannot be read is reported.
  std::function<void(const std::string&)> onError;

 private:
  QDockWidget* dock_;
  QPlainTextEdit* editor_;
  std::filesystem::path readFrom_;  // the folder the text was read from
  std::string loadError_;           // why the code file could not be read, if it could not
  bool reported_ = false;
};

}  // namespace tramvel::qt
