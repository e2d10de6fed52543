#pragma once
/// Embedding a wizard in a Qt application: open a form file into a window (or into a widget
/// of the application), find its controls by name, connect typed handlers, run it.
///
///   QApplication app(argc, argv);
///   auto form = tramvel::qt::WizardForm::open("setup.form.json");
///   form.wizard()->OnFinishClick([] { saveSettings(); });
///   return form.exec() == tramvel::qt::WizardForm::Outcome::Finished ? 0 : 1;
///
/// Ownership: a WizardForm owns its form, the form's controls and its window (copies share
/// them). Every pointer it hands out is non-owning, valid while the WizardForm lives and the
/// control stays on the form; pointers handed to it (parent, owner) are not owned.
/// For signals, validators and mandatory fields see tramvel/qtapp/wizard.h.
///
/// A form with a code file runs it at run time (see tramvel/code/form_code.h): open() binds the
/// code and runs its FORM_Load before it returns. The code's handlers are connected first, so
/// that they run before the C++ handlers an application connects afterwards, and a C++ handler
/// sees the by-reference arguments as the code left them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tramvel/code/form_code.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/qt/qt_host.h"
#include "tramvel/qtapp/window.h"

class QWidget;

namespace tramvel::qt {

class WizardForm {
 public:
  struct Options {
    /// Design time: the form as the designer shows it (ambient UserMode false).
    bool designTime = false;
    /// Where the form goes: into this widget of the application; a window of its own when null.
    QWidget* parent = nullptr;
    /// How the running form's window behaves: by default a fixed-size dialog centred on the
    /// screen; resizable for an application that lays the form out in a window of its own.
    WindowShape window;
    /// The host to use; a new one when null.
    std::shared_ptr<Host> host;
    /// The language the running form's texts show in ("de", "ar"; "C" for the form's own):
    /// without one, the user's language from the environment, as gettext finds it. The
    /// translations are the form's catalogs, po/NAME/LANG.po beside NAME.form.json, then the
    /// library's; what the controls hold and save never changes. Not used at design time.
    std::optional<std::string> locale;
    /// Whether the form's code runs (at run time; design time never runs it).
    bool runCode = true;
    code::Limits codeLimits;
    /// Where each failing handler's line goes; qWarning when empty.
    std::function<void(const std::string& line)> onCodeError;
    /// What the code prints; qInfo when empty.
    std::function<void(const std::string& text)> onPrint;
    /// What a step that a handler refused does besides keeping the user on it; when empty, a
    /// message box on the form's window gives the user the reason.
    std::function<void(const code::Refusal& refusal)> onRefused;
  };

  /// Opens a form file. Fails with a host::Error whose description names the file, line and
  /// column when the file is refused, or the code file and line when its code does not
  /// compile (InvalidFileFormat; PathFileAccess when the code file cannot be read).
  static WizardForm open(const std::filesystem::path& file, Options options);
  static WizardForm open(const std::filesystem::path& file) { return open(file, Options{}); }
  /// A form built in code (already filled, not yet opened).
  explicit WizardForm(std::shared_ptr<Form> form, WindowShape window = {});

  Form& form() const { return *form_; }
  /// The form's running code, or null (no code file, design time, or runCode false).
  code::FormCode* code() const { return code_.get(); }
  /// The form's widget.
  QWidget* widget() const;

  /// A control by name, typed; null when there is none of that name and class. The form's own
  /// controls too: find<tramvel::standard::TextBox>("txtFolder").
  template <class T>
  T* find(std::string_view name) const {
    return dynamic_cast<T*>(form_->control(name).get());
  }
  /// The frame of that name; with no name the form's first frame.
  WizardControl* wizard(std::string_view name = {}) const;
  WizardPane* pane(std::string_view name) const;
  /// The first pane of the form with that PaneIndex.
  WizardPane* paneByIndex(int32_t paneIndex) const;
  /// The widget that holds a pane's content, in pixels: the pane's caption and its controls
  /// from the form file are on it. Any QWidget may be added to it, or a layout set on it (a
  /// page from Qt Designer, say); it shows, hides and moves with the pane. Leave the caption
  /// room at the top. Null when the form has no pane of that name.
  QWidget* content(std::string_view paneName) const;

  /// Makes the form visible: its window shaped (at run time), the first layout, then the
  /// first showing.
  void show();
  /// How a run ended.
  enum class Outcome { Finished, Cancelled, Closed };
  /// Shows the form and runs the event loop until FinishClick or CancelClick closes it, or
  /// the window is closed otherwise.
  Outcome exec();
  /// Closes the form's window.
  void close();
  /// Plays a user who clicks Next on every step, once the event loop runs (smoke tests).
  void clickThrough(int maxClicks = 100);

 private:
  std::shared_ptr<Form> form_;
  WindowShape window_;
  std::shared_ptr<code::FormCode> code_;
};

}  // namespace tramvel::qt
