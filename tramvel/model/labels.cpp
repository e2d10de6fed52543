#include "tramvel/model/labels.h"

#include "tramvel/host/error.h"

namespace tramvel::model {

namespace {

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
    pending = nullptr;
  }
  return pairs;
}

std::string stripMnemonic(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

std::string mnemonicOf(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    size_t n = utf8Length(static_cast<unsigned char>(caption[i + 1]));
    return std::string(caption.substr(i + 1, n));
  }
  return {};
}

}  // namespace tramvel::model
