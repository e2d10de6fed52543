// Creation of the frame, its child widgets, and its events for C++ handlers.

#include "tramvel/frame/wizard_control.h"

#include "tramvel/frame/geometry.h"

#include "tramvel/host/guard.h"

namespace tramvel {

using host::Boolean;
using host::Variant;

namespace {
// Host colours of the frame's widgets.
constexpr uint32_t kButtonShadow = 0x80000010;
constexpr uint32_t kHighlightText = 0x8000000E;
constexpr uint32_t k3DHighlight = 0x80000014;

void place(host::BoxWidget& w, const geometry::Rect& r) {
  w.Move(r.left, r.top, r.width, r.height);
}
}  // namespace

// Clicks are connected here and not in the constructor, because a weak pointer to the frame exists
// only once a shared_ptr owns it. The frame owns its buttons, so a strong pointer in their
// handlers would form a cycle and keep both alive.
std::shared_ptr<host::UserControl> WizardControl::create(std::shared_ptr<host::Site> site) {
  auto frame = std::make_shared<WizardControl>(std::move(site));
  // A widget may outlive its frame in someone's hands; its clicks then go nowhere.
  std::weak_ptr<WizardControl> weak = frame;
  // The locked pointer also keeps the frame alive until the click has been handled, even if the
  // handler drops the last other reference.
  frame->cmdBack_->OnClick([weak] {
    if (auto self = weak.lock()) self->cmdBackClick();
  });
  frame->cmdNext_->OnClick([weak] {
    if (auto self = weak.lock()) self->cmdNextClick();
  });
  frame->cmdCancel_->OnClick([weak] {
    if (auto self = weak.lock()) self->cmdCancelClick();
  });
  return frame;
}

// Creates and places the widgets with their fixed looks. The frame's settings stay at their
// initial values until InitProperties or ReadProperties runs.
WizardControl::WizardControl(std::shared_ptr<host::Site> s) : host::UserControl(std::move(s)) {
  host::Site& h = site();
  Image1_ = h.CreateImageBox("Image1");
  place(*Image1_, geometry::kImage);
  // InitProperties later copies this mode into m_FrameStretch, so it is also the default for a new
  // frame.
  Image1_->SetStretch(host::True);
  Image1_->SetBorderStyle(1);

  Label1_ = h.CreateLabel("Label1");
  place(*Label1_, geometry::kPaneArea);
  Label1_->SetCaption(captions::kPaneArea);
  Label1_->SetBackColor(kButtonShadow);
  Label1_->SetForeColor(kHighlightText);

  // Two horizontal lines, shadow first and highlight second, together look like an engraved
  // groove.
  for (int i = 0; i < 2; ++i) {
    auto& line = Line1_[static_cast<size_t>(i)];
    line = h.CreateLine("Line1[" + std::to_string(i) + "]");
    line->SetX1(geometry::kGrooveLeft);
    line->SetX2(geometry::kGrooveRight);
    line->SetY1(geometry::kGrooveTop[i]);
    line->SetY2(geometry::kGrooveTop[i]);
    line->SetBorderColor(i == 0 ? kButtonShadow : k3DHighlight);
  }
  for (int i = 0; i < 4; ++i) {
    auto& line = lineBorder_[static_cast<size_t>(i)];
    line = h.CreateLine("lineBorder[" + std::to_string(i) + "]");
    line->SetBorderColor(i < 2 ? k3DHighlight : kButtonShadow);
    line->SetVisible(host::False);
  }

  cmdBack_ = h.CreateCommandButton("cmdBack");
  place(*cmdBack_, geometry::kBack);
  cmdBack_->SetCaption(captions::kBack);
  cmdBack_->SetTabIndex(0);
  cmdNext_ = h.CreateCommandButton("cmdNext");
  place(*cmdNext_, geometry::kNext);
  cmdNext_->SetCaption(captions::kNext);
  // Makes Next the button for the Enter key, as SetCancel below makes Cancel the one for Escape.
  cmdNext_->SetDefault(host::True);
  cmdNext_->SetTabIndex(1);
  cmdCancel_ = h.CreateCommandButton("cmdCancel");
  place(*cmdCancel_, geometry::kCancel);
  cmdCancel_->SetCaption(captions::kCancel);
  cmdCancel_->SetCancel(host::True);
  cmdCancel_->SetTabIndex(2);
}

// ---- Events ----------------------------------------------------------------------------------

host::Connection WizardControl::OnBeforePaneChange(BeforePaneChangeHandler h) {
  // The arguments are the old pane, the new pane and the cancel flag. The handler works on typed
  // copies, which are then put back into the span: if it changes newPane from 3 to 5, a[1] becomes
  // the Long 5 for whoever reads the arguments next.
  return site().Events().connect([h = std::move(h)](int32_t id, std::span<Variant> a) {
    if (id != kBeforePaneChange || a.size() != 3) return;
    int32_t newPane = a[1].toLong();
    Boolean cancel = a[2].toBoolean();
    // What the handler left stands, also when it fails.
    auto writeBack = [&] {
      a[1] = Variant::ofLong(newPane);
      a[2] = Variant::ofBoolean(cancel);
    };
    try {
      h(a[0].toLong(), newPane, cancel);
    } catch (...) {
      writeBack();
      throw;
    }
    writeBack();
  });
}

host::Connection WizardControl::OnAfterPaneChange(std::function<void(int32_t)> h) {
  // The sink receives the frame's other events too, so the id and the argument count are checked
  // before a[0] is touched.
  return site().Events().connect([h = std::move(h)](int32_t id, std::span<Variant> a) {
    if (id == kAfterPaneChange && a.size() == 1) h(a[0].toLong());
  });
}

host::Connection WizardControl::OnWizardPaneError(std::function<void(int32_t)> h) {
  return site().Events().connect([h = std::move(h)](int32_t id, std::span<Variant> a) {
    if (id == kWizardPaneError && a.size() == 1) h(a[0].toLong());
  });
}

host::Connection WizardControl::OnFinishClick(std::function<void()> h) {
  // The arguments are not used, so their count does not matter here.
  return site().Events().connect([h = std::move(h)](int32_t id, std::span<Variant>) {
    if (id == kFinishClick) h();
  });
}

host::Connection WizardControl::OnCancelClick(std::function<void()> h) {
  return site().Events().connect([h = std::move(h)](int32_t id, std::span<Variant>) {
    if (id == kCancelClick) h();
  });
}

void WizardControl::Disconnect(host::Connection c) { site().Events().disconnect(c); }

}  // namespace tramvel
