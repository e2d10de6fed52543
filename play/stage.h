#pragma once
/// What the play actions need of a host's open form: the interface between the scripted driver
/// (the `tramvel` command's play and render) and each host, which implements it
/// (HeadlessStage, QtStage, on the StageBase that both share).

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"
#include "tramvel/host/events.h"
#include "tramvel/host/form_host.h"
#include "tramvel/host/property_page.h"
#include "tramvel/host/widgets.h"

namespace tramvel::play {

/// A property page a stage opened for a selection of its form's controls, played as the
/// designer and the developer use it. Host actions throw host::Error; the framework's
/// notifications return their failure, as a designer receives it.
class Page {
 public:
  virtual ~Page() = default;
  /// What the fill returned to the framework when the page opened; empty when it ran through.
  virtual std::optional<host::Error> fillFailure() const = 0;
  /// An edit as the developer makes it: text for a text box, "0" or "1" for a check box,
  /// "True" for an option button.
  virtual void setField(std::string_view field, std::string_view value) = 0;
  virtual std::optional<host::Error> apply() = 0;
  /// The page gets the focus.
  virtual std::optional<host::Error> focus() = 0;
  /// The Tab key.
  virtual void tab() = 0;
  /// `<page>.<field> = <value>` for each field in tab order, then `<page>.Changed = ...`.
  virtual std::vector<std::string> lines() const = 0;
};

/// The texts a modal form of the library showed, read as the user saw them before closing it.
struct Dialog {
  std::string name;     ///< "frmAbout"
  std::string caption;  ///< the title bar
  /// Each label's name and caption, in creation order.
  std::vector<std::pair<std::string, std::string>> labels;
};

class Stage {
 public:
  virtual ~Stage() = default;
  virtual host::FormHost& form() = 0;
  /// The control of that name, or null.
  virtual std::shared_ptr<host::Extender> extender(std::string_view control) = 0;
  /// The control's child widgets in creation order.
  virtual std::vector<std::shared_ptr<host::Widget>> widgets(std::string_view control) = 0;
  /// The widget that has the focus among the control's widgets, or null.
  virtual const host::Widget* focused(std::string_view control) = 0;
  /// The control's event source, or null.
  virtual host::EventSource* events(std::string_view control) = 0;
  /// What a user does: a click does nothing on a hidden or disabled widget.
  virtual void click(host::Widget& w) = 0;
  virtual void dblClick(host::Widget& w) = 0;
  /// What a keyboard sends into a text box or an editable combo box, a character at a time.
  virtual void type(host::Widget& w, std::string_view text) = 0;
  /// Opens a page of that class for the named controls (first selected first) and fills it.
  /// A stage without property pages fails with error 5 (source "play").
  virtual std::unique_ptr<Page> openPage(const host::PageClass& /*cls*/,
                                         std::span<const std::string> /*controls*/) {
    host::raise(host::errc::InvalidProcedureCall, "play", "This host opens no property pages");
  }

  /// Set by the runner; the stage calls them when a delivery completes and on each notice.
  std::function<void(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                     std::span<const host::Variant> args)>
      onEvent;
  std::function<void(std::string_view control, std::string_view property)> onNotice;
  /// Called with what a modal form showed, before the stage closes it (a stage that plays no
  /// user of modal forms never calls it).
  std::function<void(const Dialog& dialog)> onDialog;
};

}  // namespace tramvel::play
