// The pane's properties. No guard: a failure ends the setter before its notice. Every
// accepted assignment notifies, whether or not the value changed.

#include "tramvel/about/about_box.h"
#include "tramvel/host/error.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel {

using host::Boolean;

// The surface holds this value, as it does BackStyle, Picture, Palette and PaletteMode. The pane
// keeps no copy that could fall out of step.
uint32_t WizardPane::BackColor() const { return site().Surface().BackColor(); }
void WizardPane::SetBackColor(uint32_t v) {
  site().Surface().SetBackColor(v);
  site().PropertyChanged("BackColor");
}

int32_t WizardPane::BackStyle() const { return site().Surface().BackStyle(); }
void WizardPane::SetBackStyle(int32_t v) {
  // The property is a 32-bit value to callers but the surface takes a 16-bit one, hence the
  // narrowing, as in SetPaletteMode.
  site().Surface().SetBackStyle(host::narrowToInteger(v));
  site().PropertyChanged("BackStyle");
}

std::shared_ptr<host::Picture> WizardPane::Picture() const { return site().Surface().Picture(); }
void WizardPane::SetPicture(std::shared_ptr<host::Picture> v) {
  site().Surface().SetPicture(std::move(v));
  site().PropertyChanged("Picture");
}

std::shared_ptr<host::Picture> WizardPane::Palette() const { return site().Surface().Palette(); }
void WizardPane::SetPalette(std::shared_ptr<host::Picture> v) {
  site().Surface().SetPalette(std::move(v));
  site().PropertyChanged("Palette");
}

int32_t WizardPane::PaletteMode() const { return site().Surface().PaletteMode(); }
void WizardPane::SetPaletteMode(int32_t v) {
  site().Surface().SetPaletteMode(host::narrowToInteger(v));
  site().PropertyChanged("PaletteMode");
}

// Caption, Font and ForeColor live in Label1, not in the pane, so replacing that label would lose
// all three.
std::string WizardPane::Caption() const { return Label1_->Caption(); }
void WizardPane::SetCaption(const std::string& v) {
  Label1_->SetCaption(v);
  site().PropertyChanged("Caption");
}

std::shared_ptr<host::Font> WizardPane::Font() const { return Label1_->Font(); }
void WizardPane::SetFont(std::shared_ptr<host::Font> v) {
  Label1_->SetFont(std::move(v));
  site().PropertyChanged("Font");
}

uint32_t WizardPane::ForeColor() const { return Label1_->ForeColor(); }
void WizardPane::SetForeColor(uint32_t v) {
  Label1_->SetForeColor(v);
  site().PropertyChanged("ForeColor");
}

void WizardPane::SetAutoSizeAtDesignTime(Boolean v) {
  m_AutoSizeAtDesignTime = v;
  // Resize reads the new flag, so it must be stored first. Turning it on takes the run-time size
  // at once; turning it off keeps the present size. At run time Resize ignores the flag, so no
  // call is needed.
  if (!host::isTrue(site().AmbientUserMode())) Resize();
  site().PropertyChanged("AutoSizeAtDesignTime");
}

void WizardPane::SetBorderAtDesignTime(Boolean v) {
  m_BorderAtDesignTime = v;
  // At run time the flag is only stored, and the border does not change.
  if (!host::isTrue(site().AmbientUserMode())) {
    site().Surface().SetBorderStyle(host::isTrue(v) ? 1 : 0);
    // A border changes the inner area, and Label1 is fitted to that area, so it is laid out again.
    Resize();
  }
  site().PropertyChanged("BorderAtDesignTime");
}

// The picture is only held here; nothing on the pane's own surface is redrawn.
void WizardPane::SetImage(std::shared_ptr<host::Picture> v) {
  m_Image = std::move(v);
  site().PropertyChanged("Image");
}

void WizardPane::SetIsFinishPane(Boolean v) {
  m_IsFinishPane = v;
  site().PropertyChanged("IsFinishPane");
}

void WizardPane::SetStyle(int32_t v) {
  m_Style = host::narrowToInteger(v);
  // Runs in both modes, because the width depends on the style, and after the store, because
  // Resize reads m_Style. At design time with automatic sizing off, the width stays as it is.
  Resize();
  site().PropertyChanged("Style");
}

void WizardPane::SetStretch(Boolean v) {
  m_Stretch = v;
  site().PropertyChanged("Stretch");
}

void WizardPane::SetBackButtonEnabled(Boolean v) {
  m_BackButtonEnabled = v;
  site().PropertyChanged("BackButtonEnabled");
}

// Unlike SetPaneIndex, this accepts any number without searching the form, so a target may be set
// before its pane exists. SetNextButtonPaneIndex works the same way.
void WizardPane::SetBackButtonPaneIndex(int32_t v) {
  m_BackButtonPaneIndex = v;
  site().PropertyChanged("BackButtonPaneIndex");
}

void WizardPane::SetBackButtonVisible(Boolean v) {
  m_BackButtonVisible = v;
  site().PropertyChanged("BackButtonVisible");
}

void WizardPane::SetNextButtonEnabled(Boolean v) {
  m_NextButtonEnabled = v;
  site().PropertyChanged("NextButtonEnabled");
}

void WizardPane::SetNextButtonPaneIndex(int32_t v) {
  m_NextButtonPaneIndex = v;
  site().PropertyChanged("NextButtonPaneIndex");
}

void WizardPane::SetNextButtonVisible(Boolean v) {
  m_NextButtonVisible = v;
  site().PropertyChanged("NextButtonVisible");
}

// Changes no property, so it sends no notice.
void WizardPane::About() { showAboutBox(site()); }

}  // namespace tramvel
