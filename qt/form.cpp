// The Qt host's forms, sites, surfaces and extenders.

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"
#include "tramvel/qt/appearance.h"
#include "tramvel/qt/qt_host.h"
#include "tramvel/qt/views.h"
#include "tramvel/version.h"

namespace tramvel::qt {

using host::Boolean;
using host::Variant;

// ---- Application and Host -----------------------------------------------------------------

Application::Application()
    : title(build::kTitle),
      major(build::kMajor),
      minor(build::kMinor),
      revision(build::kRevision),
      legalCopyright(build::kLegalCopyright) {}

// twipsPerPixel_ starts at 15 and is replaced only when a primary screen reports a positive DPI,
// so the division never sees zero. At 120 DPI the result is 1440 / 120 = 12.
Host::Host() {
  if (QScreen* s = QGuiApplication::primaryScreen(); s && s->logicalDotsPerInch() > 0)
    twipsPerPixel_ = 1440.0 / s->logicalDotsPerInch();
}

std::shared_ptr<Host> Host::create() {
  // The cast yields null both when no application exists and when it is a plain QCoreApplication,
  // which cannot show widgets.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    host::raise(host::errc::ClientSiteNotAvailable, "Tramvel", "The Qt host needs a QApplication");
  // The constructor is protected and make_shared needs a public one, which this local subclass
  // supplies. The host has to be owned by a shared_ptr, because createForm calls shared_from_this.
  struct Made : Host {};
  return std::make_shared<Made>();
}

// Rounds to the nearest pixel, halves away from zero. At 15 twips per pixel, 1000 twips give 67
// pixels, and toTwips(67) gives 1005, so a size must not be recovered from its pixels.
int Host::toPixels(float twips) const noexcept {
  return static_cast<int>(std::lround(twips / twipsPerPixel_));
}

float Host::toTwips(int pixels) const noexcept {
  return static_cast<float>(pixels * twipsPerPixel_);
}

std::shared_ptr<Form> Host::createForm(std::string name, bool userMode, float twipsPerUnit,
                                       QWidget* parent) {
  return std::make_shared<Form>(shared_from_this(), std::move(name), userMode, twipsPerUnit,
                                parent);
}

// The null receiver means every object of this thread. Deferred deletions are carried out here
// without an event loop having to run.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// ---- Views --------------------------------------------------------------------------------

ControlWidget::ControlWidget(QWidget* parent) : QWidget(parent), client_(new QWidget(this)) {}

void ControlWidget::setLook(bool opaque, const QColor& back, const QImage& picture, int borderPx) {
  opaque_ = opaque;
  back_ = back;
  picture_ = picture;
  // Only a changed border needs the client fitted again here. A changed widget size reaches it
  // through resizeEvent.
  if (border_ != borderPx) {
    border_ = borderPx;
    client_->setGeometry(rect().adjusted(border_, border_, -border_, -border_));
  }
  update();
}

void ControlWidget::resizeEvent(QResizeEvent*) {
  client_->setGeometry(rect().adjusted(border_, border_, -border_, -border_));
}

// Painted from back to front: fill, picture, border. Without the fill, whatever lies behind the
// widget shows through.
void ControlWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (opaque_) p.fillRect(rect(), back_);
  if (!picture_.isNull()) p.drawImage(QPoint(border_, border_), picture_);
  if (border_ > 0) {
    p.setPen(palette().color(QPalette::WindowText));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk by one to keep them inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

// Clicks the first button, at any depth in the window, that carries the role and is both visible
// and enabled. False means the key was not used, and keyPressEvent then gives it to QWidget.
bool routeDialogKey(QWidget* window, QKeyEvent* e) {
  const char* role = nullptr;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    role = kDefaultProperty;
  else if (e->key() == Qt::Key_Escape)
    role = kCancelProperty;
  if (!role || !window) return false;
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    // A button that never had the property set returns an invalid QVariant, which toBool reads as
    // false.
    if (b->property(role).toBool() && b->isVisible() && b->isEnabled()) {
      b->click();
      return true;
    }
  }
  return false;
}

FormWindow::FormWindow(Form* form, QWidget* parent) : QWidget(parent), form_(form) {
  setAutoFillBackground(true);
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
  // At design time Enter and Esc are the designer's keys, not the form's buttons'.
  if (form_ && form_->UserMode() && routeDialogKey(this, e)) return;
  QWidget::keyPressEvent(e);
}

// Both the user's close command and Form::close() arrive here, so either way windowClosed() clears
// the open flag and tells the observer.
void FormWindow::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  if (form_) form_->windowClosed();
}

// ---- Form ---------------------------------------------------------------------------------

struct Form::Impl {
  // Qt may delete the window first, for instance along with the parent it was given. The QPointer
  // then turns null, which is why the form tests it before use.
  QPointer<FormWindow> window;
};

// A twipsPerUnit of zero or less becomes 1, since the extenders later divide by it.
Form::Form(std::shared_ptr<Host> host, std::string name, bool userMode, float twipsPerUnit,
           QWidget* parent)
    : host_(std::move(host)),
      name_(std::move(name)),
      userMode_(userMode),
      twipsPerUnit_(twipsPerUnit > 0 ? twipsPerUnit : 1),
      impl_(std::make_unique<Impl>()) {
  impl_->window = new FormWindow(this, parent);
  impl_->window->setObjectName(QString::fromStdString(name_));
  if (host_->ambientFont) impl_->window->setFont(toQFont(*host_->ambientFont));
}

Form::~Form() {
  // Controls go first: their widgets leave the window before the window goes.
  auto keep = std::move(controls_);
  // controls_ is already empty here, and the sites' weak references to the form have expired. Code
  // that runs while a control is destroyed therefore finds no form: PropertyChanged does nothing
  // and AmbientUserMode raises.
  keep.clear();
  if (impl_->window) {
    // The window can outlive the form, because its deletion waits for the event loop, so its link
    // to the form is cut first.
    impl_->window->detach();
    retire(impl_->window);
  }
}

QWidget* Form::window() const { return impl_->window; }

void Form::SetCaption(const std::string& c) {
  caption_ = c;
  if (impl_->window) impl_->window->setWindowTitle(QString::fromStdString(c));
}

// The size is kept in container units and converted only for the window. With 20 twips per unit
// and 15 twips per pixel, 300 units are 6000 twips, or 400 pixels.
void Form::SetFormSize(float w, float h) {
  width_ = w;
  height_ = h;
  if (impl_->window)
    impl_->window->resize(host_->toPixels(w * twipsPerUnit_), host_->toPixels(h * twipsPerUnit_));
}

// The extender owns the site and the control, while the site points back to both weakly, so these
// links form no ownership cycle. Names must be unique within the form, compared exactly, including
// case.
std::shared_ptr<host::UserControl> Form::AddControl(const host::ControlClass& cls,
                                                    const std::string& name) {
  if (extender(name))
    host::raise(host::errc::InvalidProcedureCall, "Tramvel", "A control named " + name + " exists");
  auto ext = std::make_shared<qt::Extender>(weak_from_this(), name, std::string(cls.info->name));
  auto site = std::make_shared<Site>(shared_from_this(), name, cls.info);
  site->extender_ = ext;
  ext->site_ = site;
  // Listed before the control is created, so that the control can already reach its extender, form
  // and surface through the site. If creation throws, the entry is taken out again.
  controls_.push_back(ext);
  try {
    ext->object_ = cls.create(site);
  } catch (...) {
    controls_.pop_back();
    throw;
  }
  // Until this line control_ is empty, so a size the control sets on its surface while being
  // created sends it no Resize.
  site->control_ = ext->object_;
  return ext->object_;
}

void Form::PlaceControl(std::string_view name, float left, float top, float w, float h) {
  auto ext = extender(name);
  if (!ext) return;
  ext->setPlace(left, top);
  // The extender keeps the place in container units, but the surface keeps its size in twips,
  // hence the conversion here. No Resize is sent; Open() or ResizeControl does that later.
  ext->site_->surface().setSizeQuietly(w * twipsPerUnit_, h * twipsPerUnit_);
}

void Form::ResizeControl(std::string_view name) {
  if (auto s = site(name)) s->notifyResize();
}

void Form::ShowControl(std::string_view name) {
  if (auto c = control(name)) c->Show();
}

void Form::Open() {
  open_ = true;
  if (FormWindow* w = impl_->window) {
    // At design time the controls' widgets are pictures of themselves: none takes the focus,
    // neither when the window first shows nor when it is activated.
    if (!userMode_)
      for (QWidget* c : w->findChildren<QWidget*>()) c->setFocusPolicy(Qt::NoFocus);
    w->show();
    // The window takes the keyboard at once, so that focus, Enter, Esc and access keys work
    // from the first Show notification on, also on platforms that activate late.
    if (w->isWindow()) {
      w->activateWindow();
      QApplication::setActiveWindow(w);
    }
  }
  // A snapshot: a handler may change the form while it opens.
  auto order = controls_;
  // Every control is resized before the first one is shown. Each is looked up again by name, so
  // one that an earlier handler removed is skipped even though the snapshot still holds it.
  for (const auto& e : order) ResizeControl(e->Name());
  for (const auto& e : order) ShowControl(e->Name());
}

void Form::close() {
  if (impl_->window) impl_->window->close();
}

// The flag is cleared first, so that isOpen() is already false inside the handler.
void Form::windowClosed() {
  open_ = false;
  if (onClosed) onClosed();
}

bool Form::remove(std::string_view name) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const auto& e) { return e->Name() == name; });
  if (it == controls_.end()) return false;
  // Keeps the extender alive past the erase, so that its widget can still be reached. The widget
  // is hidden explicitly because the control, and its surface with it, may live on in other hands.
  auto keep = *it;
  controls_.erase(it);
  if (auto* w = static_cast<qt::Extender*>(keep.get())->site_->surface().widget()) w->hide();
  return true;
}

// The downcast holds because AddControl is the only place that fills controls_, and it adds only
// qt::Extender objects.
std::shared_ptr<Extender> Form::extender(std::string_view name) const {
  for (const auto& e : controls_)
    if (e->Name() == name) return std::static_pointer_cast<qt::Extender>(e);
  return nullptr;
}

std::shared_ptr<host::UserControl> Form::control(std::string_view name) const {
  auto e = extender(name);
  return e ? e->Object() : nullptr;
}

std::shared_ptr<Site> Form::site(std::string_view name) const {
  auto e = extender(name);
  return e ? e->site_ : nullptr;
}

std::vector<std::string> Form::stackingOrder() const {
  std::vector<std::string> names;
  if (!impl_->window) return names;
  // Qt keeps a parent's children in stacking order, and raise() and lower() move a widget within
  // that list, so walking it gives back to front.
  for (QObject* child : impl_->window->children()) {
    auto* w = dynamic_cast<ControlWidget*>(child);
    if (!w) continue;
    std::string name = w->objectName().toStdString();
    // Skips the hidden widget of a control that was removed from the form but still exists.
    if (extender(name)) names.push_back(std::move(name));
  }
  return names;
}

// ---- Site ---------------------------------------------------------------------------------

Site::Site(std::shared_ptr<Form> form, std::string name, const host::ClassInfo* cls)
    : form_(form), host_(form->host().weak_from_this()), name_(std::move(name)), class_(cls) {
  // The surface reads the site's form, host and name while it is built, so those are set before
  // it. The widgets come last, since the surface's client is their parent.
  surface_ = std::make_unique<qt::Surface>(*this, cls->designWidth, cls->designHeight);
  widgets_ = std::make_unique<WidgetSet>(host_, surface_->client());
  // Once the form is gone the delivery is dropped. While the observer runs, the locked pointer
  // keeps the form alive.
  events_.delivered = [this](int32_t dispid, std::span<const Variant> args) {
    auto f = form_.lock();
    if (f && f->onEvent) f->onEvent(name_, *class_, dispid, args);
  };
}

Site::~Site() {
  // Widgets before the surface that holds them.
  widgets_.reset();
  surface_.reset();
}

Boolean Site::AmbientUserMode() {
  auto f = form_.lock();
  if (!f) host::raise(host::errc::ClientSiteNotAvailable);
  return host::toBool16(f->UserMode());
}

std::shared_ptr<host::Font> Site::AmbientFont() {
  auto h = host_.lock();
  if (!h) host::raise(host::errc::ClientSiteNotAvailable);
  return h->ambientFont;
}

// Someone may still hold the extender after the form has gone, so both are checked.
std::shared_ptr<host::Extender> Site::Extender() {
  auto e = extender_.lock();
  if (!e || !form_.lock()) host::raise(host::errc::ClientSiteNotAvailable);
  return e;
}

// Unlike the ambient properties, a notice without a form is ignored rather than raised. Otherwise
// it marks the form dirty and is logged as control and property, such as "Text1.Caption", before
// the observer hears of it.
void Site::PropertyChanged(std::string_view name) {
  auto f = form_.lock();
  if (!f) return;
  f->dirty = true;
  f->notices.push_back(name_ + "." + std::string(name));
  if (f->onNotice) f->onNotice(name_, name);
}

namespace {
float scale(const Site& s, float v, host::ScaleMode from, host::ScaleMode to) {
  // Both axes share this conversion. Without a form, one container unit counts as one twip.
  auto f = s.form();
  return host::convertScale(v, from, to, f ? f->TwipsPerUnit() : 1.0f);
}
}  // namespace

float Site::ScaleX(float v, host::ScaleMode from, host::ScaleMode to) {
  return scale(*this, v, from, to);
}

float Site::ScaleY(float v, host::ScaleMode from, host::ScaleMode to) {
  return scale(*this, v, from, to);
}

host::Application& Site::App() {
  auto h = host_.lock();
  if (!h || !h->appReachable)
    host::raise(host::errc::ObjectRequired, "Tramvel", "The application object cannot be reached");
  // The reference points into the host, so it is valid only as long as the host lives.
  return h->app;
}

std::shared_ptr<host::ModalForm> Site::CreateForm(std::string_view name) {
  auto h = host_.lock();
  if (!h) host::raise(host::errc::ClientSiteNotAvailable);
  return std::make_shared<ModalForm>(h, std::string(name));
}

void Site::notifyResize() {
  // Does nothing while the control is still being created or after it has gone.
  if (auto c = control_.lock()) c->Resize();
}

// ---- Surface ------------------------------------------------------------------------------

struct Surface::Impl {
  QPointer<ControlWidget> widget;
  QImage picture;
};

Surface::Surface(Site& site, float width, float height)
    : site_(site), width_(width), height_(height), impl_(std::make_unique<Impl>()) {
  auto form = site.form();
  impl_->widget = new ControlWidget(form ? form->window() : nullptr);
  impl_->widget->setObjectName(QString::fromStdString(site.name()));
  applyGeometry();
  SetBackColor(backColor_);
}

Surface::~Surface() { retire(impl_->widget); }

QWidget* Surface::widget() const { return impl_->widget; }
QWidget* Surface::client() const { return impl_->widget ? impl_->widget->client() : nullptr; }

namespace {
double tppOf(const Site& s) {
  auto h = s.host();
  return h ? h->twipsPerPixel() : 15.0;
}
}  // namespace

// Pushes the stored values to the widget and never the other way, so pixel rounding does not reach
// Width() or Height(). A width of 1000 twips at 15 per pixel shows as 67 pixels and still reads
// back as 1000.
void Surface::applyGeometry() {
  if (!impl_->widget) return;
  double tpp = tppOf(site_);
  impl_->widget->resize(static_cast<int>(std::lround(width_ / tpp)),
                        static_cast<int>(std::lround(height_ / tpp)));
  impl_->widget->setLook(backStyle_ == 1, toQColor(backColor_, QApplication::palette()),
                         impl_->picture, borderStyle_ == 1 ? 1 : 0);
}

void Surface::setSizeQuietly(float w, float h) {
  width_ = w;
  height_ = h;
  applyGeometry();
}

// The control lays itself out as soon as its size changes: its re-entry guards rely on it.
void Surface::SetWidth(float v) {
  if (v < 0) host::raise(host::errc::InvalidPropertyValue);
  // Setting the present width again sends no Resize, so a Resize handler that settles on one width
  // stops calling itself.
  if (v == width_) return;
  width_ = v;
  applyGeometry();
  site_.notifyResize();
}

void Surface::SetHeight(float v) {
  if (v < 0) host::raise(host::errc::InvalidPropertyValue);
  if (v == height_) return;
  height_ = v;
  applyGeometry();
  site_.notifyResize();
}

// The width inside the border, which takes one pixel on each side. At 15 twips per pixel, a
// bordered surface 1000 wide leaves 970, and one 20 wide gives 0 rather than a negative number.
float Surface::ScaleWidth() const {
  return std::max(0.0f, width_ - (borderStyle_ ? 2 * static_cast<float>(tppOf(site_)) : 0));
}

float Surface::ScaleHeight() const {
  return std::max(0.0f, height_ - (borderStyle_ ? 2 * static_cast<float>(tppOf(site_)) : 0));
}

void Surface::SetBorderStyle(int16_t v) {
  // Checked before anything is stored, so a refused value leaves the surface as it was. A new
  // border changes ScaleWidth() and ScaleHeight() but sends no Resize.
  if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
  borderStyle_ = v;
  applyGeometry();
}

void Surface::SetBackColor(uint32_t v) {
  backColor_ = v;
  applyGeometry();
}

void Surface::SetBackStyle(int16_t v) {
  if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
  backStyle_ = v;
  applyGeometry();
}

void Surface::SetPicture(std::shared_ptr<host::Picture> v) {
  picture_ = std::move(v);
  // Decoded once here rather than at each paint. A null picture becomes a null image, which
  // paintEvent skips.
  impl_->picture = picture_ ? decodePicture(*picture_) : QImage();
  applyGeometry();
}

void Surface::SetPaletteMode(int16_t v) {
  // Halftone, use z-order, custom, container, none, object.
  if (v < 0 || v > 5) host::raise(host::errc::InvalidPropertyValue);
  paletteMode_ = v;
}

void Surface::SetFont(std::shared_ptr<host::Font> v) {
  font_ = std::move(v);
  // Child widgets without a font of their own inherit this one. Null goes back to the default
  // font.
  if (impl_->widget) impl_->widget->setFont(font_ ? toQFont(*font_) : QFont());
}

void Surface::Refresh() {
  // Only schedules a repaint; Qt paints when control returns to the event loop.
  if (impl_->widget) impl_->widget->update();
}

// ---- Extender -----------------------------------------------------------------------------

Extender::Extender(std::weak_ptr<Form> form, std::string name, std::string typeName)
    : form_(std::move(form)), name_(std::move(name)), typeName_(std::move(typeName)) {}

// The surface is the one holder of the size, so this converts its twips back to container units,
// the reverse of PlaceControl. Without a form the plain twips are returned.
float Extender::Width() const {
  auto f = form_.lock();
  return site_->surface().Width() / (f ? f->TwipsPerUnit() : 1.0f);
}

float Extender::Height() const {
  auto f = form_.lock();
  return site_->surface().Height() / (f ? f->TwipsPerUnit() : 1.0f);
}

// left_ and top_ are set before this call and stay as written even when there is no form or widget
// to move.
void Extender::applyPlace() {
  auto f = form_.lock();
  QWidget* w = site_ ? site_->surface().widget() : nullptr;
  if (!f || !w) return;
  float perUnit = f->TwipsPerUnit();
  w->move(f->host().toPixels(left_ * perUnit), f->host().toPixels(top_ * perUnit));
}

void Extender::setPlace(float left, float top) {
  left_ = left;
  top_ = top;
  applyPlace();
}

void Extender::SetLeft(float v) {
  left_ = v;
  applyPlace();
}

void Extender::SetTop(float v) {
  top_ = v;
  applyPlace();
}

void Extender::SetVisible(Boolean v) {
  // Any non-zero input is stored as the same True, so a caller passing 1 reads back host::True.
  visible_ = host::toBool16(v != 0);
  if (QWidget* w = site_ ? site_->surface().widget() : nullptr)
    w->setVisible(host::isTrue(visible_));
}

void Extender::ZOrder(int16_t position) {
  if (!form_.lock()) host::raise(host::errc::ClientSiteNotAvailable);
  QWidget* w = site_ ? site_->surface().widget() : nullptr;
  if (!w) return;
  // Zero brings the control to the front and any other value sends it to the back. stackingOrder()
  // reflects the change at once.
  if (position == 0)
    w->raise();
  else
    w->lower();
}

std::shared_ptr<host::Form> Extender::Parent() const {
  auto f = form_.lock();
  if (!f) host::raise(host::errc::ClientSiteNotAvailable);
  return f;
}

// The extender's own names are tried first and hide properties of the same name on the control.
// Everything else goes to the control, which does not exist until its creation has finished; until
// then such names raise NoSuchMember.
Variant Extender::GetProperty(std::string_view name) {
  if (host::sameName(name, "Name")) return Variant::ofString(name_);
  if (host::sameName(name, "Left")) return Variant::ofSingle(Left());
  if (host::sameName(name, "Top")) return Variant::ofSingle(Top());
  if (host::sameName(name, "Width")) return Variant::ofSingle(Width());
  if (host::sameName(name, "Height")) return Variant::ofSingle(Height());
  if (host::sameName(name, "Visible")) return Variant::ofBoolean(Visible());
  if (!object_) host::raise(host::errc::NoSuchMember);
  return host::getProperty(*object_, name);
}

void Extender::PutProperty(std::string_view name, const Variant& value) {
  if (host::sameName(name, "Left")) return SetLeft(value.toSingle());
  if (host::sameName(name, "Top")) return SetTop(value.toSingle());
  if (host::sameName(name, "Visible")) return SetVisible(value.toBoolean());
  // Refused before the control is asked, because the form finds its controls by this name.
  if (host::sameName(name, "Name")) host::raise(host::errc::PropertyReadOnly);
  if (!object_) host::raise(host::errc::NoSuchMember);
  host::putProperty(*object_, name, value);
}

}  // namespace tramvel::qt
