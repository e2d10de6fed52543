// Creation of a pane, and the forwarding of its caption label's events as its own.

#include "tramvel/pane/wizard_pane.h"

#include "tramvel/host/guard.h"

namespace tramvel {

using host::Boolean;
using host::Variant;

// Two steps are needed because the label's handlers hold a weak reference to the pane, which can
// be taken only once a shared_ptr owns it; the constructor therefore makes the label and leaves
// the hooking to this function. Label events then go out through RaiseEvent under the pane's own
// ids, and the On methods below pick them out of site().Events() by id.
std::shared_ptr<host::UserControl> WizardPane::create(std::shared_ptr<host::Site> site) {
  auto pane = std::make_shared<WizardPane>(std::move(site));
  // The pane owns the label, so a shared_ptr captured in the label's handlers would form a cycle
  // and keep the pane alive.
  std::weak_ptr<WizardPane> weak = pane;
  host::Label& label = *pane->Label1_;
  label.OnClick([weak] {
    if (auto self = weak.lock()) self->RaiseEvent(kClick, {});
  });
  label.OnDblClick([weak] {
    if (auto self = weak.lock()) self->RaiseEvent(kDblClick, {});
  });
  label.OnMouseDown([weak](int16_t& b, int16_t& s, float& x, float& y) {
    if (auto self = weak.lock()) self->forwardMouse(kMouseDown, b, s, x, y);
  });
  label.OnMouseMove([weak](int16_t& b, int16_t& s, float& x, float& y) {
    if (auto self = weak.lock()) self->forwardMouse(kMouseMove, b, s, x, y);
  });
  label.OnMouseUp([weak](int16_t& b, int16_t& s, float& x, float& y) {
    if (auto self = weak.lock()) self->forwardMouse(kMouseUp, b, s, x, y);
  });
  return pane;
}

WizardPane::WizardPane(std::shared_ptr<host::Site> s) : host::UserControl(std::move(s)) {
  Label1_ = site().CreateLabel("Label1");
  Label1_->Move(120, 150, 3330, 1155);
  Label1_->SetCaption("Label1");
  Label1_->SetWordWrap(host::True);
  Label1_->SetBackStyle(0);

  m_AutoSizeAtDesignTime = host::True;
  m_BorderAtDesignTime = host::True;
  m_Style = 0;
  m_Stretch = host::True;
  // Goes through storePaneIndex, not a plain assignment, so that the key published to the host
  // matches the field.
  storePaneIndex(kNoIndex);
  m_BackButtonEnabled = host::True;
  m_BackButtonPaneIndex = 0;
  m_BackButtonVisible = host::True;
  m_NextButtonEnabled = host::True;
  m_NextButtonPaneIndex = 0;
  m_NextButtonVisible = host::True;
  m_IsFinishPane = host::False;
  m_Image = site().LoadPicture();
}

// Packs the label's arguments into Variants for the event, and the lambda copies them back, so a
// handler's change reaches the label's own references.
void WizardPane::forwardMouse(int32_t dispid, int16_t& button, int16_t& shift, float& x, float& y) {
  Variant args[4] = {Variant::ofInteger(button), Variant::ofInteger(shift), Variant::ofSingle(x),
                     Variant::ofSingle(y)};
  RaiseEvent(dispid, args, [&]() noexcept {
    // Each value has its own try: an exception leaving this noexcept lambda would end the program,
    // and if args[0] fails to convert, button keeps its value while shift, x and y are still
    // updated.
    try {
      button = args[0].toInteger();
    } catch (const host::Error&) {
    }
    try {
      shift = args[1].toInteger();
    } catch (const host::Error&) {
    }
    try {
      x = args[2].toSingle();
    } catch (const host::Error&) {
    }
    try {
      y = args[3].toSingle();
    } catch (const host::Error&) {
    }
  });
}

host::Connection WizardPane::connectMouse(int32_t dispid, MouseHandler h) {
  return site().Events().connect([dispid, h = std::move(h)](int32_t id, std::span<Variant> a) {
    // The connection is to the site's events as a whole, so other ids are filtered out here.
    if (id != dispid || a.size() != 4) return;
    int16_t b = a[0].toInteger(), s = a[1].toInteger();
    float x = a[2].toSingle(), y = a[3].toSingle();
    auto writeBack = [&] {
      a[0] = Variant::ofInteger(b);
      a[1] = Variant::ofInteger(s);
      a[2] = Variant::ofSingle(x);
      a[3] = Variant::ofSingle(y);
    };
    try {
      h(b, s, x, y);
    } catch (...) {
      // Changes made before the throw are kept too: a handler that sets x from 10 to 20 and then
      // throws still leaves 20 in a[2].
      writeBack();
      throw;
    }
    writeBack();
  });
}

host::Connection WizardPane::OnMouseUp(MouseHandler h) {
  return connectMouse(kMouseUp, std::move(h));
}
host::Connection WizardPane::OnMouseMove(MouseHandler h) {
  return connectMouse(kMouseMove, std::move(h));
}
host::Connection WizardPane::OnMouseDown(MouseHandler h) {
  return connectMouse(kMouseDown, std::move(h));
}

namespace {
host::Connection connectPlain(host::Site& site, int32_t dispid, std::function<void()> h) {
  return site.Events().connect([dispid, h = std::move(h)](int32_t id, std::span<Variant>) {
    if (id == dispid) h();
  });
}
}  // namespace

host::Connection WizardPane::OnDblClick(std::function<void()> h) {
  return connectPlain(site(), kDblClick, std::move(h));
}
host::Connection WizardPane::OnClick(std::function<void()> h) {
  return connectPlain(site(), kClick, std::move(h));
}
host::Connection WizardPane::OnReposition(std::function<void()> h) {
  return connectPlain(site(), kReposition, std::move(h));
}
// The handler works on a local Boolean, which is stored back into a[0] on both the normal and the
// throwing path, so a Cancel set before an exception is not lost.
host::Connection WizardPane::OnValidate(std::function<void(Boolean&)> h) {
  return site().Events().connect([h = std::move(h)](int32_t id, std::span<Variant> a) {
    if (id != kValidate || a.size() != 1) return;
    Boolean cancel = a[0].toBoolean();
    try {
      h(cancel);
    } catch (...) {
      a[0] = Variant::ofBoolean(cancel);
      throw;
    }
    a[0] = Variant::ofBoolean(cancel);
  });
}

// Serves connections from any On method above, as they are all made on this same site().Events().
void WizardPane::Disconnect(host::Connection c) { site().Events().disconnect(c); }

}  // namespace tramvel
