// The frame's properties and methods. Setters are not guarded: a refused step ends the
// setter, and the error reaches the caller with the steps before it done.

#include "tramvel/about/about_box.h"
#include "tramvel/frame/geometry.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/error.h"

namespace tramvel {

using host::Boolean;

int32_t WizardControl::BackStyle() const { return site().Surface().BackStyle(); }
// The surface takes a 16-bit value, hence the narrowing. The notification comes last, so a refused
// value is not announced as a change.
void WizardControl::SetBackStyle(int32_t v) {
  site().Surface().SetBackStyle(host::narrowToInteger(v));
  site().PropertyChanged("BackStyle");
}

std::shared_ptr<host::Picture> WizardControl::Palette() const { return site().Surface().Palette(); }
void WizardControl::SetPalette(std::shared_ptr<host::Picture> v) {
  site().Surface().SetPalette(std::move(v));
  site().PropertyChanged("Palette");
}

int32_t WizardControl::PaletteMode() const { return site().Surface().PaletteMode(); }
void WizardControl::SetPaletteMode(int32_t v) {
  site().Surface().SetPaletteMode(host::narrowToInteger(v));
  site().PropertyChanged("PaletteMode");
}

std::shared_ptr<host::Picture> WizardControl::Picture() const { return site().Surface().Picture(); }
void WizardControl::SetPicture(std::shared_ptr<host::Picture> v) {
  site().Surface().SetPicture(std::move(v));
  site().PropertyChanged("Picture");
}

uint32_t WizardControl::BackColor() const { return site().Surface().BackColor(); }
// Label1_ is left out on purpose of the layout: it keeps the shadow colour given in the
// constructor, here as well as on loading.
void WizardControl::SetBackColor(uint32_t v) {
  site().Surface().SetBackColor(v);
  cmdBack_->SetBackColor(v);
  cmdNext_->SetBackColor(v);
  cmdCancel_->SetBackColor(v);
  site().PropertyChanged("BackColor");
}

// The Cancel button's font stands for the frame's: the surface's may differ after loading.
std::shared_ptr<host::Font> WizardControl::Font() const { return cmdCancel_->Font(); }
// The pointer is copied for every receiver, since the last one still needs it. Font() reads the
// Cancel button, so it reports the new font once that button has accepted it, even if the surface
// or the label then refuses.
void WizardControl::SetFont(std::shared_ptr<host::Font> v) {
  cmdBack_->SetFont(v);
  cmdNext_->SetFont(v);
  cmdCancel_->SetFont(v);
  site().Surface().SetFont(v);
  Label1_->SetFont(v);
  site().PropertyChanged("Font");
}

std::shared_ptr<host::Picture> WizardControl::Image() const { return Image1_->Picture(); }
// Replaces both the picture on display and the one ResetImage goes back to. The move into the
// member has to stay the last use of v. Image() reports the widget's picture, which may differ
// from m_FrameImage while a pane's image is shown.
void WizardControl::SetImage(std::shared_ptr<host::Picture> v) {
  Image1_->SetPicture(v);
  m_FrameImage = std::move(v);
  site().PropertyChanged("Image");
}

Boolean WizardControl::Stretch() const { return Image1_->Stretch(); }
// Modes are compared by truth, not by stored number. The notification goes out before the change,
// so an error from it leaves the widget and m_FrameStretch untouched.
void WizardControl::SetStretch(Boolean v) {
  if (host::isTrue(Image1_->Stretch()) != host::isTrue(v)) {
    site().PropertyChanged("Stretch");
    Image1_->SetStretch(v);
    // Puts the box back to its fixed size, so that switching the mode cannot leave it with other
    // dimensions.
    Image1_->SetWidth(geometry::kImage.width);
    Image1_->SetHeight(geometry::kImage.height);
    Image1_->Refresh();
  }
  // A pane's stretch mode shown during a move never becomes the frame's own.
  if (!host::isTrue(m_ApplyingPaneImage)) m_FrameStretch = v;
}

// At design time the layout runs at once, and the value is stored first so that Resize finds the
// new one. At run time the value is just kept.
void WizardControl::SetAutoSizeAtDesignTime(Boolean v) {
  m_AutoSizeAtDesignTime = v;
  if (!host::isTrue(site().AmbientUserMode())) Resize();
  site().PropertyChanged("AutoSizeAtDesignTime");
}

void WizardControl::SetBorderAtDesignTime(Boolean v) {
  m_BorderAtDesignTime = v;
  if (!host::isTrue(site().AmbientUserMode())) Resize();
  site().PropertyChanged("BorderAtDesignTime");
}

// Unlike most setters this one notifies before storing, and just for a different value. The lines
// are set even for an equal value, which brings them back in step with the member.
void WizardControl::SetShowGroove(Boolean v) {
  if (v != m_ShowGroove) site().PropertyChanged("ShowGroove");
  m_ShowGroove = v;
  Line1_[0]->SetVisible(v);
  Line1_[1]->SetVisible(v);
}

// An equal value sends no notification but still applies the layout again. The number is stored
// without a range check.
void WizardControl::SetStyle(int32_t v) {
  if (v != m_Style) site().PropertyChanged("Style");
  m_Style = v;
  applyStyleRule(v);
}

// Style 0 puts the pane area beside the visible image; other values, such as 1 or 7, hide the
// image and use the wide area. Top and height stay as they are. The image is hidden before the
// label is widened and shown after it is narrowed, so the two do not compete for the same space in
// between.
void WizardControl::applyStyleRule(int32_t style) {
  if (style == 0) {
    Label1_->SetLeft(geometry::kPaneArea.left);
    Label1_->SetWidth(geometry::kPaneArea.width);
    Image1_->SetVisible(host::True);
  } else {
    Image1_->SetVisible(host::False);
    Label1_->SetLeft(geometry::kWidePaneArea.left);
    Label1_->SetWidth(geometry::kWidePaneArea.width);
  }
}

// Replaces whatever type the bag gave with a Boolean, so the next save writes a Boolean.
void WizardControl::SetUseWizardPanes(Boolean v) {
  m_UseWizardPanes = host::Variant::ofBoolean(v);
  site().PropertyChanged("UseWizardPanes");
}

std::string WizardControl::BackButtonCaption() const { return cmdBack_->Caption(); }
void WizardControl::SetBackButtonCaption(const std::string& v) {
  cmdBack_->SetCaption(v);
  site().PropertyChanged("BackButtonCaption");
}

Boolean WizardControl::BackButtonEnabled() const { return cmdBack_->Enabled(); }
void WizardControl::SetBackButtonEnabled(Boolean v) {
  cmdBack_->SetEnabled(v);
  site().PropertyChanged("BackButtonEnabled");
}

// Stored without checking that a pane has this index.
void WizardControl::SetBackButtonPaneIndex(int32_t v) {
  m_BackButtonPaneIndex = v;
  site().PropertyChanged("BackButtonPaneIndex");
}

Boolean WizardControl::BackButtonVisible() const { return cmdBack_->Visible(); }
void WizardControl::SetBackButtonVisible(Boolean v) {
  cmdBack_->SetVisible(v);
  site().PropertyChanged("BackButtonVisible");
}

// On a finish pane the new text is kept but not shown. It appears when SetIsFinishPane(False)
// picks the caption again.
void WizardControl::SetNextButtonCaption(const std::string& v) {
  m_NextButtonCaption = v;
  if (!host::isTrue(m_IsFinishPane)) cmdNext_->SetCaption(v);
  site().PropertyChanged("NextButtonCaption");
}

Boolean WizardControl::NextButtonEnabled() const { return cmdNext_->Enabled(); }
void WizardControl::SetNextButtonEnabled(Boolean v) {
  cmdNext_->SetEnabled(v);
  site().PropertyChanged("NextButtonEnabled");
}

void WizardControl::SetNextButtonPaneIndex(int32_t v) {
  m_NextButtonPaneIndex = v;
  site().PropertyChanged("NextButtonPaneIndex");
}

Boolean WizardControl::NextButtonVisible() const { return cmdNext_->Visible(); }
void WizardControl::SetNextButtonVisible(Boolean v) {
  cmdNext_->SetVisible(v);
  site().PropertyChanged("NextButtonVisible");
}

// Chooses between the two stored captions by the same rule as ReadProperties; the two places have
// to stay alike.
void WizardControl::SetIsFinishPane(Boolean v) {
  m_IsFinishPane = v;
  cmdNext_->SetCaption(host::isTrue(v) ? m_FinishCaption : m_NextButtonCaption);
  site().PropertyChanged("IsFinishPane");
}

// Mirrors SetNextButtonCaption: the text reaches the button at once only on a finish pane.
void WizardControl::SetFinishCaption(const std::string& v) {
  m_FinishCaption = v;
  if (host::isTrue(m_IsFinishPane)) cmdNext_->SetCaption(v);
  site().PropertyChanged("FinishCaption");
}

std::string WizardControl::CancelCaption() const { return cmdCancel_->Caption(); }
void WizardControl::SetCancelCaption(const std::string& v) {
  cmdCancel_->SetCaption(v);
  site().PropertyChanged("CancelCaption");
}

// The client area is where Label1_ stands, so ClientLeft and ClientWidth change with the style.
float WizardControl::ClientLeft() const { return Label1_->Left(); }
float WizardControl::ClientTop() const { return Label1_->Top(); }
float WizardControl::ClientWidth() const { return Label1_->Width(); }
float WizardControl::ClientHeight() const { return Label1_->Height(); }

// Sets the widget's picture directly, so no "Image" notification is sent. SetStretch still sends
// "Stretch" when the mode on display differs: after a pane shown with False, a frame whose own
// mode is True switches back and notifies.
void WizardControl::ResetImage() {
  Image1_->SetPicture(m_FrameImage);
  SetStretch(m_FrameStretch);
}

void WizardControl::About() { showAboutBox(site()); }

}  // namespace tramvel
