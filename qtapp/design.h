#pragma once
/// The design-time view: a form as the designer shows it (ambient UserMode false), a control
/// selected by clicking it, its Properties dialog, and saving the form back to its file.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QWidget>

#include "tramvel/qt/qt_host.h"

class QMainWindow;
class QTabWidget;
class QDialogButtonBox;

namespace tramvel::qt {

/// One page of the Properties dialog: fills itself from the control, writes back on apply.
class PropertyPage : public QWidget {
 public:
  explicit PropertyPage(QString title) : title_(std::move(title)) {}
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
std::vector<PropertyPage*> standardPages(std::shared_ptr<host::UserControl> control);

/// Makes a control's "General" page; null when the control has none.
using GeneralPageFactory = std::function<PropertyPage*(std::shared_ptr<host::UserControl>)>;

/// The Properties dialog: the control's pages with OK, Cancel and Apply.
class PropertiesDialog final : public QDialog {
 public:
  PropertiesDialog(std::shared_ptr<host::UserControl> control, const GeneralPageFactory& general,
                   QWidget* parent);
  const std::vector<PropertyPage*>& pages() const { return pages_; }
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
  std::vector<PropertyPage*> pages_;
};

/// The designer's window around a design-time form.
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

  /// Selects a control by name (empty: none); clicking a control does the same.
  void select(const std::string& name);
  const std::string& selected() const { return selected_; }
  /// A Properties dialog for the selected control (not yet shown); null when none is selected.
  std::unique_ptr<PropertiesDialog> properties();
  /// Shows the Properties dialog of the selected control modally.
  void editProperties();
  /// Writes the form back to its file; false (with the reason shown) when that failed.
  bool save();

  /// The "General" pages of the controls' classes.
  GeneralPageFactory generalPages;
  /// Where failures are reported; a message box when unset.
  std::function<void(const std::string&)> onError;

 private:
  class Filter;
  void report(const std::string& message);
  std::filesystem::path file_;
  std::shared_ptr<Form> form_;
  std::string selected_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The General pages of this build, when the property pages are part of it.
GeneralPageFactory defaultGeneralPages();

}  // namespace tramvel::qt
