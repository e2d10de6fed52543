#pragma once
/// A document's controls as their containers hold them, found with one look-up a control: a
/// save walks them this way twice, and a large form's names are many.

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tramvel/formfile/form_file.h"

namespace tramvel::formfile {

struct ContentTree {
  /// The controls that stand on the form itself, in the document's order: those without a
  /// container, and those whose container is not in the document (nothing is lost) or is the
  /// control itself.
  std::vector<size_t> onForm;
  /// Each control's content in the document's order, by the control's index.
  std::vector<std::vector<size_t>> content;
};

inline ContentTree contentTree(const std::vector<ControlEntry>& controls) {
  std::unordered_map<std::string_view, size_t> at;
  at.reserve(controls.size());
  for (size_t i = 0; i < controls.size(); ++i) at.emplace(controls[i].name, i);
  ContentTree tree;
  tree.content.resize(controls.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlEntry& c = controls[i];
    auto it = c.container.empty() || c.container == c.name ? at.end() : at.find(c.container);
    if (it == at.end())
      tree.onForm.push_back(i);
    else
      tree.content[it->second].push_back(i);
  }
  return tree;
}

}  // namespace tramvel::formfile
