/*
 * Drives a headless form for tests and turns what happens on it into text that a test can compare.
 * The form's event callback formats each event with its arguments and appends one line to the
 * fixture's log. Frames and panes are added to the form first, then initialised or loaded, and the
 * fixture keeps shared pointers to them. Lookups by name go back to the form itself, so they also
 * reach controls that those pointers don't hold.
 */
#include "tests/support/wizard_fixture.h"

#include <cstdio>

namespace tramvel::testing {

std::vector<std::string> describeEntries(const headless::PropertyBag& bag) {
  std::vector<std::string> lines;
  for (const auto& [key, value] : bag.entries) lines.push_back(key + " = " + describe(value));
  return lines;
}

std::string describe(const host::Variant& v) {
  using K = host::VariantKind;
  switch (v.kind()) {
    case K::Empty:
      return "Empty";
    case K::Nothing:
      return "Nothing";
    case K::Boolean: {
      host::Boolean b = v.rawBoolean();
      // A raw boolean that is neither True nor False prints as its number, so a test can tell it
      // from a proper True.
      return b == host::True ? "True" : b == host::False ? "False" : std::to_string(b);
    }
    case K::String:
      return "\"" + v.toString() + "\"";
    case K::Colour: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%08X", v.toColour());
      return buf;
    }
    case K::Object: {
      // Picture and Font are told apart by a dynamic cast; an object of another type prints only
      // as Object.
      if (auto p = std::dynamic_pointer_cast<host::Picture>(v.toObject()))
        return "Picture(" + std::to_string(p->Handle()) + ")";
      if (auto f = std::dynamic_pointer_cast<host::Font>(v.toObject()))
        return "Font(\"" + f->name + "\", " + host::formatNumber(f->size) + ")";
      return "Object";
    }
    default:
      return v.toString();
  }
}

WizardForm::WizardForm(bool userMode, float twipsPerUnit) : host(headless::Host::create()) {
  form = host->createForm("frmWizard", userMode, twipsPerUnit);
  // The callback holds this, which is why the fixture can't be copied and must outlive the form's
  // events.
  form->onEvent = [this](std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                         std::span<const host::Variant> args) {
    const host::EventInfo* e = host::findEvent(*cls.events, dispid);
    std::string line = std::string(control) + "." + std::string(e ? e->name : "?") + "(";
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) line += ", ";
      // An argument beyond the declared parameters, or of an unknown event, is still logged, but
      // without a name.
      if (e && i < e->params.size()) line += std::string(e->params[i].name) + "=";
      line += describe(args[i]);
    }
    events.push_back(line + ")");
  };
}

WizardForm::WizardForm(Panes panes, bool userMode) : WizardForm(userMode) {
  addFrame();
  for (int i = 1; i <= panes.count; ++i) addPane("WizardPane" + std::to_string(i));
}

std::shared_ptr<WizardControl> WizardForm::addFrame(const std::string& name, float left,
                                                    float top) {
  auto frame = std::static_pointer_cast<WizardControl>(
      form->AddControl(WizardControl::controlClass(), name));
  frame->InitProperties();
  // The sizes are in twips and are divided into the form's units, while left and top are taken in
  // those units already. At 15 twips a unit the frame is 436 by 299.
  float perUnit = form->TwipsPerUnit();
  form->PlaceControl(name, left, top, 6540 / perUnit, 4485 / perUnit);
  wizard = frame;
  return frame;
}

std::shared_ptr<WizardPane> WizardForm::addPane(const std::string& name,
                                                std::optional<int32_t> index, int32_t style) {
  auto pane =
      std::static_pointer_cast<WizardPane>(form->AddControl(WizardPane::controlClass(), name));
  pane->InitProperties();
  float perUnit = form->TwipsPerUnit();
  form->PlaceControl(name, 2355 / perUnit, 285 / perUnit, (style == 0 ? 4110 : 6180) / perUnit,
                     3420 / perUnit);
  // Index and style come after InitProperties, so they replace what it set; style 0 leaves that
  // style alone.
  if (index) pane->SetPaneIndex(*index);
  if (style != 0) pane->SetStyle(style);
  panes.push_back(pane);
  return pane;
}

std::shared_ptr<WizardPane> WizardForm::loadPane(const std::string& name,
                                                 headless::PropertyBag& bag) {
  auto pane =
      std::static_pointer_cast<WizardPane>(form->AddControl(WizardPane::controlClass(), name));
  // Neither InitProperties nor PlaceControl is called here, so state comes from the bag alone.
  pane->ReadProperties(bag);
  panes.push_back(pane);
  return pane;
}

WizardControl& WizardForm::frame(const std::string& name) const {
  // The cast is unchecked: the name must belong to a control of this type on the form.
  return static_cast<WizardControl&>(*form->control(name));
}

WizardPane& WizardForm::pane(const std::string& name) const {
  return static_cast<WizardPane&>(*form->control(name));
}

std::vector<std::string> WizardForm::visiblePanes() const {
  std::vector<std::string> names;
  for (const auto& e : form->entries())
    if (e->TypeName() == "WizardPane" && host::isTrue(e->Visible())) names.emplace_back(e->Name());
  return names;
}

}  // namespace tramvel::testing
