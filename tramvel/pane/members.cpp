// The pane's automation members and events: one table, which drives late-bound access,
// dispatch and the type library.

#include "tramvel/pane/wizard_pane.h"

namespace tramvel {

using host::TypeId;
using P = WizardPane;

namespace {

// Each row binds a name and a dispatch id to a getter and setter given as template arguments, so a
// renamed accessor fails to compile here. Clients bound early hold the id, not the name: an id
// must stay with its member even if rows move. BackStyle, Font and About use the standard OLE ids
// -502, -512 and -552. Eighteen others count down from 0x68030011 at BackColor to 0x68030000 at
// NextButtonVisible, and Stretch lies outside that run. Assignments go through the public setters,
// so a PaneIndex set this way meets the uniqueness check.
constexpr host::Member kMembers[] = {
    host::property<P, TypeId::Colour, &P::BackColor, &P::SetBackColor>(
        "BackColor", 0x68030011, 300,
        "Returns/sets the background color used to display text and graphics in an object."),
    host::property<P, TypeId::TramvelBackStyles, &P::BackStyle, &P::SetBackStyle>(
        "BackStyle", -502, 300,
        "Indicates whether a Label or the background of a Shape is transparent or opaque."),
    host::property<P, TypeId::Picture, &P::Picture, &P::SetPicture>(
        "Picture", 0x68030010, 1180, "Returns/sets a graphic to be displayed in a control."),
    host::property<P, TypeId::Picture, &P::Palette, &P::SetPalette>(
        "Palette", 0x6803000f, 300,
        "Returns/sets an image that contains the palette to use on an object when PaletteMode is "
        "set to Custom.\n"),
    host::property<P, TypeId::PaletteMode, &P::PaletteMode, &P::SetPaletteMode>(
        "PaletteMode", 0x6803000e, 300,
        "Returns/sets a value that determines which palette to use for the controls on a object."),
    host::property<P, TypeId::String, &P::Caption, &P::SetCaption>(
        "Caption", 0x6803000d, 1210,
        "Returns/sets the text displayed in an object's title bar or below an object's icon."),
    host::property<P, TypeId::Font, &P::Font, &P::SetFont>("Font", -512, 300,
                                                           "Returns a Font object."),
    host::property<P, TypeId::Colour, &P::ForeColor, &P::SetForeColor>(
        "ForeColor", 0x6803000c, 300,
        "Returns/sets the foreground color used to display text and graphics in an object."),
    host::property<P, TypeId::Boolean, &P::AutoSizeAtDesignTime, &P::SetAutoSizeAtDesignTime>(
        "AutoSizeAtDesignTime", 0x6803000b, 1000,
        "Returns/sets whether or not this control will resize to its runtime size at design "
        "time."),
    host::property<P, TypeId::Boolean, &P::BorderAtDesignTime, &P::SetBorderAtDesignTime>(
        "BorderAtDesignTime", 0x6803000a, 1050,
        "Returns/sets a value that determines whether the control shows a border at design "
        "time."),
    host::property<P, TypeId::Picture, &P::Image, &P::SetImage>(
        "Image", 0x68030009, 1110,
        "Returns/sets the graphic to show in the WizardControl's Image area when this control is "
        "activated."),
    host::property<P, TypeId::Boolean, &P::IsFinishPane, &P::SetIsFinishPane>(
        "IsFinishPane", 0x68030008, 1120,
        "Returns/sets a value that determines the caption and the behavior of the control's Next "
        "button."),
    host::property<P, TypeId::Long, &P::PaneIndex, &P::SetPaneIndex>(
        "PaneIndex", 0x68030007, 1170,
        "Returns/sets a value uniquely identifying this control to any enabled WizardControls."),
    host::property<P, TypeId::TramvelStyles, &P::Style, &P::SetStyle>(
        "Style", 0x68030006, 1190,
        "Returns/sets the appearance of the WizardControl when this control is activated, whether "
        "with a picture or without.\n"),
    host::property<P, TypeId::Boolean, &P::BackButtonEnabled, &P::SetBackButtonEnabled>(
        "BackButtonEnabled", 0x68030005, 1020,
        "Returns/sets a value that determines whether the WizardControl's Back button will be "
        "enabled when this control is activated."),
    host::property<P, TypeId::Long, &P::BackButtonPaneIndex, &P::SetBackButtonPaneIndex>(
        "BackButtonPaneIndex", 0x68030004, 1030,
        "Returns/sets the PaneIndex of the control to activate when the WizardControl's Back "
        "button is clicked."),
    host::property<P, TypeId::Boolean, &P::BackButtonVisible, &P::SetBackButtonVisible>(
        "BackButtonVisible", 0x68030003, 1040,
        "Returns/sets a value that determines whether the WizardControl's Back button will be "
        "visible when this control is activated."),
    host::property<P, TypeId::Boolean, &P::NextButtonEnabled, &P::SetNextButtonEnabled>(
        "NextButtonEnabled", 0x68030002, 1140,
        "Returns/sets whether the WizardControl's Next button is enabled when the control is "
        "activated."),
    host::property<P, TypeId::Long, &P::NextButtonPaneIndex, &P::SetNextButtonPaneIndex>(
        "NextButtonPaneIndex", 0x68030001, 1150,
        "Returns/sets the PaneIndex of the control to activate when the WizardControl's Next "
        "button is clicked."),
    host::property<P, TypeId::Boolean, &P::NextButtonVisible, &P::SetNextButtonVisible>(
        "NextButtonVisible", 0x68030000, 1160,
        "Returns/sets whether the WizardControl's Next button is visible when the control is "
        "activated."),
    host::method<P, &P::About>("About", -552, 3000, "Displays information about Tramvel.", true),
    host::property<P, TypeId::Boolean, &P::Stretch, &P::SetStretch>(
        "Stretch", 0x6803fe0b, 1230,
        "Returns/sets a value that determines whether a graphic resizes to fit the size of the "
        "image area of the control."),
};
// The 22 are 21 properties and the About method. The saved settings also have 21 entries, one for
// each property, so a new property that is to be saved needs a row in kWritten, a step in
// ReadProperties and new counts in both checks.
static_assert(std::size(kMembers) == 22, "_WizardPane has 22 members");

// Shared by MouseUp, MouseMove and MouseDown, so an edit here changes the signature of all three.
// Handlers take their arguments by position, which makes the order part of the contract.
constexpr host::ParamInfo kMouseParams[] = {
    {"Button", TypeId::Integer, true},
    {"Shift", TypeId::Integer, true},
    {"X", TypeId::Single, true},
    {"Y", TypeId::Single, true},
};
// Must match the one-element argument array in RaiseValidate, which sends a Boolean and reads the
// same element back as the handler's answer.
constexpr host::ParamInfo kCancelParam[] = {{"Cancel", TypeId::Boolean, true}};

// The ids come from the class constants that are also passed to RaiseEvent, so this table and the
// code raising Reposition and Validate cannot drift apart. An empty parameter list must agree with
// the raising call: ShowPane raises Reposition with no arguments. Validate is the one row whose
// last flag is true, and also the one whose argument RaiseValidate reads back. The parameter
// arrays are declared above because the rows refer to them.
constexpr host::EventInfo kEvents[] = {
    {"MouseUp", P::kMouseUp, 300,
     "Occurs when the user releases the mouse button while an object has the focus.", kMouseParams,
     false},
    {"MouseMove", P::kMouseMove, 300, "Occurs when the user moves the mouse.", kMouseParams, false},
    {"MouseDown", P::kMouseDown, 300,
     "Occurs when the user presses the mouse button while an object has the focus.\n", kMouseParams,
     false},
    {"DblClick",
     P::kDblClick,
     300,
     "Occurs when the user presses and releases a mouse button and then presses and releases it "
     "again over an object.",
     {},
     false},
    {"Click",
     P::kClick,
     300,
     "Occurs when the user presses and then releases a mouse button over an object.",
     {},
     false},
    {"Reposition",
     P::kReposition,
     2040,
     "Occurs when the control is activated, after the WizardControl's BeforePaneChange() event "
     "and before the control is shown.",
     {},
     false},
    {"Validate", P::kValidate, 2050,
     "Occurs when the user clicks the WizardControl's Next button and its CurrentPaneIndex is "
     "this control's PaneIndex.",
     kCancelParam, true},
};
// Three mouse events, two click events, and Reposition and Validate make 7. The check sees a
// missing row, not a wrong id or signature.
static_assert(std::size(kEvents) == 7, "__WizardPane has 7 events");

// The identifier is what compiled clients ask for, so it stands for exactly this set of ids and
// types. Changing a member's id or type under the same identifier would break clients built
// against it.
constexpr host::InterfaceInfo kInterface{"_WizardPane", "{FFF6C5D4-DA80-4D9B-80C3-33AB93FB547D}",
                                         "", kMembers};
// The outgoing side: handlers connect to this interface by its own identifier, separate from the
// one that carries the properties.
constexpr host::EventInterfaceInfo kEventInterface{
    "__WizardPane", "{2BFE256A-8DF1-4D1B-AF40-60A8D83788A4}", kEvents};

// Joins the two interfaces into one creatable class. It holds their addresses, so both must be
// declared before it and live as long as it does; as namespace constants they last for the whole
// run. Unlike the property page classes, it names an event interface and sets the container flag,
// because a pane can hold other controls.
constexpr host::ClassInfo kClass{"WizardPane",
                                 "Tramvel.WizardPane",
                                 "{7592D32D-7844-443B-9CB5-1F4F3A045968}",
                                 host::ClassKind::Control,
                                 "Norbel Tramvel.WizardPane",
                                 200,
                                 &kInterface,
                                 &kEventInterface,
                                 4800,
                                 3450,
                                 /*container=*/true};

// Pairs the description with the factory, so whoever holds this object can both describe a pane
// and create one. It is local to this file and reached through controlClass().
const host::ControlClass kControlClass{&kClass, &WizardPane::create};

}  // namespace

// The same object comes back on every call, so callers may keep its address.
const host::ClassInfo& WizardPane::classInfo() { return kClass; }
const host::ControlClass& WizardPane::controlClass() { return kControlClass; }

}  // namespace tramvel
