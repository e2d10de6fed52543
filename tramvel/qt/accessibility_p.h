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
/// What assistive technology sees of a form on the Qt host: the window named by the form's
/// caption, a frame as a grouping named after the form, each pane as a page named by its
/// caption's first line and described by the rest, the image area as a graphic, the groove as a
/// separator, and widgets without captions named by the label before them in tab order. Each
/// completed move announces the new step. The controls know nothing of it: the host applies it
/// when a form opens, its caption changes, a move completes or an owner's widgets change.

#include <cstdint>
#include <string>
#include <string_view>

class QWidget;

namespace tramvel::qt {

class Form;
class WidgetSet;

/// Gives the form's window, frames, panes, image areas and grooves their names and roles from
/// the form's current state. Runs when the form opens and after each move; call it again after
/// changing a pane's caption outside a move.
void describeForm(Form& form);

/// Announces the step of the pane with that PaneIndex after the frame of that name completed a
/// move to it: the pane's name
/// and "Step N of M" become the description of the widget with the focus (the page when nothing
/// in the form has it), with a description-change event that screen readers speak. Nothing is
/// announced when no pane has the index.
void announceStep(Form& form, std::string_view frame, int32_t paneIndex);

/// "Choose components. Step 2 of 4": the text announceStep gives for a pane's name.
std::string stepAnnouncement(const std::string& paneName, int step, int steps);

/// Shows the widget of a content control (a text box, combo box, list box, progress bar, or a
/// control without a caption) by its label: named by the label's caption as read aloud, never
/// by its value, with a labelled-by relation to the label's widget (null: no label, no name).
/// While the widget is hidden its items are not on view either.
void nameByLabel(QWidget* widget, QWidget* label);

/// Keeps a label's caption as read aloud on its widget, for the widgets that it names, and
/// tells assistive technology that their names changed.
void setSpokenCaption(QWidget* label, const std::string& caption);

/// Names each widget of the owner that has no caption after the label before it in tab order,
/// makes that label its buddy and routes the label's access key (Alt and the key) to it.
void labelWidgets(WidgetSet& set);

}  // namespace tramvel::qt
