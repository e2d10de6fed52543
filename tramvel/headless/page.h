#pragma once
/// The property-page framework on the headless host: the site a page is drawn on, with a real
/// keyboard (focus, tab order, access keys), and a session that plays the designer and the
/// developer for tests and `tramvel play`.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/headless/headless.h"
#include "tramvel/host/property_page.h"
#include "tramvel/host/widget_forwarding.h"

namespace tramvel::headless {

class Form;

/// The designer's side of one page: the selection, the Changed flag and the page's widgets.
///
/// Keyboard, as on a dialog of a desktop host:
/// - Tab order is TabIndex order; lines have none. Labels hold a place in it but take no focus;
///   text boxes, check boxes, option buttons and enabled command buttons do, when visible.
/// - tab() moves the focus to the next widget in tab order that can take it, after the
///   focused one, wrapping round; with nothing focused it starts at the first.
/// - An access key is the character after a single "&" in a caption ("&&" is a literal "&"),
///   compared case-insensitively. Pressing one picks the first widget with that key after the
///   focused one in tab order, wrapping round. A label gives the focus to the next widget after
///   it that can take it. Any other widget takes the focus itself and, when no other visible
///   widget has the same key, is clicked (a check box toggles, an option button is selected);
///   when the key is shared, the focus only cycles through its owners.
/// - A text box raises GotFocus when it gets the focus.
/// Fault keys: "<owner>.SelectedControls", "<owner>.Changed.set", and the widgets' own.
class PageSite final : public host::ForwardingWidgetFactory<host::PageSite> {
 public:
  PageSite(std::shared_ptr<Host> host, std::string owner);

  std::shared_ptr<host::UserControl> SelectedControls(int32_t index) override;
  host::Boolean Changed() const override { return changed_; }
  void SetChanged(host::Boolean v) override;

  /// The selected controls, first selected first.
  std::vector<std::shared_ptr<host::UserControl>> selection;

  WidgetSet& widgets() noexcept { return widgets_; }
  const WidgetSet& widgets() const noexcept { return widgets_; }
  host::WidgetFactory& widgetFactory() override { return widgets_; }
  /// Widgets that have a place in the tab order (labels included), in that order.
  std::vector<host::Widget*> tabOrder() const;
  host::Widget* focused() const noexcept { return widgets_.focused(); }
  /// Whether the widget can take the focus now.
  static bool canTakeFocus(host::Widget& w);
  /// Gives the widget the focus through its own SetFocus; fails as that does.
  static void focus(host::Widget& w);
  /// The focus leaves the page's widgets (the designer's other windows took it).
  void loseFocus() { widgets_.giveFocus(nullptr); }
  /// The Tab key.
  void tab();
  /// The access key with Alt; false when no visible widget has it.
  bool pressAccessKey(char key);

 private:
  std::shared_ptr<Host> host_;
  std::string owner_;
  WidgetSet widgets_;
  host::Boolean changed_ = host::False;
};

/// One field's value as a session prints it.
struct FieldValue {
  std::string name;   ///< "txtCurrentPaneIndex", "optStyle[1]"
  std::string value;  ///< see PageSession::fields()
};

/// A property page opened by the designer for a selection. Notifications that fail are the
/// failure of their event: the session keeps and returns it and goes on, as a designer does.
/// Host actions (setField, tab, accessKey) and opening the page throw host::Error.
class PageSession final {
 public:
  /// Creates the page of that class for the selection (first selected first), then fills it
  /// (SelectionChanged); a failure of the fill is kept in fillFailure().
  PageSession(std::shared_ptr<Host> host, const host::PageClass& cls,
              std::vector<std::shared_ptr<host::UserControl>> selection);
  /// The selection by control names of a form; error 438 (source "headless") for a name the
  /// form does not hold.
  PageSession(Form& form, std::span<const std::string> controlNames, const host::PageClass& cls);

  /// The page's class name, "ppWizardControl" or "ppWizardPane": the prefix of printed lines.
  std::string_view name() const { return page_->Class().name; }
  host::PropertyPage& page() const { return *page_; }
  PageSite& site() const { return *site_; }

  /// A new selection: SelectionChanged again. Returns the fill's failure, if any.
  std::optional<host::Error> select(std::vector<std::shared_ptr<host::UserControl>> selection);
  /// What the last fill returned to the framework; empty when it ran through.
  std::optional<host::Error> fillFailure() const { return fillFailure_; }

  /// An edit as the developer makes it, raising the field's Change or Click: a text box takes
  /// the text as it stands; a check box "0" or "1"; an option button "True" (selecting it
  /// deselects the rest of its group). The focus does not move. Error 438 for a name that is no
  /// field of the page (labels and lines are none), 380 for a value the field cannot take;
  /// source "headless"; a refused value leaves the field as it was.
  void setField(std::string_view field, std::string_view value);
  /// ApplyChanges. Returns its failure, if any.
  std::optional<host::Error> apply();
  /// The page gets the focus (GotFocus), after the focus had left its widgets.
  std::optional<host::Error> focus();
  /// The Tab key; the access key with Alt (false when no widget has it).
  void tab() { site_->tab(); }
  bool accessKey(char key) { return site_->pressAccessKey(key); }
  /// The name of the focused field; empty when none has the focus.
  std::string focusedField() const;

  /// Every field in tab order, labels left out. Values: a text box's text quoted, with '"' and
  /// '\' escaped by a backslash ("a\"b" for a"b); a check box's value as an integer (0, 1, 2);
  /// an option button's True or False.
  std::vector<FieldValue> fields() const;
  bool changed() const { return host::isTrue(site_->Changed()); }
  /// The lines `tramvel play` prints for the page: `<page>.<field> = <value>` for each field of
  /// fields(), then `<page>.Changed = True` or `= False`.
  std::vector<std::string> lines() const;

  /// Text quoted as fields() prints it.
  static std::string quote(std::string_view text);

 private:
  template <class F>
  std::optional<host::Error> notify(F&& f);

  std::shared_ptr<PageSite> site_;
  std::shared_ptr<host::PropertyPage> page_;
  std::optional<host::Error> fillFailure_;
};

}  // namespace tramvel::headless
