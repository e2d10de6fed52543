// The Qt host's forms, sites, surfaces and extenders.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"
#include "tramvel/model/keyboard.h"
#include "tramvel/model/labels.h"
#include "tramvel/qt/accessibility_p.h"
#include "tramvel/qt/appearance.h"
#include "tramvel/qt/option_keys_p.h"
#include "tramvel/qt/placement.h"
#include "tramvel/qt/qt_host.h"
#include "tramvel/qt/views_p.h"
#include "tramvel/qt/waiting_p.h"

namespace tramvel::qt {

using host::Boolean;
using host::Variant;

// ---- Application and Host -----------------------------------------------------------------

Host::Host() {
  if (QScreen* s = QGuiApplication::primaryScreen(); s && s->logicalDotsPerInch() > 0)
    twipsPerPixel_ = 1440.0 / s->logicalDotsPerInch();
  ambientFont = fromQFont(QGuiApplication::font(), twipsPerPixel_);
}

std::shared_ptr<Host> Host::create() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    host::raise(host::errc::ClientSiteNotAvailable, "Tramvel", "The Qt host needs a QApplication");
  struct Made : Host {};
  return std::make_shared<Made>();
}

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

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// ---- Views --------------------------------------------------------------------------------

bool ControlWidget::setLook(bool opaque, const QColor& back, const QImage& picture, int borderPx) {
  opaque_ = opaque;
  back_ = back;
  picture_ = picture;
  bool made = false;
  if (border_ != borderPx) {
    border_ = borderPx;
    if (!client_ && border_ > 0) {
      makeClient();
      made = true;
    }
    if (client_) client_->setGeometry(rect().adjusted(border_, border_, -border_, -border_));
  }
  update();
  return made;
}

// The children keep their places: the client's origin is where the surface's was while it had
// no border. They move in stacking order, so that it stays.
void ControlWidget::makeClient() {
  std::vector<QWidget*> children;
  for (QObject* o : QObject::children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) children.push_back(w);
  client_ = new QWidget(this);
  client_->setGeometry(rect().adjusted(border_, border_, -border_, -border_));
  for (QWidget* w : children) {
    bool hidden = w->isHidden();
    w->setParent(client_);
    w->setVisible(!hidden);
  }
  client_->setVisible(true);
}

void ControlWidget::resizeEvent(QResizeEvent*) {
  if (client_) client_->setGeometry(rect().adjusted(border_, border_, -border_, -border_));
}

void ControlWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (opaque_) p.fillRect(rect(), back_);
  if (!picture_.isNull()) p.drawImage(QPoint(border_, border_), picture_);
  if (border_ > 0) {
    DevicePixels d(p);
    d.frame(d.cover(rect()), d.thickness(border_), palette().color(QPalette::WindowText));
  }
}

bool routeDialogKey(QWidget* window, QKeyEvent* e) {
  const char* role = nullptr;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    role = kDefaultProperty;
  else if (e->key() == Qt::Key_Escape)
    role = kCancelProperty;
  if (!role || !window) return false;
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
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

void FormWindow::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  if (form_) form_->windowClosed();
}

// ---- Form ---------------------------------------------------------------------------------

struct Form::Impl {
  QPointer<FormWindow> window;
  /// The access keys of the form's own labels, which move the focus on in the tab order.
  std::vector<QPointer<QShortcut>> labelKeys;
};

Form::Form(std::shared_ptr<Host> host, std::string name, bool userMode, float twipsPerUnit,
           QWidget* parent)
    : model::Form(std::move(name), userMode, twipsPerUnit, "Tramvel"),
      host_(std::move(host)),
      impl_(std::make_unique<Impl>()) {
  impl_->window = new FormWindow(this, parent);
  waiting_ = std::make_unique<Waiting>(*this);
  if (userMode)
    optionKeys_ = std::make_unique<OptionKeys>(impl_->window, [this] {
      model::FormKeyboard keys(*this);
      return OptionKeys::Keyboard{keys.order(), keys.groupOf()};
    });
  impl_->window->setObjectName(QString::fromStdString(std::string(Name())));
  if (host_->ambientFont) impl_->window->setFont(toQFont(*host_->ambientFont));
}

Form::~Form() {
  optionKeys_.reset();
  waiting_.reset();
  HoldFocusEvents hold;
  // Controls go first: their widgets leave the window before the window goes.
  clear();
  // Each widget hidden on a shown parent posted the parent a layout request, and a widget
  // deleted with an event still posted to it makes Qt search every posted event: handed out
  // now, they cannot make a big form's close grow with the square of its size. (Hiding the
  // window first would move the focus, raising the controls' events while they go.)
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (impl_->window) {
    impl_->window->detach();
    retire(impl_->window);
  }
}

QWidget* Form::window() const { return impl_->window; }

void Form::captionChanged() {
  if (impl_->window)
    impl_->window->setWindowTitle(QString::fromStdString(host_->shownText(Caption())));
  if (open_) describeForm(*this);
}

void Form::sizeChanged() {
  if (impl_->window)
    impl_->window->resize(host_->toPixels(FormWidth() * TwipsPerUnit()),
                          host_->toPixels(FormHeight() * TwipsPerUnit()));
}

std::shared_ptr<host::UserControl> Form::AddControl(const host::ControlClass& cls,
                                                    const std::string& name) {
  // Qt merges each event it posts with one already queued for the same widget by walking the
  // queue, and every new widget posts some: delivering what the last control posted keeps the
  // queue short, so that opening a form stays linear in its size.
  QCoreApplication::sendPostedEvents();
  return model::Form::AddControl(cls, name);
}

model::Form::Entry Form::createEntry(const host::ClassInfo& cls, const std::string& name) {
  auto ext =
      std::make_shared<qt::Extender>(model::Form::weak_from_this(), name, std::string(cls.name));
  return {ext, std::make_shared<Site>(shared_from_this(), name, &cls)};
}

void Form::opening() {
  open_ = true;
  FormWindow* w = impl_->window;
  if (!w) return;
  // At design time the controls' widgets are pictures of themselves: none takes the focus,
  // neither when the window first shows nor when it is activated.
  if (!UserMode())
    for (QWidget* c : w->findChildren<QWidget*>()) c->setFocusPolicy(Qt::NoFocus);
  applyTabOrder();
}

// The first layouts run while the window is hidden, where Qt only notes each new geometry;
// the window shows before the Show notifications, which may give the focus.
void Form::showing() {
  FormWindow* w = impl_->window;
  if (!w) return;
  describeForm(*this);
  w->show();
  // The window takes the keyboard at once, so that focus, Enter, Esc and access keys work
  // from the first Show notification on, also on platforms that activate late.
  if (w->isWindow()) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
  }
}

void Form::close() {
  if (impl_->window) impl_->window->close();
}

void Form::windowClosed() {
  open_ = false;
  if (onClosed) onClosed();
}

void Form::eventDelivered(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                          std::span<const host::Variant> args) {
  // A completed move is the one the frame reports after it: cancelled and failed moves end
  // before AfterPaneChange.
  const host::EventInfo* e = cls.events ? host::findEvent(*cls.events, dispid) : nullptr;
  if (!open_ || !e || e->name != "AfterPaneChange" || args.empty()) return;
  try {
    announceStep(*this, control, args[0].toLong());
  } catch (const host::Error&) {
  }
}

void Form::eventRunning(std::string_view, const host::ClassInfo& cls, int32_t dispid,
                        bool starting) {
  if (!UserMode() || cls.name != "WizardPane") return;
  const host::EventInfo* e = cls.events ? host::findEvent(*cls.events, dispid) : nullptr;
  if (!e || e->name != "Validate") return;
  if (starting)
    waiting_->validateStarting();
  else
    waiting_->validateEnded();
}

void Form::pendingBegan() { waiting_->pendingBegan(); }

void Form::pendingEnded(CheckOutcome outcome) { waiting_->pendingEnded(outcome); }

void Form::removed(model::Extender& e) {
  if (e.site())
    if (QWidget* w = static_cast<qt::Site&>(*e.site()).surface().widget()) w->hide();
}

// Content is a child of its container's client widget: Qt then moves, hides and shows it with
// the container.
void Form::contained(model::Extender& e, model::Extender* container) {
  if (!e.site()) return;
  QWidget* w = static_cast<qt::Site&>(*e.site()).surface().widget();
  QWidget* parent = impl_->window;
  if (container && container->site())
    parent = static_cast<qt::Site&>(*container->site()).surface().client();
  if (!w || !parent) return;
  w->setParent(parent);
  placeWidget(w, QPoint(host_->toPixels(e.Left() * TwipsPerUnit()),
                        host_->toPixels(e.Top() * TwipsPerUnit())));
  w->setVisible(host::isTrue(e.Visible()));
  w->raise();
  tabOrderChanged();
}

void Form::tabOrderChanged() {
  if (open_) applyTabOrder();
}

void Form::applyTabOrder() {
  // A control with TabStop False is reached by a click, not by the Tab key.
  if (UserMode())
    for (const auto& h : entries()) {
      auto& e = static_cast<model::Extender&>(*h);
      if (!e.site() || !e.Object() || !host::findMember(*e.Object()->Class().dispatch, "TabStop"))
        continue;
      for (const auto& w : static_cast<qt::Site&>(*e.site()).widgets().all()) {
        QWidget* v = qtWidget(*w);
        if (!v) continue;
        if (!e.tabStop() && (v->focusPolicy() & Qt::TabFocus))
          v->setFocusPolicy(Qt::ClickFocus);
        else if (e.tabStop() && v->focusPolicy() == Qt::ClickFocus)
          v->setFocusPolicy(Qt::StrongFocus);
      }
    }
  QWidget* previous = nullptr;
  std::vector<std::string> order = tabOrder();
  std::vector<QWidget*> first(order.size(), nullptr);  // each control's first widget in the order
  for (size_t i = 0; i < order.size(); ++i) {
    auto s = site(order[i]);
    if (!s) continue;
    for (host::Widget* w : s->widgets().tabOrder()) {
      QWidget* v = qtWidget(*w);
      if (!v) continue;
      if (!first[i]) first[i] = v;
      if (previous) QWidget::setTabOrder(previous, v);
      previous = v;
    }
  }
  applyLabelKeys(order, first);
}

// A label cannot take the focus: its access key gives it to the control after it in the tab
// order, as form toolkits do.
void Form::applyLabelKeys(const std::vector<std::string>& order,
                          const std::vector<QWidget*>& first) {
  for (auto& k : impl_->labelKeys) delete k.data();
  impl_->labelKeys.clear();
  if (!UserMode() || !impl_->window) return;
  nameContent();
  for (size_t i = 0; i < order.size(); ++i) {
    auto e = find(order[i]);
    if (!e || e->TypeName() != "Label" || !e->Object() ||
        !host::findMember(*e->Object()->Class().dispatch, "Caption"))
      continue;
    QString caption = QString::fromStdString(host::getProperty(*e->Object(), "Caption").toString());
    QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty()) continue;
    QWidget* target = nullptr;
    for (size_t j = i + 1; j < order.size() && !target; ++j) target = first[j];
    auto s = site(order[i]);
    QWidget* label =
        s && !s->widgets().all().empty() ? qtWidget(*s->widgets().all().front()) : nullptr;
    if (!target || !label) continue;
    // On the label: a hidden label's key is no key, and leaves its letter to what is on view.
    auto* shortcut = new QShortcut(key, label);
    QPointer<QWidget> to = target;
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [to] {
      if (to && to->isVisible() && to->isEnabled()) to->setFocus(Qt::ShortcutFocusReason);
    });
    impl_->labelKeys.emplace_back(shortcut);
  }
}

namespace {
// The classes whose widget Qt would name by its value, or whose caption may be left empty.
bool isContentClass(std::string_view type) {
  for (std::string_view c :
       {"TextBox", "ComboBox", "ListBox", "ProgressBar", "CheckBox", "OptionButton", "Image"})
    if (c == type) return true;
  return false;
}
}  // namespace

// The widgets of content controls are named by the labels before them in the tab order.
void Form::nameContent() {
  std::map<const model::Extender*, QWidget*> labels;
  for (const model::LabelledControl& pair : model::labelledControls(*this)) {
    auto s = site(pair.label->Name());
    if (s && !s->widgets().all().empty())
      labels[pair.control.get()] = qtWidget(*s->widgets().all().front());
  }
  for (const auto& h : entries()) {
    auto& e = static_cast<model::Extender&>(*h);
    if (!isContentClass(e.TypeName()) || !e.site()) continue;
    auto it = labels.find(&e);
    QWidget* label = it == labels.end() ? nullptr : it->second;
    // A check box or option button with a caption of its own is Qt's to name.
    if (!label && (e.TypeName() == "CheckBox" || e.TypeName() == "OptionButton")) continue;
    QWidget* first = nullptr;
    for (const auto& w : static_cast<qt::Site&>(*e.site()).widgets().all()) {
      nameByLabel(qtWidget(*w), label);
      if (!first) first = qtWidget(*w);
    }
    // The buddy gives the label its label-for relation; a label whose text has an ampersand
    // would grab a wrong access key from it, so it goes without (its own key stays).
    if (auto* l = qobject_cast<QLabel*>(label))
      l->setBuddy(l->text().contains('&') ? nullptr : first);
  }
}

std::shared_ptr<Extender> Form::extender(std::string_view name) const {
  return std::static_pointer_cast<qt::Extender>(find(name));
}

std::shared_ptr<Site> Form::site(std::string_view name) const {
  auto e = find(name);
  return e ? std::static_pointer_cast<qt::Site>(e->site()) : nullptr;
}

std::string Form::controlAt(const QObject* widget) const {
  QWidget* formWindow = window();
  for (auto* w = qobject_cast<const QWidget*>(widget); w && w != formWindow; w = w->parentWidget())
    if (auto* c = dynamic_cast<const ControlWidget*>(w)) {
      std::string name = c->objectName().toStdString();
      if (find(name)) return name;
    }
  return {};
}

// ---- Site ---------------------------------------------------------------------------------

Site::Site(const std::shared_ptr<Form>& form, std::string name, const host::ClassInfo* cls)
    : model::Site(form, std::move(name), cls), host_(form->host().weak_from_this()) {
  surface_ = std::make_unique<qt::Surface>(*this, cls->designWidth, cls->designHeight);
  widgets_ = std::make_unique<WidgetSet>(host_, surface_->client());
  widgets_->setOnForm();
  // The site outlives its widgets; a filter that holds no more than it stays inside the
  // function object, where a copy of the name and the form would take an allocation a control.
  widgets_->inputFilter = [this](host::Widget& w) {
    auto f = model::Site::form();
    return !f || f->takesInput(this->name(), w);
  };
}

void Site::clientMade(QWidget* client) {
  // Made while the surface is being made, before the widgets are.
  if (!widgets_) return;
  widgets_->moveTo(client);
  // Moving a widget to another parent takes it out of the focus chain.
  if (auto f = form(); f && f->isOpen()) f->applyTabOrder();
}

Site::~Site() {
  // Widgets before the surface that holds them.
  widgets_.reset();
  surface_.reset();
}

std::shared_ptr<host::Font> Site::AmbientFont() {
  auto h = host_.lock();
  if (!h) host::raise(host::errc::ClientSiteNotAvailable);
  return h->ambientFont;
}

host::Application& Site::App() {
  auto h = host_.lock();
  if (!h || !h->appReachable)
    host::raise(host::errc::ObjectRequired, "Tramvel", "The application object cannot be reached");
  return h->app;
}

std::shared_ptr<host::ModalForm> Site::CreateForm(std::string_view name) {
  auto h = host_.lock();
  if (!h) host::raise(host::errc::ClientSiteNotAvailable);
  return std::make_shared<ModalForm>(h, std::string(name));
}

// ---- Surface ------------------------------------------------------------------------------

struct Surface::Impl {
  QPointer<ControlWidget> widget;
  QImage picture;
  std::shared_ptr<host::Picture> decoded;  // what picture was decoded from
};

Surface::Surface(Site& site, float width, float height)
    : model::Surface(site, width, height), impl_(std::make_unique<Impl>()) {
  auto form = site.form();
  impl_->widget = new ControlWidget(form ? form->window() : nullptr);
  impl_->widget->setObjectName(QString::fromStdString(site.name()));
  changed();
}

Surface::~Surface() { retire(impl_->widget); }

QWidget* Surface::widget() const { return impl_->widget; }
QWidget* Surface::client() const { return impl_->widget ? impl_->widget->client() : nullptr; }

namespace {
double tppOf(const model::Site& s) {
  auto h = static_cast<const Site&>(s).host();
  return h ? h->twipsPerPixel() : 15.0;
}
}  // namespace

float Surface::borderTwips() const { return static_cast<float>(tppOf(site_)); }

void Surface::changed() {
  if (!impl_->widget) return;
  if (impl_->decoded != picture_) {
    impl_->decoded = picture_;
    impl_->picture = picture_ ? decodePicture(*picture_) : QImage();
  }
  double tpp = tppOf(site_);
  impl_->widget->resize(static_cast<int>(std::lround(width_ / tpp)),
                        static_cast<int>(std::lround(height_ / tpp)));
  bool moved =
      impl_->widget->setLook(backStyle_ == 1, toQColor(backColor_, QApplication::palette()),
                             impl_->picture, borderStyle_ == 1 ? 1 : 0);
  if (moved) static_cast<Site&>(site_).clientMade(impl_->widget->client());
}

void Surface::fontChanged() {
  if (impl_->widget) impl_->widget->setFont(font_ ? toQFont(*font_) : QFont());
}

void Surface::Refresh() {
  if (impl_->widget) impl_->widget->update();
}

// ---- Extender -----------------------------------------------------------------------------

QWidget* Extender::view() const {
  return site_ ? static_cast<qt::Site&>(*site_).surface().widget() : nullptr;
}

void Extender::moved() {
  auto f = std::static_pointer_cast<Form>(form_.lock());
  QWidget* w = view();
  if (!f || !w) return;
  float perUnit = f->TwipsPerUnit();
  placeWidget(w, QPoint(f->host().toPixels(left_ * perUnit), f->host().toPixels(top_ * perUnit)));
}

void Extender::visibilityChanged() {
  if (QWidget* w = view()) w->setVisible(host::isTrue(visible_));
}

void Extender::restacked(bool front) {
  QWidget* w = view();
  if (!w) return;
  if (front)
    w->raise();
  else
    w->lower();
}

void Extender::restackedUnder(const model::Extender* above) {
  QWidget* w = view();
  QWidget* over = above ? static_cast<const Extender*>(above)->view() : nullptr;
  if (!w) return;
  if (over && over->parentWidget() == w->parentWidget())
    w->stackUnder(over);
  else
    w->raise();
}

}  // namespace tramvel::qt
