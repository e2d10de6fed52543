#pragma once
/// What the two "General" pages share: a table of widgets in tab order, filled from and applied
/// to the first selected control through its automation properties by name.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "tramvel/host/property_page.h"
#include "tramvel/host/widgets.h"

namespace tramvel {

enum class FieldKind : uint8_t {
  Label,             ///< takes no focus; its access key focuses the next field
  TransparentLabel,  ///< a label that draws no background
  Text,              ///< text box editing a text property as it stands
  Index,             ///< text box editing a signed 32-bit property in plain decimal
  Check,             ///< check box editing a Boolean property
  Option,            ///< member of an option group; its index is the value it stands for
  Line,              ///< groove line without a tab stop
};

/// One widget of a page. Places and sizes are twips of the page; a line runs from (left, top)
/// to (left + width, top).
struct PageField {
  int tab;  ///< place in the tab order; -1 for lines
  std::string_view name;
  FieldKind kind;
  std::string_view caption;   ///< labels, check boxes and option buttons, access key included
  std::string_view property;  ///< what the field edits; empty for labels and lines
  float left, top, width, height;
  uint32_t colour;  ///< lines only
};

/// A "General" page over a widget table. Fill and apply walk the table in its order, which is
/// the order of both procedures; an option group is one step, taken at its member [0].
class GeneralPage : public host::PropertyPage {
 public:
  /// Creates the page's widgets on its site; focusField is where the page's focus goes.
  GeneralPage(std::shared_ptr<host::PageSite> site, std::span<const PageField> fields,
              std::string_view focusField);

  std::string_view Caption() const override { return "General"; }
  /// Fill: every field from the first selected control in tab order, then Changed cleared.
  /// Unguarded: the first failure stops it, Changed stays as it is, and the error leaves.
  void SelectionChanged() override;
  /// Apply: every field written to the first selected control, each write skipped on its own
  /// failure, then the index fields shown again from the control, then Changed cleared.
  void ApplyChanges() override;
  /// Gives the focus to the page's first field.
  void GotFocus() override;

  /// The widget of a field, by its table name; null for a name the page does not have.
  host::Widget* widget(std::string_view name) const;
  /// The page's widget table: fields in tab order, lines last.
  std::span<const PageField> fieldTable() const noexcept { return fields_; }

 private:
  void fill(host::UserControl& control, size_t row);
  void write(size_t row);
  host::OptionButton& option(std::string_view group, int32_t index) const;

  std::span<const PageField> fields_;
  std::string_view focusField_;
  std::vector<std::shared_ptr<host::Widget>> widgets_;  // parallel to fields_
};

}  // namespace tramvel
