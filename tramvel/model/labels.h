#pragma once
/// Which label names which widget, the same on every host: a widget without a caption of its
/// own takes its name and access key from the label that stands just before it in the owner's
/// tab order. Hosts show the result to assistive technology and route the access key.

#include <string>
#include <string_view>
#include <vector>

#include "tramvel/host/widgets.h"
#include "tramvel/model/form.h"
#include "tramvel/model/widget_set.h"

namespace tramvel::model {

/// A label and the widget it names.
struct LabelledWidget {
  host::Label* label;
  host::Widget* widget;
};

/// Walks the tab order: a label names the next widget when that one is not a label and has no
/// caption of its own (a text box, a check box left without a caption, a content control of a
/// kind without captions). A label followed by another label names nothing.
std::vector<LabelledWidget> labelledWidgets(const WidgetSet& set);

/// A Label control of a form and the control it names.
struct LabelledControl {
  std::shared_ptr<Extender> label;
  std::shared_ptr<Extender> control;
};

/// The same rule over a form's controls: in the form's tab order, a Label with a caption names
/// the next control when that one stands in the same container, is not a label and has no
/// caption of its own (a text box, combo box, list box, progress bar, image, or a check box
/// or option button left without a caption). Containers of other controls are never named.
std::vector<LabelledControl> labelledControls(const Form& form);

/// The caption a widget shows of its own, mnemonic marks included; empty for a widget of a kind
/// that has none, and for one whose caption cannot be read.
std::string captionOf(const host::Widget& w);

/// The caption as read aloud: "&Next >" is "Next >", "&&" a plain ampersand.
std::string stripMnemonic(std::string_view caption);

/// A button's caption as a screen reader should say it: without the access-key marker and
/// without the arrows that point the way ("< &Back" is "Back", "Next >>" is "Next").
std::string spokenButtonCaption(std::string_view caption);

/// The caption's access key, the character after a single '&' (UTF-8, possibly several
/// bytes); empty when there is none.
std::string mnemonicOf(std::string_view caption);

}  // namespace tramvel::model
