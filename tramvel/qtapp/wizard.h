#pragma once
/// A wizard for Qt programs: a form's wizard as a QObject with signals, per-pane validators and
/// mandatory fields, used the way QWizard is.
///
///   tramvel::qt::Wizard wizard("account.form.json");
///   auto* name = new QLineEdit(wizard.paneWidget(2));
///   wizard.registerField(2, name);                 // Next waits until a name is typed
///   wizard.setValidator(2, [name] { return name->text() != "root"; });
///   QObject::connect(&wizard, &tramvel::qt::Wizard::finished, [] { save(); });
///   return wizard.exec() == QDialog::Accepted ? 0 : 1;
///
/// Ownership, as in Qt: the Wizard owns its form, the form's controls and the form's window;
/// the QObject parent given to it, if any, owns the Wizard. Every pointer the Wizard hands out
/// (widget(), frame(), pane(), paneWidget()) is non-owning and valid while the Wizard lives.
/// Pointers handed to it (an owner window, a QLineEdit) are not owned: a field's widget that is
/// destroyed first stops counting as a field.
///
/// The frame's own events stay available through frame() (typed handlers with the host's
/// by-reference arguments); this layer connects to them once and speaks bool and int.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>  // exec() answers QDialog::Accepted or QDialog::Rejected
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "tramvel/qtapp/embed.h"

class QLineEdit;
class QWidget;

template <class T>
class QFutureWatcher;

namespace tramvel::host {
class TextBox;
}
namespace tramvel::model {
class SlowCheck;
}

namespace tramvel::qt {

class Wizard : public QObject {
  Q_OBJECT

 public:
  /// Opens a form file at run time. Fails with a host::Error whose description names the
  /// file, line and column when the file is refused, and with error 424 ("Object required")
  /// when the form has no WizardControl.
  explicit Wizard(const QString& file, QObject* parent = nullptr);
  Wizard(const QString& file, const WizardForm::Options& options, QObject* parent = nullptr);
  /// A form built or opened in code, not yet shown.
  explicit Wizard(WizardForm form, QObject* parent = nullptr);
  ~Wizard() override;

  /// The form with its controls found by name.
  WizardForm& form() { return form_; }
  /// The form's widget: the dialog, or the widget inside the application's window.
  QWidget* widget() const;
  /// The form's first WizardControl (valid while it stays on the form).
  WizardControl* frame() const { return frame_; }
  /// The first pane with that PaneIndex, or null.
  WizardPane* pane(int paneIndex) const;
  /// The widget that shows the pane: the parent for widgets a program adds to the step. Null
  /// when no pane has that index.
  QWidget* paneWidget(int paneIndex) const;

  /// The index of the pane shown.
  int currentPane() const;
  /// Moves to a pane, as an assignment of CurrentPaneIndex does (no validation).
  void setCurrentPane(int paneIndex);

  /// Runs in the Validate event of the pane with that index, whenever the user clicks Next
  /// (or Finish) there: false keeps the user on the pane. An empty function removes it.
  void setValidator(int paneIndex, std::function<bool()> validator);

  /// A check that takes time (a login tried, a server asked), started when the user clicks
  /// Next (or Finish) on the pane, after its other Validate handlers let the move go. Until
  /// the future ends the user stays on the step and the wizard takes no input but Cancel:
  /// Back and Next are off, the cursor is busy, a busy indicator shows on the pane after a
  /// short delay, and nothing pressed meanwhile is delivered afterwards. A true result makes
  /// the move (Next's Validate runs again, this check passing it); false, or a future that
  /// fails, keeps the user on the step; Cancel cancels the future and keeps the user on the
  /// step. Each outcome is announced to assistive technology. An empty function removes it.
  void setAsyncValidator(int paneIndex, std::function<QFuture<bool>()> validator);
  /// Whether a check started by an asynchronous validator is pending.
  bool isChecking() const;

  /// Mandatory fields. While any mandatory field of the current pane is empty, Next (Finish)
  /// is disabled; each change of a field re-evaluates it. The rule is built on the frame's
  /// NextButtonEnabled: after each completed move the frame's state (the pane's
  /// NextButtonEnabled when the frame manages panes) is the pane's own, and Next is enabled
  /// exactly when that is true and every mandatory field of the pane is filled.
  ///
  /// A field made of hooks: isEmpty tells whether it is empty; watch is called once with the
  /// function to call after each change of the field. name names it for fieldNames().
  void registerField(int paneIndex, const QString& name, std::function<bool()> isEmpty,
                     std::function<void(std::function<void()> changed)> watch);
  /// A line edit that a program put on the pane, empty while its text is.
  void registerField(int paneIndex, QLineEdit* edit);
  /// A control by name: a standard TextBox or ComboBox of the form (empty while its Text is),
  /// a ListBox (empty while no item is chosen), or a text box of the pane's own widgets.
  /// Returns false, registering nothing, when there is no such control.
  bool registerField(int paneIndex, const QString& name);
  /// Whether every mandatory field of the pane is filled (true for a pane without any).
  bool isComplete(int paneIndex) const;
  /// The names of the pane's mandatory fields, in the order registered.
  QStringList fieldNames(int paneIndex) const;

  /// After each completed move, gives the focus to the first control of the new pane that
  /// takes the focus (in tab order), instead of leaving it on Next where the frame puts it.
  /// Off by default.
  void setFocusFirstControl(bool on) { focusFirstControl_ = on; }
  bool focusFirstControl() const { return focusFirstControl_; }

  /// Shows the wizard without waiting.
  void show();
  /// Shows the wizard and waits until it ends: QDialog::Accepted after Finish,
  /// QDialog::Rejected after Cancel or when the window was closed otherwise.
  int exec();
  /// Closes the window without Finish (cancelled() follows).
  void close();

 public slots:
  /// Clicks Next (Finish) as the user does: nothing while it is disabled or hidden.
  void next();
  /// Clicks Back as the user does.
  void back();

 signals:
  /// A move completed: the pane with that index is shown (also the first pane at first show).
  void paneChanged(int paneIndex);
  /// The user clicked Finish; the window closes.
  void finished();
  /// The user clicked Cancel or closed the window otherwise; the window closes.
  void cancelled();
  /// A move found no pane with that index; the user stays where they were.
  void paneError(int paneIndex);
  /// The asynchronous validator of the pane started a check; the user waits on the step.
  void checkStarted(int paneIndex);
  /// The check ended: passed (the move follows) or not (the user stays). Not emitted for a
  /// check that the user cancelled.
  void checkFinished(int paneIndex, bool passed);
  /// The user cancelled the check with Cancel; the future was cancelled.
  void checkCancelled(int paneIndex);

 private:
  struct Field {
    int paneIndex;
    QString name;
    std::function<bool()> isEmpty;
  };
  void connectFrame();
  void validate(WizardPane& pane, host::Boolean& cancel);
  void checkEnded();
  void moved(int paneIndex);
  void ended(int result);
  void applyFields();
  QWidget* firstControl(int paneIndex) const;

  WizardForm form_;
  WizardControl* frame_ = nullptr;
  std::weak_ptr<host::UserControl> frameRef_;
  std::vector<std::pair<std::weak_ptr<host::UserControl>, host::Connection>> paneConnections_;
  std::vector<host::Connection> frameConnections_;
  std::map<int, std::function<bool()>> validators_;
  std::map<int, std::function<QFuture<bool>()>> asyncValidators_;
  std::unique_ptr<model::SlowCheck> check_;
  QFuture<bool> future_;
  QPointer<QFutureWatcher<bool>> watcher_;
  std::vector<Field> fields_;
  int current_ = 0;
  int moves_ = 0;
  bool nextEnabledByPane_ = true;
  bool nextDisabledByFields_ = false;
  bool applying_ = false;
  bool focusFirstControl_ = false;
  int result_ = -1;
  std::function<void()> quit_;
};

}  // namespace tramvel::qt
