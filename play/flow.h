#pragma once
/// The flow of a form's wizard as the frame walks it: the panes that Back and Next lead to,
/// what `tramvel check` warns about, and the picture that `tramvel graph` draws.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tramvel/formfile/json_reader.h"
#include "tramvel/host/form_host.h"

namespace tramvel::flow {

/// A Back or Next button of a pane, as the frame takes it when the pane becomes current.
struct Button {
  bool enabled = true, visible = true;
  int32_t target = 0;
  bool usable() const { return enabled && visible; }
};

struct Pane {
  std::string name;
  int32_t index = 0;
  std::string caption;
  bool finish = false;
  Button back, next;
  /// The earlier pane of the same index, which the frame finds instead of this one.
  std::optional<size_t> shadowedBy;
};

/// The panes of a form in its order, and where a frame starts.
struct Flow {
  std::string frame;  ///< the frame that manages the panes; empty when none does
  int32_t currentPaneIndex = 0;
  std::vector<Pane> panes;
  /// The pane that the frame's first Show makes current: the one of its CurrentPaneIndex,
  /// or the first pane of the form.
  std::optional<size_t> start;

  /// The first pane of that index, as the frame's lookup finds it.
  std::optional<size_t> find(int32_t index) const;
  /// The panes that the frame can reach from start by Back and Next.
  std::vector<bool> reachable() const;
};

/// The flow of each frame that manages panes (UseWizardPanes True); one flow without a frame
/// when the form has panes and no such frame. Values that cannot be read count as defaults.
std::vector<Flow> readFlows(host::FormHost& form);

struct Warning {
  std::string control;
  std::string property;
  std::string message;
};

/// Duplicate PaneIndex, a frame with no pane to show, targets that name no pane on a usable
/// button, unreachable panes, no reachable finish step, finish steps whose Next cannot be
/// clicked. savedIndex tells whether a
/// pane's PaneIndex came from the file (a pane without it numbered itself at load).
std::vector<Warning> checkFlow(const Flow& flow,
                               const std::function<bool(std::string_view pane)>& savedIndex);

/// Where each control ("" property) and each saved entry stands in a form file's text.
class Positions {
 public:
  explicit Positions(std::string_view text);
  /// The entry's value, or the control when the entry is not in the file.
  formfile::Position at(std::string_view control, std::string_view property) const;
  bool has(std::string_view control, std::string_view property) const;

 private:
  std::map<std::pair<std::string, std::string>, formfile::Position, std::less<>> at_;
};

/// The flow as Graphviz DOT text: a node per pane (index and the start of its caption), an
/// arrow per usable Next and Back target, finish steps and the first shown pane marked,
/// targets that name no pane in red.
std::string toDot(const Flow& flow, std::string_view formName);

}  // namespace tramvel::flow
