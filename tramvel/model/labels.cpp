/*
 * Pairs labels with the widget or control that follows them in tab order, and reduces captions to
 * spoken text and access keys. The pairing runs at two levels, over one control's widgets and over
 * a form's controls, and both carry a single pending label that the next entry uses up. Something
 * that already shows a caption is not paired. The text helpers work on UTF-8 bytes and return new
 * strings.
 */
#include "tramvel/model/labels.h"

#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"

namespace tramvel::model {

namespace {

// A stray continuation byte counts as one byte; a lead of 0xC3 gives 2 and 0xE2 gives 3.
size_t utf8Length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// A widget whose caption is its own name: the kinds that show one.
bool hasCaptionKind(const host::Widget& w) {
  return dynamic_cast<const host::CommandButton*>(&w) || dynamic_cast<const host::Label*>(&w) ||
         dynamic_cast<const host::CheckBox*>(&w) || dynamic_cast<const host::OptionButton*>(&w);
}

}  // namespace

// A host error while reading gives an empty caption, so labelledWidgets treats that widget as
// unnamed.
std::string captionOf(const host::Widget& w) {
  try {
    if (auto* b = dynamic_cast<const host::CommandButton*>(&w)) return b->Caption();
    if (auto* l = dynamic_cast<const host::Label*>(&w)) return l->Caption();
    if (auto* c = dynamic_cast<const host::CheckBox*>(&w)) return c->Caption();
    if (auto* o = dynamic_cast<const host::OptionButton*>(&w)) return o->Caption();
  } catch (const host::Error&) {
  }
  return {};
}

std::vector<LabelledWidget> labelledWidgets(const WidgetSet& set) {
  std::vector<LabelledWidget> pairs;
  host::Label* pending = nullptr;
  for (host::Widget* w : set.tabOrder()) {
    if (auto* label = dynamic_cast<host::Label*>(w)) {
      pending = label;
      continue;
    }
    if (pending && (!hasCaptionKind(*w) || captionOf(*w).empty())) pairs.push_back({pending, w});
    // Cleared even when no pair was made, so a label never reaches past its neighbour: label, text
    // box, text box pairs only the first box.
    pending = nullptr;
  }
  return pairs;
}

namespace {

// What a control shows of its own as its name; empty for a class without captions.
std::string controlCaption(Extender& e) {
  try {
    auto object = e.Object();
    // Asking the class first avoids a failing property read on controls without a Caption.
    if (!object || !host::findMember(*object->Class().dispatch, "Caption")) return {};
    return host::getProperty(*object, "Caption").toString();
  } catch (const host::Error&) {
    return {};
  }
}

bool namedByLabels(std::string_view type) {
  return type != "Label" && type != "Frame" && type != "WizardControl" && type != "WizardPane";
}

}  // namespace

std::vector<LabelledControl> labelledControls(const Form& form) {
  std::vector<LabelledControl> pairs;
  std::shared_ptr<Extender> pending;
  for (const std::string& name : form.tabOrder()) {
    auto e = form.find(name);
    if (!e) continue;
    std::string type(e->TypeName());
    if (type == "Label") {
      // An empty label also drops the one pending before it.
      pending = controlCaption(*e).empty() ? nullptr : e;
      continue;
    }
    // Tab order runs from a container into its content, so neighbours may stand in different
    // containers; such a label is not used.
    if (pending && namedByLabels(type) && pending->container() == e->container() &&
        controlCaption(*e).empty())
      pairs.push_back({pending, e});
    pending = nullptr;
  }
  return pairs;
}

std::string spokenButtonCaption(std::string_view caption) {
  std::string text = stripMnemonic(caption);
  auto isArrow = [](std::string_view s, size_t at, size_t& n) {
    for (std::string_view arrow : {"<", ">", "\xC2\xAB", "\xC2\xBB", "\xE2\x80\xB9", "\xE2\x80\xBA",
                                   "\xE2\x86\x90", "\xE2\x86\x92"}) {
      if (s.substr(at, arrow.size()) == arrow) {
        n = arrow.size();
        return true;
      }
    }
    return false;
  };
  size_t begin = 0, end = text.size(), n = 0;
  while (begin < end && (text[begin] == ' ' || isArrow(text, begin, n)))
    begin += text[begin] == ' ' ? 1 : n;
  while (end > begin) {
    if (text[end - 1] == ' ') {
      --end;
      continue;
    }
    bool found = false;
    // The match must end exactly at end. In "A>x" the two-byte try finds ">" with n 1, and without
    // the length test "x" would be cut off too.
    for (size_t len : {size_t{1}, size_t{2}, size_t{3}})
      if (end >= begin + len && isArrow(text, end - len, n) && n == len) {
        end -= len;
        found = true;
        break;
      }
    if (!found) break;
  }
  // A caption made of arrows alone keeps them: it has nothing else to say.
  if (begin == end) return text;
  return text.substr(begin, end - begin);
}

std::string stripMnemonic(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    // Skipping one ampersand and copying what follows turns "Save && E&xit" into "Save & Exit"; a
    // trailing ampersand is kept.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

std::string mnemonicOf(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      // Steps over both halves of a doubled ampersand, so "A&&B&C" yields "C" and not "B".
      ++i;
      continue;
    }
    size_t n = utf8Length(static_cast<unsigned char>(caption[i + 1]));
    return std::string(caption.substr(i + 1, n));
  }
  return {};
}

}  // namespace tramvel::model
