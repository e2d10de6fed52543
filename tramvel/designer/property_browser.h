#pragma once
/// The design view's property browser: every property of the selected control from its
/// member table (and the extender's place and size), each with an editor by its type, writing
/// through the edit model so that each change can be undone.

#include <functional>
#include <string>

#include <QWidget>

#include "tramvel/edit/form_editor.h"

class QTableWidget;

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

 private:
  void report(const std::string& message);
  edit::FormEditor& editor_;
  QTableWidget* table_;
  bool pending_ = false;
};

}  // namespace tramvel::qt
