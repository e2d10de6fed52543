#pragma once
/// The flow of a form's wizard as the frame walks it: the panes that Back and Next lead to,
/// what `tramvel check` warns about, and the picture that `tramvel graph` draws.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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

/// A frame that manages the panes, and the pane its first Show makes current: the one of its
/// CurrentPaneIndex, or the first pane of the form.
struct Frame {
  std::string name;
  int32_t currentPaneIndex = 0;
  std::optional<size_t> start;
};

/// The panes of a form in its order, and the frames that show them: every frame of a form
/// shows the same panes, each from its own start.
struct Flow {
  /// The frames that manage panes (UseWizardPanes True), in the form's order; none when no
  /// frame does.
  std::vector<Frame> frames;
  std::vector<Pane> panes;

  /// Adds a pane at the end, noting the earlier pane of the same index it is shadowed by.
  void add(Pane p);
  /// The first pane of that index, as the frame's lookup finds it.
  std::optional<size_t> find(int32_t index) const;
  /// The panes that a frame can reach by Back and Next from any of the starts.
  std::vector<bool> reachable(std::span<const size_t> starts) const;
  /// The panes from which a reachable finish step can be reached by Back and Next.
  std::vector<bool> leadToFinish() const;

 private:
  /// The first pane of each index: a flow of N panes is checked in O(N).
  std::unordered_map<int32_t, size_t> first_;
};

/// The flow of a form: its panes and the frames that manage them. Values that cannot be read
/// count as defaults.
Flow readFlow(host::FormHost& form);

struct Warning {
  std::string control;
  std::string property;
  std::string message;
};

/// Duplicate PaneIndex, a frame with no pane to show, targets that name no pane on a usable
/// button, panes that no frame reaches, frames that reach no finish step, finish steps whose
/// Next cannot be clicked: each fault once, in time linear in the panes and frames. savedIndex
/// tells whether a pane's PaneIndex came from the file (a pane without it numbered itself at
/// load).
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
/// arrow per usable Next and Back target, finish steps and the first frame's first shown pane
/// marked, targets that name no pane in red.
/// placed: every node with a place of its own (pos), in rows of ten in the order of the text,
/// and arrows without their Next and Back words, for drawing without a layout.
std::string toDot(const Flow& flow, std::string_view formName, bool placed = false);

}  // namespace tramvel::flow
