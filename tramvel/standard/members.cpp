// The standard controls' member tables, events and saved settings: one table each, which
// drives late-bound access and the form files' checks.

#include <array>

#include "tramvel/host/dispatch.h"
#include "tramvel/host/error.h"
#include "tramvel/standard/standard.h"

namespace tramvel::standard {

using host::Member;
using host::ParamInfo;
using host::TypeId;

namespace {

// Puts two member tables end to end at compile time, a first and then b: the 14 common members and
// a label's 3 make a table of 17. Member must be default constructible, since out is filled after
// it is made.
template <size_t A, size_t B>
constexpr std::array<Member, A + B> join(const std::array<Member, A>& a,
                                         const std::array<Member, B>& b) {
  std::array<Member, A + B> out{};
  for (size_t i = 0; i < A; ++i) out[i] = a[i];
  for (size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}

// What every class has, with the DISPIDs a form toolkit gives them.
template <class C>
constexpr std::array<Member, 14> common() {
  // A template because each entry binds pointers to methods of the concrete class C. The return
  // type fixes the count at 14, so adding an entry means changing it. DISPIDs must differ within
  // one class: 1 to 9 and negative numbers are used here, the list members take 20 to 25, and the
  // numbers from 30 are for what a single class adds.
  return {
      host::readOnly<C, TypeId::String, &C::Name>("Name", 1, 0,
                                                  "Returns the name used in code to identify "
                                                  "an object."),
      host::property<C, TypeId::Single, &C::Left, &C::SetLeft>(
          "Left", 2, 0,
          "Returns/sets the distance between the left edge of an object and its "
          "container."),
      host::property<C, TypeId::Single, &C::Top, &C::SetTop>(
          "Top", 3, 0,
          "Returns/sets the distance between the top edge of an object and its "
          "container."),
      host::property<C, TypeId::Single, &C::Width, &C::SetWidth>(
          "Width", 4, 0, "Returns/sets the width of an object."),
      host::property<C, TypeId::Single, &C::Height, &C::SetHeight>(
          "Height", 5, 0, "Returns/sets the height of an object."),
      host::property<C, TypeId::Boolean, &C::Visible, &C::SetVisible>(
          "Visible", 6, 0, "Returns/sets a value that determines whether an object is visible."),
      host::property<C, TypeId::Boolean, &C::Enabled, &C::SetEnabled>(
          "Enabled", -514, 0,
          "Returns/sets a value that determines whether an object can respond to user events."),
      host::property<C, TypeId::Integer, &C::TabIndex, &C::SetTabIndex>(
          "TabIndex", 7, 0, "Returns/sets the tab order of an object within its container."),
      host::property<C, TypeId::Boolean, &C::TabStop, &C::SetTabStop>(
          "TabStop", -516, 0,
          "Returns/sets whether the user can use the Tab key to give the focus to an object."),
      host::property<C, TypeId::String, &C::ToolTipText, &C::SetToolTipText>(
          "ToolTipText", 8, 0, "Returns/sets the text shown when the mouse rests on a control."),
      host::property<C, TypeId::Font, &C::Font, &C::SetFont>("Font", -512, 0,
                                                             "Returns a Font object."),
      host::property<C, TypeId::Colour, &C::ForeColor, &C::SetForeColor>(
          "ForeColor", -513, 0, "Returns/sets the foreground color used to display text."),
      host::property<C, TypeId::Colour, &C::BackColor, &C::SetBackColor>(
          "BackColor", -501, 0, "Returns/sets the background color used to display text."),
      host::method<C, &C::SetFocus>("SetFocus", 9, 0, "Moves the focus to the control."),
  };
}

// ---- Members with arguments -----------------------------------------------------------------

[[noreturn]] void wrongArguments() { host::raise(host::errc::WrongArguments); }

// Unchecked, so the invoke functions that use it may be listed just for classes derived from
// ListControl. They appear in listMembers, which ListBox and ComboBox use.
ListControl& asList(host::UserControl& u) { return static_cast<ListControl&>(u); }

// List: every item, one a line; List(i) one item.
host::Variant invokeList(host::UserControl& u, host::InvokeKind kind,
                         std::span<host::Variant> args) {
  // The number of arguments picks the meaning. A get with none returns the whole list and with one
  // a single item; a let carries the new value last, so one argument replaces the list and two set
  // one item. PropertySet and Method match no case and end in wrongArguments.
  ListControl& l = asList(u);
  switch (kind) {
    case host::InvokeKind::PropertyGet:
      if (args.empty()) return host::Variant::ofString(l.List());
      if (args.size() == 1) return host::Variant::ofString(l.Item(args[0].toLong()));
      break;
    case host::InvokeKind::PropertyLet:
      if (args.size() == 1) return l.SetList(args[0].toString()), host::Variant();
      if (args.size() == 2) {
        // The index is converted before the text. If either conversion throws, SetItem has not
        // been called and the list is unchanged.
        int32_t i = args[0].toLong();
        l.SetItem(i, args[1].toString());
        return {};
      }
      break;
    default:
      break;
  }
  // Each combination that no case answered arrives here. The function needs no return after this
  // call because wrongArguments is marked noreturn.
  wrongArguments();
}

host::Variant invokeAddItem(host::UserControl& u, host::InvokeKind kind,
                            std::span<host::Variant> args) {
  // The count is tested before args[0] is read, so a call without arguments is an error and not a
  // read past the span.
  if (kind != host::InvokeKind::Method || args.empty() || args.size() > 2) wrongArguments();
  std::string item = args[0].toString();
  // Without an index the item goes to the end, which ListControl::AddItem knows as -1. A caller
  // may also pass -1 outright, with the same effect.
  int32_t at = args.size() == 2 ? args[1].toLong() : -1;
  asList(u).AddItem(item, at);
  return {};
}

host::Variant invokeRemoveItem(host::UserControl& u, host::InvokeKind kind,
                               std::span<host::Variant> args) {
  // Unlike AddItem, this has no default for the index: exactly one argument is needed, and
  // ListControl::RemoveItem checks its range.
  if (kind != host::InvokeKind::Method || args.size() != 1) wrongArguments();
  asList(u).RemoveItem(args[0].toLong());
  return {};
}

// Shared by List and RemoveItem, which both take one index. At namespace scope it has static
// storage, so the member tables can refer to it for as long as the program runs.
constexpr ParamInfo kListParams[] = {{"Index", TypeId::Long, false}};
constexpr ParamInfo kAddItemParams[] = {{"Item", TypeId::String, false},
                                        {"Index", TypeId::Long, false}};

template <class C>
constexpr std::array<Member, 6> listMembers() {
  // List, AddItem and RemoveItem are written out as plain Member values because their arguments
  // vary or need checking; each names its own invoke function. The other three bind straight to
  // methods of C. The order here is the order in the finished table, after the common members.
  return {
      Member{"List", host::MemberKind::Property, host::kGet | host::kLet, TypeId::String, 20, 0,
             "Returns/sets the items of the list, one a line; List(Index) is one item.", false,
             nullptr, nullptr, nullptr, kListParams, &invokeList},
      host::readOnly<C, TypeId::Long, &C::ListCount>("ListCount", 21, 0,
                                                     "Returns the number of items in the list."),
      host::property<C, TypeId::Long, &C::ListIndex, &C::SetListIndex>(
          "ListIndex", 22, 0, "Returns/sets the index of the selected item; -1 for none."),
      Member{"AddItem", host::MemberKind::Method, 0, TypeId::Void, 23, 0,
             "Adds an item to the list, at the end or before Index.", false, nullptr, nullptr,
             nullptr, kAddItemParams, &invokeAddItem},
      Member{"RemoveItem", host::MemberKind::Method, 0, TypeId::Void, 24, 0,
             "Removes the item at Index from the list.", false, nullptr, nullptr, nullptr,
             kListParams, &invokeRemoveItem},
      host::method<C, &C::Clear>("Clear", 25, 0, "Removes every item from the list."),
  };
}

// ---- Events ---------------------------------------------------------------------------------

constexpr ParamInfo kKeyAscii[] = {{"KeyAscii", TypeId::Integer, true}};
// The last field is true for one event in each table that has events. For most classes that is
// Click, so this entry carries it and the other shared entries do not.
constexpr host::EventInfo kClickEvent{
    "Click", kClick, 0, "Occurs when the user clicks the control.", {}, true};
constexpr host::EventInfo kDblClickEvent{
    "DblClick", kDblClick, 0, "Occurs when the user double-clicks the control.", {}, false};
constexpr host::EventInfo kChangeEvent{
    "Change", kChange, 0, "Occurs when the contents of the control change.", {}, false};
constexpr host::EventInfo kGotFocusEvent{
    "GotFocus", kGotFocus, 0, "Occurs when the control receives the focus.", {}, false};
constexpr host::EventInfo kLostFocusEvent{
    "LostFocus", kLostFocus, 0, "Occurs when the control loses the focus.", {}, false};
constexpr host::EventInfo kKeyPressEvent{
    "KeyPress", kKeyPress, 0, "Occurs when the user presses and releases a key.", kKeyAscii, false};

// Control::raise looks an event up in these tables and drops it if it is absent. Label and Image
// use this one, so their widgets' focus changes raise nothing, although Control's constructor
// connects them.
constexpr host::EventInfo kClickOnly[] = {kClickEvent, kDblClickEvent};
// Change is written out again instead of using kChangeEvent, because here it is the entry whose
// last field is true. The two must otherwise stay alike.
constexpr host::EventInfo kTextEvents[] = {
    {"Change", kChange, 0, "Occurs when the contents of the control change.", {}, true},
    kKeyPressEvent,
    kGotFocusEvent,
    kLostFocusEvent};
// Serves CheckBox, OptionButton and CommandButton alike, so an event added here is declared for
// all three, and each constructor then needs a matching handler.
constexpr host::EventInfo kButtonEvents[] = {kClickEvent, kGotFocusEvent, kLostFocusEvent};
constexpr host::EventInfo kListEvents[] = {kClickEvent, kDblClickEvent, kGotFocusEvent,
                                           kLostFocusEvent};
// Matches what the ComboBox constructor connects: it has Change and KeyPress for the edit, and no
// DblClick, which ListBox has.
constexpr host::EventInfo kComboEvents[] = {kClickEvent, kChangeEvent, kKeyPressEvent,
                                            kGotFocusEvent, kLostFocusEvent};
// Without the focus events, a frame stays silent when its widget reports gaining or losing the
// focus.
constexpr host::EventInfo kFrameOnlyEvents[] = {kClickEvent};

// ---- Saved settings -------------------------------------------------------------------------

#define TRAMVEL_COMMON_SETTINGS                                                  \
  {"Visible", TypeId::Boolean, false}, {"Enabled", TypeId::Boolean, false},      \
      {"TabIndex", TypeId::Integer, false}, {"TabStop", TypeId::Boolean, false}, \
      {"ToolTipText", TypeId::String, false}, {"Font", TypeId::Font, false},     \
      {"ForeColor", TypeId::Colour, false}, {                                    \
    "BackColor", TypeId::Colour, false                                           \
  }

// ReadProperties and WriteProperties walk these tables from first to last, so the order is the
// load order. Each name must match a member of the class, since the value is read and written
// through the member found by that name; WriteProperties also tests for "TabIndex" by name. Left,
// Top, Width and Height are not listed, so the control's own load and save leave position and size
// alone.
constexpr ParamInfo kLabelSettings[] = {{"Caption", TypeId::String, false},
                                        {"AutoSize", TypeId::Boolean, false},
                                        {"WordWrap", TypeId::Boolean, false},
                                        TRAMVEL_COMMON_SETTINGS};
// MultiLine stands first, so the edit that will stay in view is chosen before the text and the
// other values are put into it. SelStart and SelLength are not saved.
constexpr ParamInfo kTextSettings[] = {
    {"MultiLine", TypeId::Boolean, false},   {"Text", TypeId::String, false},
    {"PasswordChar", TypeId::String, false}, {"MaxLength", TypeId::Long, false},
    {"Locked", TypeId::Boolean, false},      TRAMVEL_COMMON_SETTINGS};
// The same two names as for OptionButton, but Value is an Integer here because a check box has
// three states, 0 to 2.
constexpr ParamInfo kCheckSettings[] = {
    {"Caption", TypeId::String, false}, {"Value", TypeId::Integer, false}, TRAMVEL_COMMON_SETTINGS};
constexpr ParamInfo kOptionSettings[] = {
    {"Caption", TypeId::String, false}, {"Value", TypeId::Boolean, false}, TRAMVEL_COMMON_SETTINGS};
// List has to come before ListIndex: with no items yet, SetListIndex accepts just -1, so a saved
// index of 2 would be refused.
constexpr ParamInfo kListSettings[] = {
    {"List", TypeId::String, false}, {"ListIndex", TypeId::Long, false}, TRAMVEL_COMMON_SETTINGS};
// Style leads, because it decides what Text may be. In a drop-down list SetText accepts just the
// text of an existing item, so List must be filled before Text is put.
constexpr ParamInfo kComboSettings[] = {{"Style", TypeId::Integer, false},
                                        {"List", TypeId::String, false},
                                        {"ListIndex", TypeId::Long, false},
                                        {"Text", TypeId::String, false},
                                        TRAMVEL_COMMON_SETTINGS};
constexpr ParamInfo kButtonSettings[] = {{"Caption", TypeId::String, false},
                                         {"Default", TypeId::Boolean, false},
                                         {"Cancel", TypeId::Boolean, false},
                                         TRAMVEL_COMMON_SETTINGS};
constexpr ParamInfo kFrameSettings[] = {{"Caption", TypeId::String, false},
                                        TRAMVEL_COMMON_SETTINGS};
// Picture is saved as an object. WriteProperties leaves it out if it is null or its handle is 0,
// so an image box without a graphic adds no entry for it.
constexpr ParamInfo kImageSettings[] = {{"Picture", TypeId::Picture, false},
                                        {"Stretch", TypeId::Boolean, false},
                                        TRAMVEL_COMMON_SETTINGS};
constexpr ParamInfo kBarSettings[] = {{"Min", TypeId::Long, false},
                                      {"Max", TypeId::Long, false},
                                      {"Value", TypeId::Long, false},
                                      TRAMVEL_COMMON_SETTINGS};
#undef TRAMVEL_COMMON_SETTINGS

// ---- Tables ---------------------------------------------------------------------------------

constexpr auto kLabelMembers =
    join(common<Label>(),
         std::array<Member, 3>{
             host::property<Label, TypeId::String, &Label::Caption, &Label::SetCaption>(
                 "Caption", -518, 0, "Returns/sets the text displayed in the label."),
             host::property<Label, TypeId::Boolean, &Label::AutoSize, &Label::SetAutoSize>(
                 "AutoSize", 30, 0, "Returns/sets whether the label sizes itself to its text."),
             host::property<Label, TypeId::Boolean, &Label::WordWrap, &Label::SetWordWrap>(
                 "WordWrap", 31, 0, "Returns/sets whether the text wraps at the label's width."),
         });

using T = TextBox;
// The numbers 30 to 35 mean other members in other classes; a DISPID is unique within one class's
// table, not across them. Caption and Text take the negative numbers that Automation sets aside
// for such stock properties.
constexpr auto kTextMembers =
    join(common<T>(),
         std::array<Member, 7>{
             host::property<T, TypeId::String, &T::Text, &T::SetText>(
                 "Text", -517, 0, "Returns/sets the text contained in the control."),
             host::property<T, TypeId::Boolean, &T::MultiLine, &T::SetMultiLine>(
                 "MultiLine", 30, 0, "Returns/sets whether the text box holds several lines."),
             host::property<T, TypeId::String, &T::PasswordChar, &T::SetPasswordChar>(
                 "PasswordChar", 31, 0,
                 "Returns/sets the character shown in place of each one typed (a password)."),
             host::property<T, TypeId::Long, &T::MaxLength, &T::SetMaxLength>(
                 "MaxLength", 32, 0, "Returns/sets the most characters the user may type; 0: any."),
             host::property<T, TypeId::Boolean, &T::Locked, &T::SetLocked>(
                 "Locked", 33, 0, "Returns/sets whether the text can be edited."),
             host::property<T, TypeId::Long, &T::SelStart, &T::SetSelStart>(
                 "SelStart", 34, 0, "Returns/sets the start of the selected text."),
             host::property<T, TypeId::Long, &T::SelLength, &T::SetSelLength>(
                 "SelLength", 35, 0, "Returns/sets the number of characters selected."),
         });

// DISPID 0 marks the default member in Automation, so code that names just the control reaches
// Value. OptionButton and ProgressBar do the same.
constexpr auto kCheckMembers =
    join(common<CheckBox>(),
         std::array<Member, 2>{
             host::property<CheckBox, TypeId::String, &CheckBox::Caption, &CheckBox::SetCaption>(
                 "Caption", -518, 0, "Returns/sets the text displayed beside the check box."),
             host::property<CheckBox, TypeId::Integer, &CheckBox::Value, &CheckBox::SetValue>(
                 "Value", 0, 0, "Returns/sets the state: 0 unchecked, 1 checked, 2 greyed."),
         });

using O = OptionButton;
constexpr auto kOptionMembers =
    join(common<O>(), std::array<Member, 2>{
                          host::property<O, TypeId::String, &O::Caption, &O::SetCaption>(
                              "Caption", -518, 0, "Returns/sets the text beside the button."),
                          host::property<O, TypeId::Boolean, &O::Value, &O::SetValue>(
                              "Value", 0, 0, "Returns/sets whether the option is selected."),
                      });

// Both halves are made for ListBox itself, giving 14 and 6 members, 20 in all, with nothing added
// for this class alone.
constexpr auto kListMembers = join(common<ListBox>(), listMembers<ListBox>());

using Cb = ComboBox;
// The inner join gives the 20 members a list box also has, and the outer one adds Text and Style
// for 22. Style can use 30 because the list members stop at 25.
constexpr auto kComboMembers =
    join(join(common<Cb>(), listMembers<Cb>()),
         std::array<Member, 2>{
             host::property<Cb, TypeId::String, &Cb::Text, &Cb::SetText>(
                 "Text", -517, 0, "Returns/sets the text in the edit or the selected item."),
             host::property<Cb, TypeId::Integer, &Cb::Style, &Cb::SetStyle>(
                 "Style", 30, 0, "Returns/sets the kind: 0 drop-down combo, 2 drop-down list."),
         });

using B = CommandButton;
constexpr auto kButtonMembers = join(
    common<B>(), std::array<Member, 3>{
                     host::property<B, TypeId::String, &B::Caption, &B::SetCaption>(
                         "Caption", -518, 0, "Returns/sets the text displayed on the button."),
                     host::property<B, TypeId::Boolean, &B::Default, &B::SetDefault>(
                         "Default", 30, 0, "Returns/sets whether the Enter key clicks the button."),
                     host::property<B, TypeId::Boolean, &B::Cancel, &B::SetCancel>(
                         "Cancel", 31, 0, "Returns/sets whether the Esc key clicks the button."),
                 });

// The frame's size, visibility and enabled state come from the common members; what it adds is its
// caption.
constexpr auto kFrameMembers = join(
    common<Frame>(), std::array<Member, 1>{
                         host::property<Frame, TypeId::String, &Frame::Caption, &Frame::SetCaption>(
                             "Caption", -518, 0, "Returns/sets the frame's caption."),
                     });

// Picture is typed as an object and Stretch as a plain Boolean, so Control::Defaults keeps the
// first for each control and can share the second across the class.
constexpr auto kImageMembers =
    join(common<Image>(),
         std::array<Member, 2>{
             host::property<Image, TypeId::Picture, &Image::Picture, &Image::SetPicture>(
                 "Picture", 30, 0, "Returns/sets the graphic displayed in the control."),
             host::property<Image, TypeId::Boolean, &Image::Stretch, &Image::SetStretch>(
                 "Stretch", 31, 0, "Returns/sets whether the graphic resizes to fit the control."),
         });

using P = ProgressBar;
constexpr auto kBarMembers =
    join(common<P>(), std::array<Member, 3>{
                          host::property<P, TypeId::Long, &P::Min, &P::SetMin>(
                              "Min", 30, 0, "Returns/sets the value of an empty bar."),
                          host::property<P, TypeId::Long, &P::Max, &P::SetMax>(
                              "Max", 31, 0, "Returns/sets the value of a full bar."),
                          host::property<P, TypeId::Long, &P::Value, &P::SetValue>(
                              "Value", 0, 0, "Returns/sets how far the bar is filled."),
                      });

// Interfaces, event interfaces and classes. The standard controls belong to the host, not to
// the library: no GUIDs, and they stay out of its type library.
#define TRAMVEL_CLASS(Cls, members, events, w, h, container, settings)                      \
  constexpr host::InterfaceInfo k##Cls##Interface{"I" #Cls, "", "", members};               \
  constexpr host::EventInterfaceInfo k##Cls##EventInterface{"D" #Cls "Events", "", events}; \
  constexpr host::ClassInfo k##Cls##Class{#Cls,                                             \
                                          #Cls,                                             \
                                          "",                                               \
                                          host::ClassKind::Control,                         \
                                          #Cls,                                             \
                                          0,                                                \
                                          &k##Cls##Interface,                               \
                                          &k##Cls##EventInterface,                          \
                                          w,                                                \
                                          h,                                                \
                                          container,                                        \
                                          settings};                                        \
  std::shared_ptr<host::UserControl> create##Cls(std::shared_ptr<host::Site> site) {        \
    return std::make_shared<Cls>(std::move(site));                                          \
  }

// Each use defines an interface, an event interface, a ClassInfo that points to both, and a
// function that creates the control. The two numbers are the class's width and height. The flag
// after them is true for Frame alone and makes Control::SetEnabled refresh the controls inside it.
// The infos are constexpr objects with lasting addresses, which the per-class tables in
// controls.cpp use as keys.
TRAMVEL_CLASS(Label, kLabelMembers, kClickOnly, 1215, 255, false, kLabelSettings)
TRAMVEL_CLASS(TextBox, kTextMembers, kTextEvents, 2415, 315, false, kTextSettings)
TRAMVEL_CLASS(CheckBox, kCheckMembers, kButtonEvents, 1815, 255, false, kCheckSettings)
TRAMVEL_CLASS(OptionButton, kOptionMembers, kButtonEvents, 1815, 255, false, kOptionSettings)
TRAMVEL_CLASS(ListBox, kListMembers, kListEvents, 1815, 1035, false, kListSettings)
TRAMVEL_CLASS(ComboBox, kComboMembers, kComboEvents, 1815, 315, false, kComboSettings)
TRAMVEL_CLASS(CommandButton, kButtonMembers, kButtonEvents, 1215, 375, false, kButtonSettings)
TRAMVEL_CLASS(Frame, kFrameMembers, kFrameOnlyEvents, 2415, 1455, true, kFrameSettings)
TRAMVEL_CLASS(Image, kImageMembers, kClickOnly, 1215, 1215, false, kImageSettings)
TRAMVEL_CLASS(ProgressBar, kBarMembers, std::span<const host::EventInfo>{}, 2415, 255, false,
              kBarSettings)
#undef TRAMVEL_CLASS

const host::ControlClass kClasses[] = {
    {&kLabelClass, &createLabel},
    {&kTextBoxClass, &createTextBox},
    {&kCheckBoxClass, &createCheckBox},
    {&kOptionButtonClass, &createOptionButton},
    {&kComboBoxClass, &createComboBox},
    {&kListBoxClass, &createListBox},
    {&kCommandButtonClass, &createCommandButton},
    {&kFrameClass, &createFrame},
    {&kImageClass, &createImage},
    {&kProgressBarClass, &createProgressBar},
};
// This checks the number of rows, not their order. The order has to agree with the indexes given
// to TRAMVEL_CLASS_ACCESS below, and classes() hands the rows out in the same order.
static_assert(std::size(kClasses) == 10, "ten standard controls");

}  // namespace

// Class() names its ClassInfo directly, while controlClass() goes through a position in kClasses.
// These are members of the control classes, so they are defined outside the unnamed namespace that
// holds the tables.
#define TRAMVEL_CLASS_ACCESS(Cls, i)                                  \
  const host::ClassInfo& Cls::Class() const { return k##Cls##Class; } \
  const host::ControlClass& Cls::controlClass() { return kClasses[i]; }

// The index must be the class's row in kClasses: ComboBox is 4 and ListBox 5, though the class
// definitions above put ListBox first. With the two swapped, ComboBox::controlClass() would return
// the row that creates a ListBox, while Class() would still be right.
TRAMVEL_CLASS_ACCESS(Label, 0)
TRAMVEL_CLASS_ACCESS(TextBox, 1)
TRAMVEL_CLASS_ACCESS(CheckBox, 2)
TRAMVEL_CLASS_ACCESS(OptionButton, 3)
TRAMVEL_CLASS_ACCESS(ComboBox, 4)
TRAMVEL_CLASS_ACCESS(ListBox, 5)
TRAMVEL_CLASS_ACCESS(CommandButton, 6)
TRAMVEL_CLASS_ACCESS(Frame, 7)
TRAMVEL_CLASS_ACCESS(Image, 8)
TRAMVEL_CLASS_ACCESS(ProgressBar, 9)
#undef TRAMVEL_CLASS_ACCESS

std::span<const host::ControlClass> classes() { return kClasses; }

}  // namespace tramvel::standard
