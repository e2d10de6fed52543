// The frame's automation members and events: one table, which drives late-bound access,
// dispatch and the type library.

#include "tramvel/frame/wizard_control.h"

namespace tramvel {

using host::TypeId;
using W = WizardControl;

namespace {

// Property entries take their getter and setter as template arguments, so writing CurrentPaneIndex
// through the table runs the whole navigation procedure, events included. The four Client entries
// give no setter. The second argument is the dispatch id: it must stay unique and, once clients
// are built against it, unchanged. Table order is not id order: the low words 0 to 0x1d are all
// taken, and About uses the standard id -552. The TypeId matters as well: given Colour,
// decodeValue reads a saved 2147483663 as a colour; given Long, it yields a Double that the
// conversion refuses.
constexpr host::Member kMembers[] = {
    host::method<W, &W::ResetImage>("ResetImage", 0x60030017, 3010,
                                    "Restores the control's Image to its property value."),
    host::property<W, TypeId::TramvelBackStyles, &W::BackStyle, &W::SetBackStyle>(
        "BackStyle", 0x68030016, 300,
        "Indicates whether the background of the control is transparent or opaque.\n"),
    host::property<W, TypeId::Picture, &W::Palette, &W::SetPalette>(
        "Palette", 0x68030015, 300,
        "Returns/sets an image that contains the palette to use on an object when PaletteMode is "
        "set to Custom."),
    host::property<W, TypeId::PaletteMode, &W::PaletteMode, &W::SetPaletteMode>(
        "PaletteMode", 0x68030014, 300,
        "Returns/sets a value that determines which palette to use for the controls on a object."),
    host::property<W, TypeId::Picture, &W::Picture, &W::SetPicture>(
        "Picture", 0x68030013, 1180, "Returns/sets a graphic to be displayed in a control."),
    host::property<W, TypeId::Colour, &W::BackColor, &W::SetBackColor>(
        "BackColor", 0x68030012, 300,
        "Returns/sets the background color used to display text and graphics in an object.\n"),
    host::property<W, TypeId::Font, &W::Font, &W::SetFont>("Font", 0x68030011, 300,
                                                           "Returns a Font object."),
    host::property<W, TypeId::Picture, &W::Image, &W::SetImage>(
        "Image", 0x68030010, 1110,
        "Returns/sets a graphic to be displayed in the image area of the control."),
    host::property<W, TypeId::Boolean, &W::AutoSizeAtDesignTime, &W::SetAutoSizeAtDesignTime>(
        "AutoSizeAtDesignTime", 0x6803000f, 1000,
        "Returns/sets whether or not this control will resize to its runtime size at design "
        "time."),
    host::property<W, TypeId::Boolean, &W::BorderAtDesignTime, &W::SetBorderAtDesignTime>(
        "BorderAtDesignTime", 0x6803000e, 1050,
        "Returns/sets a value that determines whether the control shows a border at design "
        "time."),
    host::property<W, TypeId::Long, &W::CurrentPaneIndex, &W::SetCurrentPaneIndex>(
        "CurrentPaneIndex", 0x6803000d, 1080,
        "Returns/sets a value that identifies the PaneIndex currently active."),
    host::property<W, TypeId::TramvelStyles, &W::Style, &W::SetStyle>("Style", 0x6803000c, 0, ""),
    host::property<W, TypeId::Boolean, &W::UseWizardPanes, &W::SetUseWizardPanes>(
        "UseWizardPanes", 0x6803000b, 1200,
        "Returns/sets a value that determine's if the form's WizardPanes will be managed by this "
        "control."),
    host::property<W, TypeId::String, &W::BackButtonCaption, &W::SetBackButtonCaption>(
        "BackButtonCaption", 0x6803000a, 1010,
        "Returns/sets the caption to be displayed in the control's Back button."),
    host::property<W, TypeId::Boolean, &W::BackButtonEnabled, &W::SetBackButtonEnabled>(
        "BackButtonEnabled", 0x68030009, 1020,
        "Returns/sets a value that determines whether the control's Back button is enabled."),
    host::property<W, TypeId::Long, &W::BackButtonPaneIndex, &W::SetBackButtonPaneIndex>(
        "BackButtonPaneIndex", 0x68030008, 1030,
        "Returns/sets the PaneIndex of the control to activate when the control's Back button is "
        "clicked."),
    host::property<W, TypeId::Boolean, &W::BackButtonVisible, &W::SetBackButtonVisible>(
        "BackButtonVisible", 0x68030007, 1040,
        "Returns/sets a value that determines whether the control's Back button is visible."),
    host::property<W, TypeId::String, &W::NextButtonCaption, &W::SetNextButtonCaption>(
        "NextButtonCaption", 0x68030006, 1130,
        "Returns/sets the caption to be displayed in the control's Next button when IsFinishPane "
        "is False."),
    host::property<W, TypeId::Boolean, &W::NextButtonEnabled, &W::SetNextButtonEnabled>(
        "NextButtonEnabled", 0x68030005, 1140,
        "Returns/sets a value that determines whether the control's Next button is enabled."),
    host::property<W, TypeId::Long, &W::NextButtonPaneIndex, &W::SetNextButtonPaneIndex>(
        "NextButtonPaneIndex", 0x68030004, 1150,
        "Returns/sets the PaneIndex of the control to activate when the control's Next button is "
        "clicked."),
    host::property<W, TypeId::Boolean, &W::NextButtonVisible, &W::SetNextButtonVisible>(
        "NextButtonVisible", 0x68030003, 1160,
        "Returns/sets a value that determines whether the control's Next button is visible."),
    host::property<W, TypeId::Boolean, &W::IsFinishPane, &W::SetIsFinishPane>(
        "IsFinishPane", 0x68030002, 1120,
        "Returns/sets a value that determines the caption and the behavior of the control's Next "
        "button."),
    host::property<W, TypeId::String, &W::FinishCaption, &W::SetFinishCaption>(
        "FinishCaption", 0x68030001, 1100,
        "Returns/sets the caption to be displayed in the control's Next button when IsFinishPane "
        "is True."),
    host::property<W, TypeId::String, &W::CancelCaption, &W::SetCancelCaption>(
        "CancelCaption", 0x68030000, 1070,
        "Returns/sets the caption to be displayed in the control's Cancel button."),
    host::method<W, &W::About>("About", -552, 3000, "Displays information about Tramvel"),
    host::property<W, TypeId::Boolean, &W::Stretch, &W::SetStretch>(
        "Stretch", 0x68030018, 1230,
        "Returns/sets a value that determines whether a graphic resizes to fit the size of the "
        "image area of the control."),
    host::readOnly<W, TypeId::Single, &W::ClientLeft>(
        "ClientLeft", 0x6803001d, 1220,
        "Returns the distance (in twips) between the left edge of the control and the pane area."),
    host::readOnly<W, TypeId::Single, &W::ClientTop>(
        "ClientTop", 0x6803001c, 1220,
        "Returns the distance (in twips) between the top edge of the control and the pane area."),
    host::readOnly<W, TypeId::Single, &W::ClientWidth>("ClientWidth", 0x6803001b, 1220,
                                                       "Returns the width (in twips) of the pane "
                                                       "area."),
    host::readOnly<W, TypeId::Single, &W::ClientHeight>(
        "ClientHeight", 0x6803001a, 1220, "Returns the height (in twips) of the pane area."),
    host::property<W, TypeId::Boolean, &W::ShowGroove, &W::SetShowGroove>(
        "ShowGroove", 0x68030019, 1240,
        "Returns/sets a value that determines if the 3D groove will be visible."),
};
// Stops the build when an entry is added or dropped without this count being changed too: 24
// entries before About, About itself and six after it make 31. It looks at the number alone, so
// ids, types and names need checking by eye.
static_assert(std::size(kMembers) == 31, "_WizardControl has 31 members");

// The order must match the args array that SetCurrentPaneIndex builds, since it reads the
// handlers' answers back by position: args[1] as the new pane, args[2] as the cancel flag. The two
// entries marked true are those. With a move from 1 to 2, a handler that sets NewPane to 5 sends
// the move on to pane 5; one that leaves a value toLong cannot convert keeps it at 2. OldPane is
// never read back.
constexpr host::ParamInfo kBeforePaneChangeParams[] = {
    {"OldPane", TypeId::Long, false},
    {"NewPane", TypeId::Long, true},
    {"Cancel", TypeId::Boolean, true},
};
// Carries the index after any redirect by BeforePaneChange. The event is raised before the index
// is stored, so in a move from 1 to 2 the handlers receive 2 while m_CurrentPaneIndex is still 1.
constexpr host::ParamInfo kNewPaneParam[] = {{"NewPane", TypeId::Long, false}};
// Raised from two places with different meanings: SetCurrentPaneIndex passes the index it was
// moving to, cmdNextClick the current index whose pane it cannot find. In the first case the Back
// and Next targets have already been recomputed: for a missing pane 7 they come from
// ResolvePaneIndex(6) and ResolvePaneIndex(8).
constexpr host::ParamInfo kErrorPaneParam[] = {{"ErrorPane", TypeId::Long, false}};

// The ids are the same WizardControl constants that the RaiseEvent calls use, so table and calls
// cannot drift apart in numbering. The last flag is true just for BeforePaneChange, the one event
// here whose arguments are read back after raising. FinishClick and CancelClick take no arguments,
// hence the empty lists.
constexpr host::EventInfo kEvents[] = {
    {"BeforePaneChange", W::kBeforePaneChange, 2010,
     "Occurs when the CurrentPaneIndex is changed, including when the Next and Back buttons are "
     "clicked.",
     kBeforePaneChangeParams, true},
    {"AfterPaneChange", W::kAfterPaneChange, 2000,
     "Occurs after the Reposition() event of the active WizardPane or after the "
     "BeforePaneChange() event if UseWizardPanes is false.",
     kNewPaneParam, false},
    {"WizardPaneError", W::kWizardPaneError, 2060,
     "Occurs when the CurrentPaneIndex is changed and no WizardPane can be found with a matching "
     "PaneIndex.",
     kErrorPaneParam, false},
    {"FinishClick",
     W::kFinishClick,
     2030,
     "Occurs when the user clicks the Next button and IsFinishPane is true.",
     {},
     false},
    {"CancelClick", W::kCancelClick, 2020, "Occurs when the Cancel button is clicked.", {}, false},
};
// Counts events, not their parameters: a change to an args array in navigation.cpp needs the
// matching ParamInfo array above changed by hand.
static_assert(std::size(kEvents) == 5, "__WizardControl has 5 events");

// The GUID identifies this exact set of members to COM clients, so changing an id or a type under
// the same GUID breaks programs already built against it.
constexpr host::InterfaceInfo kInterface{"_WizardControl", "{0E00D156-3520-49F4-A0E3-AD8C8F830813}",
                                         "", kMembers};
// The outgoing side: clients implement this interface and the control calls it, so it needs a GUID
// of its own.
constexpr host::EventInterfaceInfo kEventInterface{
    "__WizardControl", "{8D04D20B-2408-4A4C-83B0-1A5AFE0D12A2}", kEvents};

// Joins both interfaces to the names by which the control is created, the ProgID and the CLSID;
// saved references stop resolving if either changes. Taking the interfaces' addresses in a
// constexpr works because they have static storage.
constexpr host::ClassInfo kClass{"WizardControl",
                                 "Tramvel.WizardControl",
                                 "{C9B85EF4-6353-4F1E-927F-64D0E39EDF6D}",
                                 host::ClassKind::Control,
                                 "Norbel Tramvel.WizardControl",
                                 100,
                                 &kInterface,
                                 &kEventInterface,
                                 6945,
                                 4800};

// Pairs the description with the factory function, so that a holder of this one object can both
// describe the control and create it.
const host::ControlClass kControlClass{&kClass, &WizardControl::create};

}  // namespace

// Refers to a static object, so callers get the same address at every call and may keep it.
const host::ClassInfo& WizardControl::classInfo() { return kClass; }
const host::ControlClass& WizardControl::controlClass() { return kControlClass; }

}  // namespace tramvel
