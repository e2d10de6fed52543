/*
 * Turns a widget kind into a fixed text; the views refer to string literals, so they stay valid
 * for the whole run.
 */
#include "tramvel/host/widgets.h"

namespace tramvel::host {

std::string_view widgetKindName(WidgetKind k) noexcept {
  switch (k) {
    case WidgetKind::CommandButton:
      return "CommandButton";
    case WidgetKind::ImageBox:
      // The one name that differs from its enumerator.
      return "Image";
    case WidgetKind::Label:
      return "Label";
    case WidgetKind::Line:
      return "Line";
    case WidgetKind::TextBox:
      return "TextBox";
    case WidgetKind::CheckBox:
      return "CheckBox";
    case WidgetKind::OptionButton:
      return "OptionButton";
    case WidgetKind::ListBox:
      return "ListBox";
    case WidgetKind::ComboBox:
      return "ComboBox";
    case WidgetKind::ProgressBar:
      return "ProgressBar";
    case WidgetKind::GroupBox:
      return "GroupBox";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

}  // namespace tramvel::host
