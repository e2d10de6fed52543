// How a pane is shown, hidden and sized. ShowPane, HidePane and the resize procedure guard
// every step; RaiseValidate does not.

#include "tramvel/frame/geometry.h"
#include "tramvel/host/guard.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel {

using host::Guard;
using host::Variant;

namespace {
constexpr float kHeight = geometry::kPaneArea.height;
// Only the width depends on the style; one constant height serves every pane.
constexpr float widthFor(int16_t style) { return geometry::paneArea(style).width; }

// ShowPane's pointer stays null when fetching the extender failed. Raising an error here, instead
// of dereferencing null, lets the guard absorb it step by step, so the refresh and the event still
// follow.
host::Extender& need(const std::shared_ptr<host::Extender>& e) {
  if (!e) host::raise(host::errc::ObjectVariableNotSet);
  return *e;
}
}  // namespace

void WizardPane::ShowPane(double left, double top) {
  Guard g("ShowPane");
  std::shared_ptr<host::Extender> ext;
  g.step([&] { ext = site().Extender(); });
  g.step([&] {
    need(ext).SetLeft(site().ScaleX(static_cast<float>(left), host::ScaleMode::Twips,
                                    host::ScaleMode::ContainerPosition));
  });
  g.step([&] {
    need(ext).SetTop(site().ScaleY(static_cast<float>(top), host::ScaleMode::Twips,
                                   host::ScaleMode::ContainerPosition));
  });
  // Made visible after the move, so the pane does not first appear at its old place.
  g.step([&] { need(ext).SetVisible(host::True); });
  g.step([&] { need(ext).ZOrder(0); });
  ext.reset();
  g.step([&] { site().Surface().Refresh(); });
  g.step([&] { RaiseEvent(kReposition, {}); });
}

void WizardPane::HidePane() {
  Guard g("HidePane");
  g.step([&] { site().Extender()->SetVisible(host::False); });
}

void WizardPane::RaiseValidate(host::Boolean& cancel) {
  Variant args[1] = {Variant::ofBoolean(cancel)};
  // Copies the handler's answer from args back into cancel. A value that does not convert to
  // Boolean leaves cancel as it was.
  RaiseEvent(kValidate, args, [&]() noexcept {
    try {
      cancel = args[0].toBoolean();
    } catch (const host::Error&) {
    }
  });
}

void WizardPane::Resize() {
  // Setting the width or height below can bring on another resize; the flag makes that nested call
  // return at once.
  if (host::isTrue(m_InResize)) return;
  Guard g("Resize");
  // At run time a pane hides itself once, at its first resize; the frame shows it later.
  if (g.passes([&] { return host::isTrue(site().AmbientUserMode()); }) &&
      !host::isTrue(m_HiddenOnce)) {
    g.step([&] { site().Extender()->SetVisible(host::False); });
    m_HiddenOnce = host::True;
  }
  m_InResize = host::True;
  host::Surface& surface = site().Surface();
  // passes counts a failed test as true, so a mode that cannot be read is taken as run time by the
  // hiding test above and as design time here.
  bool designTime = g.passes([&] { return !host::isTrue(site().AmbientUserMode()); });
  // At design time with automatic sizing off, the pane keeps its present size and only Label1 is
  // refitted.
  if (!designTime || host::isTrue(m_AutoSizeAtDesignTime)) {
    g.step([&] { surface.SetWidth(widthFor(m_Style)); });
    g.step([&] { surface.SetHeight(kHeight); });
  }
  g.step([&] {
    Label1_->Move(0, 0, surface.ScaleWidth() - 2, surface.ScaleHeight() - 2);
    Label1_->Refresh();
  });
  m_InResize = host::False;
}

}  // namespace tramvel
