// The pane's "General" page: its widget table and its class.

#include "tramvel/pages/pp_wizard_pane.h"

#include <iterator>

namespace tramvel {

namespace {

using K = FieldKind;
// The set high bit marks the low byte as a system colour index rather than an RGB value: 0x10 is
// 16, and 0x14 below is 20.
constexpr uint32_t kShadow = 0x80000010;     // system colour 16, button shadow
constexpr uint32_t kHighlight = 0x80000014;  // system colour 20, button highlight

// Each row gives the tab position, widget name, kind, caption, the pane property it edits, then
// left, top, width, height and a line colour. Labels and lines leave the property empty. A
// TransparentLabel stands directly before its text box, because a label's access key moves the
// focus to the next control in tab order. Both optStyle rows name Style, so they are two choices
// for one property. The caption box ends at 960 + 4830 = 5790, in line with the grooves at 90 +
// 5700.
constexpr PageField kFields[] = {
    {0, "lblCaption", K::TransparentLabel, "&Caption:", "", 315, 120, 2700, 240, 0},
    {1, "txtCaption", K::Text, "", "Caption", 960, 75, 4830, 285, 0},
    {2, "lblPaneIndex", K::TransparentLabel, "Pane&Index:", "", 90, 495, 2700, 240, 0},
    {3, "txtPaneIndex", K::Index, "", "PaneIndex", 960, 465, 465, 285, 0},
    {4, "chkAutoSizeAtDesignTime", K::Check, "A&utoSizeAtDesignTime", "AutoSizeAtDesignTime", 3840,
     420, 1950, 285, 0},
    {5, "chkBorderAtDesignTime", K::Check, "&BorderAtDesignTime", "BorderAtDesignTime", 3840, 720,
     1815, 285, 0},
    {6, "lblStyle", K::Label, "Style:", "", 525, 1035, 1050, 225, 0},
    {7, "optStyle[0]", K::Option, "&With Picture", "Style", 960, 1050, 1245, 225, 0},
    {8, "optStyle[1]", K::Option, "N&o Picture", "Style", 2220, 1050, 1200, 225, 0},
    {9, "Label1", K::Label, "BackButton", "", 225, 1590, 870, 240, 0},
    {10, "lblBackButtonPaneIndex", K::TransparentLabel, "PaneIn&dex:", "", 210, 1875, 2700, 240, 0},
    {11, "txtBackButtonPaneIndex", K::Index, "", "BackButtonPaneIndex", 1065, 1830, 465, 285, 0},
    {12, "chkBackButtonEnabled", K::Check, "&Enabled", "BackButtonEnabled", 2055, 1890, 885, 270,
     0},
    {13, "chkBackButtonVisible", K::Check, "&Visible", "BackButtonVisible", 3060, 1890, 825, 270,
     0},
    {14, "Label2", K::Label, "NextButton", "", 225, 2460, 840, 240, 0},
    {15, "lblNextButtonPaneIndex", K::TransparentLabel, "PaneInde&x:", "", 225, 2790, 975, 240, 0},
    {16, "txtNextButtonPaneIndex", K::Index, "", "NextButtonPaneIndex", 1080, 2745, 465, 285, 0},
    {17, "chkNextButtonEnabled", K::Check, "Enable&d", "NextButtonEnabled", 2055, 2790, 885, 270,
     0},
    {18, "chkNextButtonVisible", K::Check, "Vi&sible", "NextButtonVisible", 3060, 2790, 810, 270,
     0},
    {19, "chkIsFinishPane", K::Check, "Is&FinishPane", "IsFinishPane", 1080, 3105, 1650, 270, 0},
    // Two grooves, each a dark line with a light one 15 twips below it.
    {-1, "Line1[0]", K::Line, "", "", 90, 1695, 5700, 0, kShadow},
    {-1, "Line1[1]", K::Line, "", "", 90, 1710, 5700, 0, kHighlight},
    {-1, "Line1[2]", K::Line, "", "", 90, 2565, 5700, 0, kShadow},
    {-1, "Line1[3]", K::Line, "", "", 90, 2580, 5700, 0, kHighlight},
};
// Catches a lost or extra row, but not a wrong order: the tab positions 0 to 19 must be kept in
// sequence by hand.
static_assert(std::size(kFields) == 20 + 4, "ppWizardPane has 20 fields in tab order and 4 lines");

constexpr host::InterfaceInfo kInterface{"_ppWizardPane",
                                         "{D296A842-1B77-4012-A41A-859C76C5F828}",
                                         "Norbel WizardPane Property Page",
                                         {}};

// The widgets reach 5790 across and 3375 down (3105 + 270), inside the 5925 by 3495 given here; a
// row placed further out needs larger numbers. The null pointer stands where a control names its
// event interface.
constexpr host::ClassInfo kClass{"ppWizardPane",
                                 "Tramvel.ppWizardPane",
                                 "{C8FD3975-4A8E-4F7F-B0BB-14E32A9D61EC}",
                                 host::ClassKind::PropertyPage,
                                 "Norbel WizardPane Property Page",
                                 0,
                                 &kInterface,
                                 nullptr,
                                 5925,
                                 3495};

const host::PageClass kPageClass{&kClass, &ppWizardPane::create};

}  // namespace

// "txtCaption" is the name of row 1 in kFields, so renaming that row means changing it here too.
ppWizardPane::ppWizardPane(std::shared_ptr<host::PageSite> site)
    : GeneralPage(std::move(site), kFields, "txtCaption") {}

// make_shared builds the object from outside the class, which is why the constructor has to be
// public.
std::shared_ptr<host::PropertyPage> ppWizardPane::create(std::shared_ptr<host::PageSite> site) {
  return std::make_shared<ppWizardPane>(std::move(site));
}

// These three hand out constants with static storage, so the references and the span stay valid
// for the whole run.
const host::ClassInfo& ppWizardPane::classInfo() { return kClass; }
const host::PageClass& ppWizardPane::pageClass() { return kPageClass; }
std::span<const PageField> ppWizardPane::fields() { return kFields; }

}  // namespace tramvel
