#pragma once
/// The edit model: what a form designer does to a design-time form, each operation one step
/// that can be undone and redone. Free of any toolkit: `tramvel edit` runs it on the headless
/// host and the Qt design view on the Qt host.
///
/// Every operation either completes or fails with a host::Error and leaves the form as it was.
/// Undo puts the form back exactly: a save after undo writes what a save before the operation
/// wrote. Places and sizes are the form's container units (twips on both hosts' design forms).
///
/// A step is a command that keeps the states of the controls it touched, before and after, as
/// read back from them: undo and redo cost what the step changed, not the form's size.
/// Consecutive changes of one property of one control merge into one step, as do the moves
/// of one nudge; the stack keeps at most kMaxSteps steps and kMaxBytes, the oldest dropped.

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tramvel/edit/control_state.h"
#include "tramvel/host/variant.h"
#include "tramvel/model/form.h"

namespace tramvel::edit {

/// A class the designer can draw: how to make it, and the saved entries that a pasted copy
/// computes for itself as a new control of the class does (a pane's number and what follows
/// from it), instead of taking them from the copy.
struct DesignClass {
  host::ControlClass cls;
  std::span<const std::string_view> ownEntries = {};
  /// What a change of one control of the class may change besides itself.
  enum class Reach : uint8_t {
    Self,
    /// The controls of its class in its container (option buttons: one is on).
    Siblings,
    /// Every control of a Form-reach class on the form (a frame and its panes find each
    /// other across the form).
    Form,
  } reach = Reach::Self;
};

/// A control's new place and size.
struct Placement {
  std::string name;
  float left, top, width, height;
};

class FormEditor {
 public:
  /// classes: what can be added, pasted and made again by undo.
  FormEditor(model::Form& form, std::vector<DesignClass> classes);

  model::Form& form() const noexcept { return form_; }
  std::span<const DesignClass> classes() const noexcept { return classes_; }
  /// The class of that ProgID ("Tramvel.WizardPane") or bare name ("CheckBox"), or null.
  const DesignClass* findClass(std::string_view name) const noexcept;
  /// The designer's next free name for a class: its name and the lowest free number from 1.
  std::string nextFreeName(std::string_view className) const;

  // ---- Selection (not an undo step) ----
  /// Selects the named controls, first selected first; unknown names are left out.
  void select(std::vector<std::string> names);
  const std::vector<std::string>& selection() const noexcept { return selection_; }

  // ---- Operations, each one undo step ----
  /// A new control drawn as a designer draws one: created, InitProperties, placed at its
  /// class's design size, resized. Empty name: nextFreeName. Selects it; returns its name.
  /// container: a control to draw into, or empty for the form. A width and height above 0
  /// draw it at that size (dragged out), before its first layout.
  std::string add(std::string_view className, std::string name, float left, float top,
                  std::string_view container = {}, float width = 0, float height = 0);
  /// New places and sizes for controls, as one step (a drag of the selection). nudge: one
  /// repeat of a held arrow key, which merges with the step of the nudges before it.
  void place(std::span<const Placement> placements, bool nudge = false);
  void move(std::string_view name, float left, float top);
  void resize(std::string_view name, float width, float height);
  /// Removes the controls, with everything that stands in them.
  void remove(std::span<const std::string> names);
  /// Moves the control into the container (empty: onto the form), at that place in the
  /// container's coordinates. Error 5 for a container that is the control or its content.
  void moveInto(std::string_view name, std::string_view container, float left, float top);
  /// Moves the controls into the container as one step (a drop of the selection), each at its
  /// place in the container's coordinates; one standing in another of them goes along with it.
  void moveInto(std::span<const Placement> placements, std::string_view container);
  /// To the front (end of the form's order) or the back (its start), keeping their order.
  void bringToFront(std::span<const std::string> names);
  void sendToBack(std::span<const std::string> names);
  /// The control's TabIndex, the other controls of its own container renumbered from 0 so
  /// that their order is kept; nothing changes when the control has that index already.
  /// Error 438 for a control without TabIndex, 380 for a negative index.
  void setTabIndex(std::string_view name, int32_t index);
  /// Gives the control another name, its content staying in it and the selection on it.
  /// Error 380 for a name that is none, 5 for one that another control has.
  void rename(std::string_view name, std::string_view to);
  /// Assigns a property through the control's own setter (extender properties first).
  void setProperty(std::string_view name, std::string_view property, const host::Variant& value);
  /// Copies the controls to the editor's clipboard (not a step); cut also removes them.
  void copy(std::span<const std::string> names);
  void cut(std::span<const std::string> names);
  /// New controls from the clipboard, with new names, into the container (empty: the form):
  /// where their originals stood, one grid step further while a control of the class stands
  /// there. Selects and returns them.
  std::vector<std::string> paste(std::string_view container = {});
  bool hasClipboard() const noexcept { return !clipboard_.empty(); }
  /// Runs a change made elsewhere (a property page) to the named controls (none: the
  /// selection) as one undo step named text; a change that left them as they were is no step.
  void record(std::string text, const std::function<void()>& change,
              std::vector<std::string> controls = {});

  // ---- Undo ----
  bool canUndo() const noexcept { return !undo_.empty(); }
  bool canRedo() const noexcept { return !redo_.empty(); }
  /// How many steps undo can take back.
  size_t undoCount() const noexcept { return undo_.size(); }
  /// The step that undo (redo) would take back (do again); empty when none.
  std::string undoText() const;
  std::string redoText() const;
  /// Error 5 (source "edit") when there is nothing to undo (redo). Return the step's text.
  std::string undo();
  std::string redo();

  /// The grid a designer snaps to, in twips.
  static constexpr float kGrid = 120;
  /// The undo stack's bounds.
  static constexpr size_t kMaxSteps = 1000;
  static constexpr size_t kMaxBytes = size_t{64} << 20;
  /// What the undo and redo stacks hold, about, in bytes.
  size_t undoBytes() const noexcept;

  /// Counts the changes to the form: every operation, undo and redo.
  uint64_t generation() const noexcept { return generation_; }

  /// Called after every operation, undo and redo, and when the selection changes.
  std::function<void()> onChanged;
  /// The controls the last operation, undo or redo changed (empty after a selection), and
  /// whether it made, removed or moved controls between containers or in the order.
  const std::vector<std::string>& touched() const noexcept { return touched_; }
  bool structural() const noexcept { return structural_; }

 private:
  struct Step {
    std::string text;
    /// Steps of equal non-empty keys merge when one follows the other.
    std::string mergeKey;
    std::vector<Change> changes;
    FormState formBefore, formAfter;
    std::vector<std::string> selectedBefore, selectedAfter;
    /// Whether it moved controls in the form's order.
    bool reorders = false;
    size_t bytes = 0;
  };
  /// What a step is about to touch.
  struct Scope {
    std::vector<std::string> names;
    /// Classes of controls the step will make, and where (their reach counts too).
    std::vector<const DesignClass*> making = {};
    std::string container = {};
    bool reorders = false;
  };
  struct Options {
    std::string mergeKey;
    bool skipUnchanged = false;
  };
  // An overload, not a default argument: clang takes Options' member initializers only once
  // the class is complete.
  template <class F>
  void perform(std::string text, Scope scope, F&& change) {
    perform(std::move(text), std::move(scope), std::forward<F>(change), Options{});
  }
  template <class F>
  void perform(std::string text, Scope scope, F&& change, Options options);
  std::vector<std::string> reach(Scope& scope) const;
  std::vector<Change> captureAll(std::span<const std::string> names, bool reorders) const;
  void push(Step step);
  void apply(const Step& step, bool after);
  void place(std::string text, std::span<const Placement> placements, std::string mergeKey);
  void moveBlock(std::span<const std::string> block, size_t position);
  std::vector<std::string> blockOf(std::string_view name) const;
  std::shared_ptr<model::Extender> need(std::string_view name) const;
  void checkContainer(std::string_view container) const;
  std::vector<std::string> existing(std::vector<std::string> names) const;
  std::vector<std::string> withContent(std::span<const std::string> names) const;
  void changed();
  void changed(const Step& step);

  model::Form& form_;
  std::vector<DesignClass> classes_;
  std::vector<host::ControlClass> controlClasses_;
  std::vector<std::string> selection_;
  std::vector<ControlState> clipboard_;
  std::deque<Step> undo_;
  std::vector<Step> redo_;
  size_t undoBytes_ = 0;
  /// Controls the running step made (a paste's copies).
  std::vector<std::string> made_;
  /// Controls the running step moved in the form's order.
  std::vector<std::string> reordered_;
  std::vector<std::string> touched_;
  bool structural_ = true;
  uint64_t generation_ = 0;
};

}  // namespace tramvel::edit
