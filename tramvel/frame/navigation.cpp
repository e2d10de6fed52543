// Moving between panes. Every move goes through the navigation procedure (assigning
// CurrentPaneIndex): Back, Next and the first Show all end up there.
//
// Events of a run-time move, in the order raised:
//   BeforePaneChange(OldPane, NewPane&, Cancel&)   may cancel or redirect
//   WizardPaneError(ErrorPane)                     no pane has the new index; the move ends
//   Reposition (of the new pane, inside ShowPane)
//   AfterPaneChange(NewPane)                       then CurrentPaneIndex is stored and notified
// Next raises the current pane's Validate(Cancel&) first, and FinishClick on a finish step.

#include <climits>

#include "tramvel/frame/geometry.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/guard.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel {

using host::Boolean;
using host::Guard;
using host::Variant;

namespace {
constexpr std::string_view kPaneType = "WizardPane";
constexpr int32_t kNoIndex = INT32_MIN + 1;

// Reads back a by-reference argument as the handlers left it; a value that does not convert
// leaves the variable as it was.
template <class T, class F>
void readBack(T& target, F&& convert) noexcept {
  try {
    target = convert();
  } catch (const host::Error&) {
  }
}
}  // namespace

std::shared_ptr<WizardPane> WizardControl::FindPane(int32_t paneIndex) {
  Guard g("FindPane");
  std::shared_ptr<WizardPane> found;
  g.step([&] {
    auto form = site().Extender()->Parent();
    auto controls = form->Controls();
    auto table = form->WalkSlots();
    for (size_t i = 0; i < controls.size(); ++i) {
      const auto& entry = controls[i];
      int32_t index = 0;
      switch (WizardPane::see(table, i, index)) {
        case WizardPane::Seen::NotPane:
          continue;
        case WizardPane::Seen::Pane:
          if (index != paneIndex) continue;
          found = std::dynamic_pointer_cast<WizardPane>(entry->Object());
          return;
        case WizardPane::Seen::Ask:
          break;
      }
      // A test that fails counts as passed: that control is taken.
      if (!g.passes([&] { return entry->TypeName() == kPaneType; })) continue;
      if (!g.passes([&] { return entry->GetProperty("PaneIndex").toLong() == paneIndex; }))
        continue;
      found = std::dynamic_pointer_cast<WizardPane>(entry->Object());
      return;  // the first match ends the walk, even one that is no pane object
    }
  });
  return found;
}

int32_t WizardControl::ResolvePaneIndex(int32_t paneIndex) {
  Guard g("ResolvePaneIndex");
  if (FindPane(paneIndex)) return paneIndex;
  int32_t result = paneIndex;
  g.step([&] {
    auto form = site().Extender()->Parent();
    auto controls = form->Controls();
    auto table = form->WalkSlots();
    for (size_t i = 0; i < controls.size(); ++i) {
      const auto& entry = controls[i];
      int32_t index = 0;
      switch (WizardPane::see(table, i, index)) {
        case WizardPane::Seen::NotPane:
          continue;
        case WizardPane::Seen::Pane:
          result = index;
          return;
        case WizardPane::Seen::Ask:
          break;
      }
      if (!g.passes([&] { return entry->TypeName() == kPaneType; })) continue;
      g.step([&] { result = entry->GetProperty("PaneIndex").toLong(); });
      return;
    }
  });
  return result;
}

void WizardControl::SetCurrentPaneIndex(int32_t newPane) {
  host::NestingGuard nesting;      // endless re-entry fails here, before the move does anything
  auto self = shared_from_this();  // a handler may remove the frame from its form
  Guard g("navigation");

  // 1. At design time only the number is recorded.
  if (g.passes([&] { return !host::isTrue(site().AmbientUserMode()); })) {
    m_CurrentPaneIndex = newPane;
    g.step([&] { site().PropertyChanged("CurrentPaneIndex"); });
    return;
  }

  // 2-3. BeforePaneChange may cancel or redirect the move.
  Boolean cancel = host::False;
  g.step([&] {
    Variant args[3] = {Variant::ofLong(m_CurrentPaneIndex), Variant::ofLong(newPane),
                       Variant::ofBoolean(cancel)};
    RaiseEvent(kBeforePaneChange, args, [&] {
      readBack(newPane, [&] { return args[1].toLong(); });
      readBack(cancel, [&] { return args[2].toBoolean(); });
    });
  });
  if (host::isTrue(cancel)) return;

  if (g.passes([&] { return !host::isTrue(UseWizardPanes()); })) {
    // 4. Counting mode: only the targets follow the index.
    if (newPane > kNoIndex) m_BackButtonPaneIndex = newPane - 1;
    if (newPane < INT32_MAX - 1) m_NextButtonPaneIndex = newPane + 1;
  } else {
    // 5. No pane with the new index: fallback targets and WizardPaneError, nothing else.
    std::shared_ptr<WizardPane> pane = FindPane(newPane);
    if (!pane) {
      if (newPane != INT32_MAX)
        g.step([&] { m_NextButtonPaneIndex = ResolvePaneIndex(newPane + 1); });
      if (newPane != INT32_MIN)
        g.step([&] { m_BackButtonPaneIndex = ResolvePaneIndex(newPane - 1); });
      g.step([&] {
        Variant args[1] = {Variant::ofLong(newPane)};
        RaiseEvent(kWizardPaneError, args);
      });
      return;
    }

    // 6. Hide the old pane (which is the new one when the index is the same).
    if (auto old = FindPane(m_CurrentPaneIndex)) g.step([&] { old->HidePane(); });

    // 7. Take the new pane's settings.
    g.step([&] { cmdBack_->SetEnabled(pane->BackButtonEnabled()); });
    g.step([&] { m_BackButtonPaneIndex = pane->BackButtonPaneIndex(); });
    g.step([&] { cmdBack_->SetVisible(pane->BackButtonVisible()); });
    g.step([&] { cmdNext_->SetEnabled(pane->NextButtonEnabled()); });
    g.step([&] { m_NextButtonPaneIndex = pane->NextButtonPaneIndex(); });
    g.step([&] { cmdNext_->SetVisible(pane->NextButtonVisible()); });
    g.step([&] { m_IsFinishPane = pane->IsFinishPane(); });
    if (host::isTrue(m_IsFinishPane)) {
      g.step([&] { cmdNext_->SetCaption(m_FinishCaption); });
      m_IsFinishPane = host::True;
    } else {
      g.step([&] { cmdNext_->SetCaption(m_NextButtonCaption); });
      m_IsFinishPane = host::False;
    }
    // The pane's style is stored without moving Label1: the client area keeps its place.
    g.step([&] { m_Style = pane->Style(); });
    g.step([&] { Image1_->SetVisible(host::toBool16(m_Style == 0)); });
    // The test can fail only once the picture is read: a passed test always has one.
    std::shared_ptr<host::Picture> image;
    bool hasImage = g.passes([&] {
      image = pane->Image();
      return image && image->Handle() != site().LoadPicture()->Handle();
    });
    if (hasImage) {
      m_ApplyingPaneImage = host::True;
      g.step([&] { Image1_->SetPicture(image); });
      g.step([&] { SetStretch(pane->Stretch()); });
      m_ApplyingPaneImage = host::False;
    }
    if (g.passes(
            [&] { return host::isTrue(cmdNext_->Enabled()) && host::isTrue(cmdNext_->Visible()); }))
      g.step([&] { cmdNext_->SetFocus(); });
    else
      g.step([&] { cmdBack_->SetFocus(); });

    // 8. Place the new pane over the pane area.
    double left = 0, top = 0;
    g.step([&] {
      left = site().ScaleX(site().Extender()->Left(), host::ScaleMode::ContainerPosition,
                           host::ScaleMode::Twips) +
             geometry::paneArea(m_Style).left;
    });
    g.step([&] {
      top = site().ScaleY(site().Extender()->Top(), host::ScaleMode::ContainerPosition,
                          host::ScaleMode::Twips) +
            Label1_->Top();
    });
    g.step([&] { pane->ShowPane(left, top); });
  }

  // 9-10. AfterPaneChange, then the new index is stored.
  g.step([&] {
    Variant args[1] = {Variant::ofLong(newPane)};
    RaiseEvent(kAfterPaneChange, args);
  });
  m_CurrentPaneIndex = newPane;
  g.step([&] { site().PropertyChanged("CurrentPaneIndex"); });
}

void WizardControl::cmdBackClick() { SetCurrentPaneIndex(m_BackButtonPaneIndex); }

void WizardControl::cmdNextClick() {
  auto self = shared_from_this();
  Guard g("cmdNext_Click");
  Boolean cancel = host::False;
  if (g.passes([&] { return host::isTrue(UseWizardPanes()); })) {
    std::shared_ptr<WizardPane> pane = FindPane(m_CurrentPaneIndex);
    if (!pane) {
      g.step([&] {
        Variant args[1] = {Variant::ofLong(m_CurrentPaneIndex)};
        RaiseEvent(kWizardPaneError, args);
      });
      return;
    }
    g.step([&] { pane->RaiseValidate(cancel); });
  }
  if (host::isTrue(cancel)) return;
  if (host::isTrue(m_IsFinishPane)) {
    g.step([&] { RaiseEvent(kFinishClick, {}); });
    return;
  }
  g.step([&] { SetCurrentPaneIndex(m_NextButtonPaneIndex); });
}

void WizardControl::cmdCancelClick() { RaiseEvent(kCancelClick, {}); }

void WizardControl::Show() {
  if (host::isTrue(m_HasBeenShown)) return;
  auto self = shared_from_this();
  if (host::isTrue(site().AmbientUserMode())) {
    int32_t target =
        host::isTrue(UseWizardPanes()) ? ResolvePaneIndex(m_CurrentPaneIndex) : m_CurrentPaneIndex;
    SetCurrentPaneIndex(target);
  }
  m_HasBeenShown = host::True;
}

}  // namespace tramvel
