//
//  W A R N I N G
//  -------------
//
// This file is not part of the Tramvel API. It is an implementation detail of its folder and
// may change from version to version without notice, or even be removed.
//
// We mean it.
//

#pragma once
/// The design view's property browser: every property of the selected control from its
/// member table (and the extender's place and size), each with an editor by its type, writing
/// through the edit model so that each change can be undone.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QWidget>

#include "tramvel/edit/form_editor.h"
#include "tramvel/host/error.h"

class QTableWidget;
class QEvent;

namespace tramvel::qt {

class PropertyBrowser final : public QWidget {
 public:
  explicit PropertyBrowser(edit::FormEditor& editor, QWidget* parent = nullptr);
  /// Fills the table again from the first selected control.
  void refresh();
  /// Refreshes once the event loop is back: an editor's own signal may have led here.
  void refreshLater();
  /// Writes a value typed as the browser takes it (see valueFromText) to the property of
  /// every selected control, as one step; false (with the error reported) when refused.
  bool commit(const std::string& property, const host::Variant& value);
  /// The value a text stands for in a property of that type: numbers, True or False, a colour
  /// as "#RRGGBB" or a system colour's name, an enumeration's member by name or number.
  /// Error 13 when the text is none of these.
  static host::Variant valueFromText(host::TypeId type, const std::string& text);
  /// How the browser shows a value of that type.
  static std::string textOf(host::TypeId type, const host::Variant& value);

  QTableWidget* table() const { return table_; }
  /// Where refusals are reported; a message box when unset.
  std::function<void(const std::string&)> onError;
  /// The font a control of that name is drawn with while it has none of its own (it takes
  /// its container's); unset or null: none is shown.
  std::function<std::shared_ptr<host::Font>(const std::string& control)> drawnFont;

 private:
  // Scrolls the list with the wheel over an editor that has no focus.
  class WheelGuard final : public QObject {
   public:
    WheelGuard(QTableWidget* table, QObject* parent) : QObject(parent), table_(table) {}
    bool eventFilter(QObject* o, QEvent* e) override;

   private:
    QTableWidget* table_;
  };
  void report(const std::string& message);
  // The steps of refresh: the refusals kept for the control shown, then each property's row.
  void keepRefusalsOf(const std::string& control);
  void showRow(int at, const std::string& prop, host::TypeId type, bool writable,
               const std::shared_ptr<model::Extender>& ext);
  void guardWheel(QWidget* editorWidget);
  // One editor a row, by the property's type.
  QWidget* editorFor(const std::string& prop, host::TypeId type, bool writable,
                     const host::Variant& value, const std::shared_ptr<model::Extender>& ext);
  QWidget* choiceEditor(const std::string& prop, host::TypeId type, const QString& text);
  QWidget* colourEditor(const std::string& prop, const QString& text);
  QWidget* fontEditor(const std::string& prop, const host::Variant& value,
                      const std::shared_ptr<model::Extender>& ext);
  QWidget* pictureEditor(const std::string& prop, const QString& text);
  QWidget* textEditor(const std::string& prop, host::TypeId type, const QString& text);
  /// The editor with the row's refusal beside it, when it has one.
  QWidget* withError(QWidget* editorWidget, const std::string& property);
  void commitText(const std::string& prop, host::TypeId type, const std::string& text);
  void refused(const std::string& prop, const host::Error& e);
  edit::FormEditor& editor_;
  QTableWidget* table_;
  WheelGuard* wheelGuard_;
  std::map<std::string, std::string> errors_;
  std::string errorsOf_;
  bool pending_ = false;
};

}  // namespace tramvel::qt
