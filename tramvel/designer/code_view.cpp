// The design view's code view: the form's Lua code, opened at a handler, saved with the form.

#include "tramvel/designer/code_view.h"

#include <algorithm>

#include <QDockWidget>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "tramvel/code/code_text.h"
#include "tramvel/designer/ui_text_p.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/pictures.h"
#include "tramvel/host/error.h"
#include "tramvel/i18n/library.h"

namespace tramvel::qt {

namespace fs = std::filesystem;

namespace {

// Made absolute first, since a bare file name has an empty parent path. load, saved and
// codeFileFor all use this form, so that their folders can be compared.
fs::path folderOf(const fs::path& formFile) {
  return formfile::comparableFolder(fs::absolute(formFile).parent_path());
}

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// The window owns the dock and the dock owns the editor. The view deletes neither, so its pointers
// hold only while the window lives.
CodeView::CodeView(QWidget* window) {
  dock_ = new QDockWidget(uiText("Code"), window);
  dock_->setObjectName("codeDock");
  editor_ = new QPlainTextEdit;
  editor_->setObjectName("code");
  editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setTabChangesFocus(false);
  dock_->setWidget(editor_);
  dock_->hide();
}

void CodeView::load(const fs::path& formFile, const std::string& codeFile) {
  readFrom_ = folderOf(formFile);
  loadError_.clear();
  // Each load may report its own failure once.
  reported_ = false;
  QString text;
  if (!codeFile.empty()) {
    try {
      if (auto c = formfile::readCode(formFile, codeFile)) text = QString::fromStdString(c->text);
    } catch (const std::exception& e) {
      // Saving writes no code until the developer typed some: the file stays as it is.
      loadError_ = e.what();
    }
  }
  // This also drops the undo history, so undo cannot bring back the text of an earlier load.
  editor_->setPlainText(text);
  editor_->document()->setModified(false);
}

void CodeView::open(std::string_view function) {
  // The error is kept after it is reported, because codeFileFor still needs to know that the file
  // was not read.
  if (!loadError_.empty() && !reported_ && onError) onError(loadError_);
  reported_ = true;
  const std::string before = editor_->toPlainText().toStdString();
  code::HandlerPlace at = code::openHandler(before, function);
  if (at.added) {
    // Appended as one edit, so that the text's undo takes the empty handler back.
    QTextCursor c(editor_->document());
    c.movePosition(QTextCursor::End);
    // Only the bytes after the old text are inserted; this relies on openHandler leaving the old
    // text unchanged in front of what it adds.
    c.insertText(QString::fromStdString(at.text.substr(before.size())));
  }
  QTextCursor c(editor_->document());
  // The place is counted in UTF-8 bytes but the editor counts UTF-16 units, so the text before it
  // is converted and measured: an "é" is two bytes and one unit.
  c.setPosition(static_cast<int>(
      QString::fromUtf8(at.text.data(), static_cast<qsizetype>(at.cursor)).size()));
  editor_->setTextCursor(c);
  dock_->show();
  dock_->raise();
  editor_->setFocus(Qt::OtherFocusReason);
  // A view just shown has its size only once laid out.
  QTimer::singleShot(0, editor_, [e = editor_] { e->centerCursor(); });
}

bool CodeView::isModified() const { return editor_->document()->isModified(); }

void CodeView::renameControl(std::string_view from, std::string_view to,
                             std::span<const std::string_view> events) {
  const std::string before = editor_->toPlainText().toStdString();
  const std::string after = code::renameHandlers(before, from, to, events);
  // Returning here keeps an unaffected text unmodified and its undo history without an empty step.
  if (after == before) return;
  const int position = editor_->textCursor().position();
  QTextCursor c(editor_->document());
  c.select(QTextCursor::Document);
  // Replacing the selection through a cursor is one undo step; setPlainText would clear the
  // history.
  c.insertText(QString::fromStdString(after));
  // The new text may be shorter than the old. The character count includes the closing paragraph
  // mark, so the last valid position is one less, and 0 for an empty text.
  c.setPosition(std::min(position, editor_->document()->characterCount() - 1));
  editor_->setTextCursor(c);
}

std::string CodeView::codeFileFor(const fs::path& formFile, const std::string& codeFile) const {
  const QString text = editor_->toPlainText();
  if (!codeFile.empty()) {
    // A form saved to another folder takes its code along, when it was read.
    bool moved = folderOf(formFile) != readFrom_ && (loadError_.empty() || !blank(text));
    // Text that the developer emptied counts as modified and is still written; blank text means
    // nothing to write only for a form without a code file.
    return isModified() || moved ? codeFile : std::string();
  }
  if (blank(text)) return {};
  // NAME.form.json gets NAME.lua, and never takes a file it did not write.
  const std::string name = i18n::formStem(formFile);
  const fs::path folder = fs::absolute(formFile).parent_path();
  std::string candidate = name + ".lua";
  // Tries orders.lua, then orders-2.lua, orders-3.lua and so on. The link test is needed because
  // exists() follows links and says no for one whose target is gone.
  for (int n = 2; fs::exists(folder / candidate) || fs::is_symlink(folder / candidate); ++n)
    candidate = name + "-" + std::to_string(n) + ".lua";
  return candidate;
}

CodeView::Pending::Pending(formfile::FileLayer& files, fs::path target, std::string_view text)
    : files_(&files), target_(files.saveTarget(target)) {
  files.removeStale(target_);
  std::unique_ptr<formfile::OutputFile> out = files.createBeside(target_, temp_);
  try {
    out->write(text);
    out->flush();
    out->close();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the temporary file is removed
    // here, after its handle is released.
    out.reset();
    files.remove(temp_);
    throw;
  }
}

// The source loses its file layer, so that its destructor does not remove the file now held by the
// new object.
CodeView::Pending::Pending(Pending&& o) noexcept
    : files_(std::exchange(o.files_, nullptr)),
      temp_(std::move(o.temp_)),
      target_(std::move(o.target_)) {}

CodeView::Pending::~Pending() {
  if (files_) files_->remove(temp_);
}

void CodeView::Pending::commit() {
  if (!files_) return;
  files_->rename(temp_, target_);
  // Cleared only after the rename succeeded: if that throws, the destructor still removes the
  // temporary file.
  files_ = nullptr;
}

CodeView::Pending CodeView::prepare(formfile::FileLayer& files, const fs::path& formFile,
                                    const std::string& codeName) const {
  // The empty result can be committed like any other and does nothing.
  if (codeName.empty()) return {};
  formfile::checkRelative(codeName, "Code file");
  const fs::path folder = fs::absolute(formFile).parent_path();
  // A code file that is there must stay inside the folder, links included.
  const fs::path target = fs::exists(folder / codeName)
                              ? formfile::containedPath(folder, codeName, "Code file")
                              : folder / codeName;
  try {
    return Pending(files, target, editor_->toPlainText().toStdString());
  } catch (const formfile::FileError& e) {
    // DesignView::saveAs catches host errors around this call, so a file error is turned into one
    // that names the code file.
    host::raise(75, host::kRuntimeSource,
                "Code file \"" + codeName + "\" cannot be written: " + e.what());
  }
}

// To be called only after commit() succeeded. Otherwise the text would count as saved and a later
// save to the same folder would skip it.
void CodeView::saved(const fs::path& formFile) {
  readFrom_ = folderOf(formFile);
  loadError_.clear();
  editor_->document()->setModified(false);
}

}  // namespace tramvel::qt
