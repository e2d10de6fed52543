// The frame's "General" page: its widget table and its class.

#include "tramvel/pages/pp_wizard_control.h"

#include <iterator>

namespace tramvel {

namespace {

using K = FieldKind;
// The high bit marks a system colour index instead of an RGB value, so the grooves follow the
// user's colour scheme.
constexpr uint32_t kShadow = 0x80000010;     // system colour 16, button shadow
constexpr uint32_t kHighlight = 0x80000014;  // system colour 20, button highlight

// The order of the rows matters three times over: it is the tab order, the order of fill and the
// order of apply. A label with an access key stands directly before its text box, because the key
// moves the focus to the next field. Property names must match the control's, as they are looked
// up by name at run time. Both optStyle rows name "Style", but only the row of member [0] reads or
// writes it. The array has static storage because the page keeps only a view of it.
constexpr PageField kFields[] = {
    {0, "lblCurrentPaneIndex", K::Label, "CurrentPane&Index:", "", 90, 135, 2700, 240, 0},
    {1, "txtCurrentPaneIndex", K::Index, "", "CurrentPaneIndex", 1455, 90, 465, 285, 0},
    {2, "lblCancelCaption", K::Label, "&CancelCaption:", "", 330, 510, 1155, 240, 0},
    {3, "txtCancelCaption", K::Text, "", "CancelCaption", 1455, 465, 1260, 285, 0},
    {4, "chkAutoSizeAtDesignTime", K::Check, "A&utoSizeAtDesignTime", "AutoSizeAtDesignTime", 3840,
     90, 2175, 285, 0},
    {5, "chkBorderAtDesignTime", K::Check, "&BorderAtDesignTime", "BorderAtDesignTime", 3840, 375,
     1815, 285, 0},
    {6, "chkUseWizardPanes", K::Check, "UseWi&zardPanes", "UseWizardPanes", 3840, 660, 1620, 285,
     0},
    {7, "lblStyle", K::Label, "Style:", "", 1035, 975, 1050, 225, 0},
    {8, "optStyle[0]", K::Option, "&With Picture", "Style", 1455, 990, 1245, 225, 0},
    {9, "optStyle[1]", K::Option, "N&o Picture", "Style", 2700, 990, 1110, 225, 0},
    {10, "Label1", K::Label, "BackButton", "", 225, 1575, 870, 240, 0},
    {11, "lblBackButtonCaption", K::Label, "Ca&ption:", "", 90, 1875, 735, 240, 0},
    {12, "txtBackButtonCaption", K::Text, "", "BackButtonCaption", 720, 1830, 1260, 285, 0},
    {13, "lblBackButtonPaneIndex", K::TransparentLabel, "PaneIn&dex:", "", 2220, 1860, 2700, 240,
     0},
    {14, "txtBackButtonPaneIndex", K::Index, "", "BackButtonPaneIndex", 3075, 1815, 465, 285, 0},
    {15, "chkBackButtonEnabled", K::Check, "&Enabled", "BackButtonEnabled", 4065, 1875, 885, 270,
     0},
    {16, "chkBackButtonVisible", K::Check, "&Visible", "BackButtonVisible", 5070, 1875, 825, 270,
     0},
    {17, "Label2", K::Label, "NextButton", "", 225, 2340, 840, 240, 0},
    {18, "lblNextButtonCaption", K::Label, "Cap&tion:", "", 90, 2670, 690, 240, 0},
    {19, "txtNextButtonCaption", K::Text, "", "NextButtonCaption", 720, 2625, 1260, 285, 0},
    {20, "lblNextButtonPaneIndex", K::TransparentLabel, "PaneInde&x:", "", 2220, 2670, 975, 240, 0},
    {21, "txtNextButtonPaneIndex", K::Index, "", "NextButtonPaneIndex", 3075, 2625, 465, 285, 0},
    {22, "chkNextButtonEnabled", K::Check, "Enable&d", "NextButtonEnabled", 4050, 2670, 885, 270,
     0},
    {23, "chkNextButtonVisible", K::Check, "Vi&sible", "NextButtonVisible", 5055, 2670, 810, 270,
     0},
    {24, "lblFinishCaption", K::Label, "Fi&nishCaption:", "", 120, 3045, 1125, 240, 0},
    {25, "txtFinishCaption", K::Text, "", "FinishCaption", 1155, 3000, 1260, 285, 0},
    {26, "chkIsFinishPane", K::Check, "Is&FinishPane", "IsFinishPane", 3075, 3060, 1650, 270, 0},
    // Two grooves, each a dark line with a light one 15 twips below it.
    {-1, "Line1[0]", K::Line, "", "", 90, 1680, 5700, 0, kShadow},
    {-1, "Line1[1]", K::Line, "", "", 90, 1695, 5700, 0, kHighlight},
    {-1, "Line1[2]", K::Line, "", "", 90, 2445, 5700, 0, kShadow},
    {-1, "Line1[3]", K::Line, "", "", 90, 2460, 5700, 0, kHighlight},
};
// Stops the build when a row is lost or added without updating the count. It checks the number of
// rows only, not that the tab places run from 0 to 26 without gaps.
static_assert(std::size(kFields) == 27 + 4,
              "ppWizardControl has 27 fields in tab order and 4 lines");

// Stands before kClass, which stores its address.
constexpr host::InterfaceInfo kInterface{"_ppWizardControl",
                                         "{26D2BDDB-8F23-4CBB-AF01-9436C1181C66}",
                                         "Norbel WizardControl Property Page",
                                         {}};

// The values are matched to the members of ClassInfo by position, so their order must follow that
// type.
constexpr host::ClassInfo kClass{"ppWizardControl",
                                 "Tramvel.ppWizardControl",
                                 "{478C25AF-6493-4151-9829-44FA90ACBA0A}",
                                 host::ClassKind::PropertyPage,
                                 "Norbel WizardControl Property Page",
                                 0,
                                 &kInterface,
                                 nullptr,
                                 5925,
                                 3495};

// Pairs the class description with the function that makes a page, so a host can create one
// without naming the C++ class.
const host::PageClass kPageClass{&kClass, &ppWizardControl::create};

}  // namespace

// The focus goes to row 1, since row 0 is a label and takes none. The name must stay that of a
// text or index field, because GotFocus treats the widget as a text box.
ppWizardControl::ppWizardControl(std::shared_ptr<host::PageSite> site)
    : GeneralPage(std::move(site), kFields, "txtCurrentPaneIndex") {}

// The page comes back with its widgets already created on the site, but their values are read from
// a control only in SelectionChanged.
std::shared_ptr<host::PropertyPage> ppWizardControl::create(std::shared_ptr<host::PageSite> site) {
  return std::make_shared<ppWizardControl>(std::move(site));
}

// The three accessors return references to, or a view of, static data, so the results stay valid
// after any page is gone and need no page to exist.
const host::ClassInfo& ppWizardControl::classInfo() { return kClass; }
const host::PageClass& ppWizardControl::pageClass() { return kPageClass; }
std::span<const PageField> ppWizardControl::fields() { return kFields; }

}  // namespace tramvel
