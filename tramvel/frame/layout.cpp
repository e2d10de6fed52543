// The layout procedure: the host's resize notification, and the setters of the design-time
// flags at design time. Every step is guarded; InResize turns the nested resize that setting
// the surface's size sends into a no-op.

#include "tramvel/frame/geometry.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/guard.h"

namespace tramvel {

using host::Guard;

namespace {
constexpr float kRunWidth = geometry::kFrameWidth;
constexpr float kRunHeight = geometry::kFrameHeight;
// The dark lines of the border stand 15 twips inside the right and bottom edges.
constexpr float kInset = 15;
}  // namespace

void WizardControl::Resize() {
  if (host::isTrue(m_InResize)) return;
  m_InResize = host::True;
  Guard g("layout");
  host::Surface& surface = site().Surface();

  g.step([&] { Label1_->SetVisible(host::toBool16(!host::isTrue(site().AmbientUserMode()))); });
  if (g.passes([&] { return !host::isTrue(site().AmbientUserMode()); })) {
    if (host::isTrue(m_AutoSizeAtDesignTime)) {
      g.step([&] { surface.SetWidth(kRunWidth); });
      g.step([&] { surface.SetHeight(kRunHeight); });
    }
    g.step([&] { Label1_->SetVisible(host::True); });
    g.step([&] { SetStyle(m_Style); });
    if (host::isTrue(m_BorderAtDesignTime)) {
      drawBorder();
    } else {
      for (auto& line : lineBorder_) g.step([&] { line->SetVisible(host::False); });
    }
  } else {
    g.step([&] { Label1_->SetVisible(host::False); });
    g.step([&] { SetStyle(m_Style); });
    g.step([&] { surface.SetWidth(kRunWidth); });
    g.step([&] { surface.SetHeight(kRunHeight); });
  }
  m_InResize = host::False;
}

// The border follows the surface's inner size, read afresh at each step: light on the left
// and top, dark on the right and bottom.
void WizardControl::drawBorder() {
  Guard g("layout");
  host::Surface& s = site().Surface();
  host::Line& left = *lineBorder_[0];
  g.step([&] { left.SetX1(0); });
  g.step([&] { left.SetX2(0); });
  g.step([&] { left.SetY1(0); });
  g.step([&] { left.SetY2(s.ScaleHeight() - kInset); });
  g.step([&] { left.SetVisible(host::True); });

  host::Line& top = *lineBorder_[1];
  g.step([&] { top.SetX1(0); });
  g.step([&] { top.SetX2(s.ScaleWidth() - kInset); });
  g.step([&] { top.SetY1(0); });
  g.step([&] { top.SetY2(0); });
  g.step([&] { top.ZOrder(1); });
  g.step([&] { top.SetVisible(host::True); });

  host::Line& right = *lineBorder_[2];
  g.step([&] { right.SetX1(s.ScaleWidth() - kInset); });
  g.step([&] { right.SetX2(right.X1()); });
  g.step([&] { right.SetY1(0); });
  g.step([&] { right.SetY2(s.ScaleHeight() - kInset); });
  g.step([&] { right.SetVisible(host::True); });

  host::Line& bottom = *lineBorder_[3];
  g.step([&] { bottom.SetX1(s.ScaleWidth() - kInset); });
  g.step([&] { bottom.SetX2(0); });
  g.step([&] { bottom.SetY1(s.ScaleHeight() - kInset); });
  g.step([&] { bottom.SetY2(bottom.Y1()); });
  g.step([&] { bottom.ZOrder(1); });
  g.step([&] { bottom.SetVisible(host::True); });
}

}  // namespace tramvel
