#pragma once
/// The design-time view: a form as the designer shows it (ambient UserMode false), a control
/// selected by clicking it, its Properties dialog, and saving the form back to its file.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QPoint>
#include <QPointF>
#include <QWidget>

#include "tramvel/edit/form_editor.h"
#include "tramvel/qt/qt_host.h"

class QMainWindow;
class QTabWidget;
class QDialogButtonBox;
class QPlainTextEdit;

namespace tramvel::qt {

/// One page of the Properties dialog drawn in Qt (the contract's host::PropertyPage is the
/// control's own page object): fills itself from the control, writes back on apply.
class PropertyPageWidget : public QWidget {
 public:
  explicit PropertyPageWidget(QString title) : title_(std::move(title)) {}
  const QString& title() const { return title_; }
  /// Writes the page's fields to the control. Fails with the control's host::Error.
  virtual void apply() = 0;
  /// Whether fields changed since the page was filled or last applied.
  bool isDirty() const { return dirty_; }
  /// The dialog learns of changes through this.
  std::function<void()> onChanged;

 protected:
  void markChanged() {
    dirty_ = true;
    if (onChanged) onChanged();
  }
  void markApplied() { dirty_ = false; }

 private:
  QString title_;
  bool dirty_ = false;
};

/// The host's standard pages for a control: "StandardColor", "StandardFont" and
/// "StandardPicture", each only when the control has properties of that kind.
std::vector<PropertyPageWidget*> standardPages(std::shared_ptr<host::UserControl> control);

/// Makes a control's "General" page; null when the control has none.
using GeneralPageFactory = std::function<PropertyPageWidget*(std::shared_ptr<host::UserControl>)>;

/// The Properties dialog: the control's pages with OK, Cancel and Apply.
class PropertiesDialog final : public QDialog {
 public:
  PropertiesDialog(std::shared_ptr<host::UserControl> control, const GeneralPageFactory& general,
                   QWidget* parent);
  const std::vector<PropertyPageWidget*>& pages() const { return pages_; }
  /// Applies every changed page; false (with the error shown) when one refused a value.
  bool applyChanges();
  bool canApply() const;
  QTabWidget* tabs() const { return tabs_; }
  /// Where refused values are reported; a message box when unset.
  std::function<void(const std::string&)> onError;

 private:
  void updateButtons();
  std::shared_ptr<host::UserControl> control_;
  QTabWidget* tabs_;
  QDialogButtonBox* buttons_;
  std::vector<PropertyPageWidget*> pages_;
};

/// The designer's window around a design-time form: the form with the selection's outline and
/// handles, a toolbox to draw controls with, the list of the form's controls, the property
/// browser and a status line with the selection's place and size in twips. Every change goes
/// through the edit model and can be undone.
///
/// Mouse: with a tool chosen, a click draws a control of its class at its design size and a
/// drag draws it at the dragged size; otherwise a click selects (Ctrl or Shift adds to the
/// selection), a drag moves the selection and a drag of a handle resizes. Places snap to a
/// grid of 120 twips; Ctrl held turns the grid off. Keys on the form: arrows move the
/// selection a grid step (Ctrl: a pixel), Shift+arrows resize it, Tab and Shift+Tab select the
/// next and previous control, Delete removes the selection; Ctrl+Z, Ctrl+Y, Ctrl+X, Ctrl+C,
/// Ctrl+V, F4 (or a double click) for the property pages, F7 for the code view, Ctrl+S saves.
class DesignView {
 public:
  /// Makes the window, then the form inside it through make (a loader given the parent).
  DesignView(std::function<std::shared_ptr<Form>(QWidget* parent)> make,
             std::filesystem::path file);
  ~DesignView();
  DesignView(const DesignView&) = delete;
  DesignView& operator=(const DesignView&) = delete;

  Form& form() const { return *form_; }
  QMainWindow* window() const;
  void show();
  /// The edit model over the form: what the view's tools and keys do.
  edit::FormEditor& editor() const;

  /// Selects a control by name (empty: none); clicking a control does the same.
  void select(const std::string& name);
  /// The first selected control; empty when none is selected.
  const std::string& selected() const { return selected_; }
  /// The class the next click or drag on the form draws, by class name; empty: the pointer.
  void setTool(const std::string& className);
  const std::string& tool() const { return tool_; }
  /// A Properties dialog for the selected control (not yet shown); null when none is selected.
  std::unique_ptr<PropertiesDialog> properties();
  /// Shows the Properties dialog of the selected control modally, as one undo step.
  void editProperties();
  /// The code view at the selected control's usual event (the form's Load with nothing
  /// selected), its empty handler written when the code lacks it.
  void viewCode();
  /// The code view's text: the form's code as it will be saved.
  QPlainTextEdit* codeEditor() const;
  /// Whether the form or its code changed since it was read or last saved.
  bool isDirty() const;
  /// Writes the form back to its file, and its code beside it when that changed (a form
  /// without code gets one once there is code); false (with the reason shown, both files as
  /// they were) when that failed.
  bool save();
  /// Writes the form to another file, which becomes the form's file; embedPictures writes every
  /// picture's data into it instead of the file references it was loaded with.
  bool saveAs(const std::filesystem::path& file, bool embedPictures);
  /// The status line: the selection's name, place and size in twips.
  QString status() const;
  /// The Tab key on the form: the next (previous) control in the form's order is selected.
  void selectNext(bool backwards = false);
  /// The arrow keys on the form: moves (resizes) the selection by a grid step, or by one
  /// pixel when fine.
  void nudge(int dx, int dy, bool resize, bool fine, bool repeat = false);
  /// The innermost pane or frame at that point of the form (form pixels), leaving out the
  /// moving controls and their content; empty: the form itself.
  std::string containerAt(QPoint at, const std::vector<std::string>& moving) const;

  /// The "General" pages of the controls' classes.
  GeneralPageFactory generalPages;
  /// Where failures are reported; a message box when unset.
  std::function<void(const std::string&)> onError;

 private:
  class Filter;
  struct Impl;
  // The constructor's steps, in the order the window is put together.
  void makeCanvas(const std::function<std::shared_ptr<Form>(QWidget* parent)>& make);
  void makeToolbox();
  void makeControlList();
  void makePropertyBrowser();
  void makeCodeView();
  void makeStatusLine();
  void makeFileMenu();
  void makeEditMenu();
  void makeViewMenu();
  bool askToSaveBeforeClosing();
  void report(const std::string& message);
  void changed();
  void followRenames(bool anyway);
  void rebuildTree();
  // A press on the form (form pixels; control: the one under it), a drag and the release.
  void press(QPoint at, const std::string& control, bool adding);
  void drag(QPoint at, bool fine);
  void release(QPoint at, bool fine);
  std::string containerOf(const std::string& name) const;
  /// Where a container's content has its origin on the form, in container units.
  QPointF originOf(const std::string& container) const;
  std::filesystem::path file_;
  std::shared_ptr<Form> form_;
  std::string selected_;
  std::string tool_;
  std::unique_ptr<Impl> impl_;
};

/// The classes the designer draws: those a form file may use, each new pane numbering itself.
std::vector<edit::DesignClass> designClasses();

/// The General pages of this build, when the property pages are part of it.
GeneralPageFactory defaultGeneralPages();

}  // namespace tramvel::qt
