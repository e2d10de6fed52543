// Qt widgets of the host: each keeps the values a control set, in twips, and shows them in a
// Qt widget. Reading back gives what was written, not what the pixel grid made of it.

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>

#include "tramvel/base/utf8.h"
#include "tramvel/host/error.h"
#include "tramvel/model/labels.h"
#include "tramvel/model/widgets.h"
#include "tramvel/qt/accessibility_p.h"
#include "tramvel/qt/appearance.h"
#include "tramvel/qt/option_keys_p.h"
#include "tramvel/qt/placement.h"
#include "tramvel/qt/qt_host.h"
#include "tramvel/qt/views_p.h"

namespace tramvel::qt {

namespace {
thread_local int focusEventsHeld = 0;
}  // namespace

HoldFocusEvents::HoldFocusEvents() { ++focusEventsHeld; }
HoldFocusEvents::~HoldFocusEvents() { --focusEventsHeld; }
bool HoldFocusEvents::held() noexcept { return focusEventsHeld > 0; }

using host::Boolean;

void retire(QWidget* w) {
  if (!w) return;
  w->hide();
  w->deleteLater();
}

namespace {

int16_t mouseButton(Qt::MouseButtons b) {
  int16_t v = 0;
  if (b & Qt::LeftButton) v |= 1;
  if (b & Qt::RightButton) v |= 2;
  if (b & Qt::MiddleButton) v |= 4;
  return v;
}

int16_t shiftState(Qt::KeyboardModifiers m) {
  int16_t v = 0;
  if (m & Qt::ShiftModifier) v |= 1;
  if (m & Qt::ControlModifier) v |= 2;
  if (m & Qt::AltModifier) v |= 4;
  return v;
}

// A caption's "&x" underlines x as the access key; "&&" is a plain ampersand.
QString mnemonicHtml(const QString& text) {
  QString html;
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c == '&' && i + 1 < text.size()) {
      QChar n = text[++i];
      if (n == '&')
        html += "&amp;";
      else
        html += "<u>" + QString(n).toHtmlEscaped() + "</u>";
    } else if (c == '\n') {
      html += "<br>";
    } else {
      html += QString(c).toHtmlEscaped();
    }
  }
  return html;
}

QFont fontOf(const std::shared_ptr<host::Font>& f) { return f ? toQFont(*f) : QFont(); }

// A button caption as a mirrored window shows it: "< Back" as "Back >", "Next >" as "< Next".
// The arrow stands at the button's outer edge and points the way the step goes.
QString turnedArrows(const QString& caption) {
  QString t = caption;
  if (t.startsWith("< "))
    t = t.mid(2) + " >";
  else if (t.endsWith(" >"))
    t = "< " + t.left(t.size() - 2);
  else if (t.startsWith('<'))
    t = t.mid(1) + '>';
  else if (t.endsWith('>'))
    t = '<' + t.left(t.size() - 1);
  else
    return caption;
  // Qt lays a caption in a right-to-left script out left to right after a left-to-right mark,
  // and one in a left-to-right script only inside a left-to-right embedding.
  if (caption.isRightToLeft()) return QChar(0x200E) + t;
  return QChar(0x202A) + t + QChar(0x202C);
}

// Each widget is the shared model of its kind (model/widgets.h), shown in a Qt view while
// the view exists.
template <class Model, class View>
class Base : public Model, public Backed {
 public:
  template <class... Args>
  Base(WidgetSet* owner, View* view, std::string name, Args&&... args)
      : Model(owner, std::move(name), std::forward<Args>(args)...), owner_(owner), view_(view) {
    view_->setObjectName(QString::fromStdString(this->name_));
    // The control places its widget; without this, showing it would first size it to its
    // hint, laying out its text for a size that the control replaces at once.
    view_->setAttribute(Qt::WA_Resized);
    // A child made after its window is shown stays hidden unless told.
    view_->setVisible(true);
  }
  ~Base() override {
    detach();
    retire(view_);
  }

  QWidget* view() const override { return view_; }
  View* qview() const { return view_; }

 protected:
  // Hiding a view on its way out may still signal (focus, selection): cut it off first, from
  // the most derived destructor, while the handlers' object is whole.
  void detach() {
    if (view_) QObject::disconnect(view_, nullptr, view_, nullptr);
  }
  double tpp() const { return owner_->twipsPerPixel(); }
  // What the view shows for a text the control set: the user's language where the host has
  // a translation; the widget keeps and reads back the control's own text.
  QString shown(const std::string& v) const {
    auto h = owner_->host();
    if (!h) return QString::fromStdString(v);
    return QString::fromStdString(owner_->libraryTexts() ? h->shownLibraryText(v)
                                                         : h->shownText(v));
  }
  void show(model::Shown what) override {
    if (what == model::Shown::Visible && view_) view_->setVisible(host::isTrue(this->visible_));
  }

  WidgetSet* owner_;
  QPointer<View> view_;
  // While the widget itself changes its view, which reports the change as the user's.
  bool setting_ = false;
};

// Runs a step once, when its widget first shows on the screen, before it is first drawn.
class OnFirstShow final : public QObject {
 public:
  OnFirstShow(QWidget* widget, std::function<void()> step)
      : QObject(widget), step_(std::move(step)) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show && step_) {
      watched->removeEventFilter(this);
      std::exchange(step_, nullptr)();
    }
    return false;
  }

 private:
  std::function<void()> step_;
};

// What a KeyPress handler refused while the driver typed a key: handed back to the driver once
// the key's event returns, since an error may not pass through Qt's event delivery. A key from a
// real keyboard that a handler refuses does not go in.
thread_local std::optional<host::Error> keyRefusal;

// What a view hears for its host widget: its focus and the keys typed into it.
class Hearer {
 public:
  virtual void heardFocus(bool gained) = 0;
  virtual void heardKey(int16_t& key) = 0;

 protected:
  ~Hearer() = default;
};

struct Hearing {
  Hearer* hearer = nullptr;
  bool focus = false;
  bool keys = false;

  // Whether the event stops here.
  bool hear(QObject* target, QEvent* e) {
    bool focused = e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut;
    if (focused && focus && hearer && !HoldFocusEvents::held())
      hearer->heardFocus(e->type() == QEvent::FocusIn);
    if (e->type() == QEvent::KeyPress && keys && hearer) {
      auto* k = static_cast<QKeyEvent*>(e);
      QString text = k->text();
      if (text.size() != 1 || (!text[0].isPrint() && text[0] != '\b' && text[0] != '\r'))
        return false;
      int16_t key = static_cast<int16_t>(text[0].unicode());
      int16_t typed = key;
      try {
        hearer->heardKey(key);
      } catch (const host::Error& refused) {
        keyRefusal = refused;
        return true;
      }
      // A handler that swallowed the key, or typed another one in its place (half of a UTF-16
      // pair is no character: nothing goes in).
      QChar other(static_cast<char16_t>(key));
      if (key == 0 || other.isSurrogate()) return true;
      if (key != typed) {
        QKeyEvent other(QEvent::KeyPress, 0, k->modifiers(),
                        QString(QChar(static_cast<char16_t>(key))));
        QScopedValueRollback<bool> none(keys, false);
        QCoreApplication::sendEvent(target, &other);
        return true;
      }
    }
    return false;
  }
};

// A Qt view that hears for its widget in its own event handler, before Qt's: a watching
// object of its own would cost a view several hundred bytes.
template <class View>
class Heard : public View {
 public:
  using View::View;
  Hearing hearing;

 protected:
  bool event(QEvent* e) override { return hearing.hear(this, e) || View::event(e); }
};

// The same for a view that the library does not make (the line edit of an editable combo).
class Watch final : public QObject {
 public:
  explicit Watch(QObject* parent) : QObject(parent) { parent->installEventFilter(this); }
  Hearing hearing;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override { return hearing.hear(watched, e); }
};

template <class Model, class View>
class Box : public Base<Model, View>, protected Hearer {
 public:
  template <class... Args>
  Box(WidgetSet* owner, View* view, Args&&... args)
      : Base<Model, View>(owner, view, std::forward<Args>(args)...) {
    this->view_->hearing = {this, true, false};
  }
  // The view is hidden on its way out, which may move the focus: nobody is told any more.
  ~Box() override {
    if (this->view_) this->view_->hearing = {};
  }

 protected:
  using M = model::Shown;
  void show(M what) override {
    if (what == M::TabIndex) return this->owner_->applyTabOrder();
    QWidget* v = this->view_;
    if (!v) return;
    switch (what) {
      case M::Place:
        return applyGeometry();
      case M::Enabled:
        return v->setEnabled(host::isTrue(this->enabled_));
      case M::Colours:
        colours_ = true;
        return applyColours();
      case M::Font:
        return v->setFont(fontOf(this->font_));
      case M::ToolTip:
        return v->setToolTip(this->shown(this->toolTip_));
      case M::Refresh:
        return v->update();
      default:
        return Base<Model, View>::show(what);
    }
  }
  bool canTakeFocus() const override { return this->view_; }
  void takeFocus() override { this->view_->setFocus(Qt::OtherFocusReason); }
  // Edges are rounded, not sizes, so that boxes that touch in twips touch on screen.
  void applyGeometry() {
    if (!this->view_) return;
    double tpp = this->tpp();
    int x = static_cast<int>(std::lround(this->left_ / tpp));
    int y = static_cast<int>(std::lround(this->top_ / tpp));
    int r = static_cast<int>(std::lround((this->left_ + std::max(0.0f, this->width_)) / tpp));
    int b = static_cast<int>(std::lround((this->top_ + std::max(0.0f, this->height_)) / tpp));
    placeWidget(this->view_, QRect(x, y, r - x, b - y));
  }
  // The system colours stand until a control sets its own.
  void applyColours() {
    if (!this->view_ || !colours_) return;
    QPalette p = this->view_->palette();
    const QPalette& system = QApplication::palette();
    QColor back = toQColor(this->backColor_, system), fore = toQColor(this->foreColor_, system);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::Text, fore);
    p.setColor(QPalette::WindowText, fore);
    p.setColor(QPalette::ButtonText, fore);
    this->view_->setPalette(p);
  }
  // A typed key goes to the model's KeyPress first.
  void hearKeys(Hearing& h) {
    h.hearer = this;
    h.keys = true;
  }
  void heardFocus(bool gained) override { this->focusChanged(gained); }
  void heardKey(int16_t& key) override {
    if constexpr (requires { this->raiseKeyPress(key); }) this->raiseKeyPress(key);
  }
  bool colours_ = false;
};

// ---- Command button -----------------------------------------------------------------------

class Button final : public Box<model::CommandButton, Heard<QPushButton>> {
 public:
  Button(WidgetSet* owner, std::string name)
      : Box(owner, new Heard<QPushButton>(owner->parent()), std::move(name)) {
    // The focused button takes Enter, as the default button does when nothing else has it.
    view_->setAutoDefault(true);
    view_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(view_, &QPushButton::clicked, view_, [this] { raiseClick(); });
  }
  ~Button() override { detach(); }

 private:
  void show(M what) override {
    if (!view_) return Box::show(what);
    switch (what) {
      case M::Caption: {
        QString text = shown(caption_);
        // Mirrored, Back stands on the right: its arrow points there.
        view_->setText(view_->isRightToLeft() ? turnedArrows(text) : text);
        // A reader says "Next", not "Next greater-than": the arrows are for the eye.
        return view_->setAccessibleName(
            QString::fromStdString(model::spokenButtonCaption(text.toStdString())));
      }
      case M::Colours: {
        // A button keeps its face drawn by the style, in the colour it was given.
        QPalette p = view_->palette();
        p.setColor(QPalette::Button, toQColor(backColor_, QApplication::palette()));
        return view_->setPalette(p);
      }
      case M::Default:
        view_->setDefault(host::isTrue(default_));
        view_->setProperty(kDefaultProperty, host::isTrue(default_));
        return;
      case M::Cancel:
        view_->setProperty(kCancelProperty, host::isTrue(cancel_));
        return;
      default:
        return Box::show(what);
    }
  }
};

// ---- Image box ----------------------------------------------------------------------------

class ImageView final : public Heard<QWidget> {
 public:
  explicit ImageView(QWidget* parent) : Heard(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Decoded when first painted: a frame's own picture that the first pane's replaces before
  // the window shows is never decoded.
  void setPicture(std::shared_ptr<host::Picture> p) {
    picture_ = std::move(p);
    decoded_ = false;
    image_ = QImage();
    cache_ = QPixmap();
    update();
  }
  void setStretch(bool v) {
    stretch_ = v;
    cache_ = QPixmap();
    update();
  }
  void setBorder(bool v) {
    border_ = v;
    update();
  }
  std::function<void()> onClick, onDblClick;
  // Without a handler the mouse goes through to what is under the image.
  void listen() { setAttribute(Qt::WA_TransparentForMouseEvents, !onClick && !onDblClick); }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (rect().contains(e->position().toPoint()) && onClick) onClick();
  }
  void mouseDoubleClickEvent(QMouseEvent*) override {
    if (onDblClick) onDblClick();
  }
  // The picture is scaled once, to the device pixels it fills, and blitted from then on:
  // drawing a scaled image would scale it on every paint, on Qt's worker threads.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    DevicePixels d(p);
    QRect box = d.cover(rect());
    int t = border_ ? d.thickness() : 0;
    QRect inner = box.adjusted(t, t, -t, -t);
    if (!decoded_) {
      image_ = picture_ ? decodePicture(*picture_) : QImage();
      decoded_ = true;
    }
    if (!image_.isNull() && !inner.isEmpty()) {
      QSize size =
          stretch_ ? inner.size() : d.cover(QRectF(QPointF(0, 0), QSizeF(image_.size()))).size();
      if (cache_.size() != size)
        cache_ =
            QPixmap::fromImage(size == image_.size() ? image_
                                                     : image_.scaled(size, Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation));
      p.save();
      p.setTransform(d.toLogical);
      p.setClipRect(inner);
      p.drawPixmap(inner.topLeft(), cache_);
      p.restore();
    }
    if (border_) d.frame(box, t, palette().color(QPalette::WindowText));
  }

 private:
  std::shared_ptr<host::Picture> picture_;
  bool decoded_ = true;
  QImage image_;
  QPixmap cache_;
  bool stretch_ = false;
  bool border_ = false;
};

class Image final : public Box<model::ImageBox, ImageView> {
 public:
  Image(WidgetSet* owner, std::string name)
      : Box(owner, new ImageView(owner->parent()), std::move(name)) {}
  ~Image() override {
    if (view_) view_->onClick = nullptr, view_->onDblClick = nullptr;
  }

 private:
  void show(M what) override {
    if (!view_) return Box::show(what);
    switch (what) {
      case M::Picture:
        return view_->setPicture(picture_);
      case M::Stretch:
        return view_->setStretch(host::isTrue(stretch_));
      case M::Border:
        return view_->setBorder(border_ == 1);
      case M::Handlers:
        view_->onClick = onClick_ ? std::function<void()>([this] { raiseClick(); }) : nullptr;
        view_->onDblClick =
            onDblClick_ ? std::function<void()>([this] { raiseDblClick(); }) : nullptr;
        return view_->listen();
      default:
        return Box::show(what);
    }
  }
};

// ---- Label --------------------------------------------------------------------------------

class LabelView final : public Heard<QLabel> {
 public:
  explicit LabelView(QWidget* parent) : Heard(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
  }
  // The label widget it shows, told of the mouse and of changes to its colours.
  class Listener {
   public:
    virtual void heardMouse(int which, QMouseEvent* e) = 0;  // 1 up, 2 move, 3 down
    virtual void heardClick() = 0;
    virtual void heardDblClick() = 0;
    // What it inherits, or the colour group it shows, changed.
    virtual void heardLook() = 0;

   protected:
    ~Listener() = default;
  };
  Listener* listener = nullptr;

 protected:
  void changeEvent(QEvent* e) override {
    QLabel::changeEvent(e);
    if ((e->type() == QEvent::EnabledChange || e->type() == QEvent::PaletteChange) && listener)
      listener->heardLook();
  }
  void mousePressEvent(QMouseEvent* e) override {
    afterDouble_ = false;
    if (listener) listener->heardMouse(3, e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (listener) listener->heardMouse(2, e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (listener) listener->heardMouse(1, e);
    // The release that ends a double click is no click of its own.
    if (!afterDouble_ && rect().contains(e->position().toPoint()) && listener)
      listener->heardClick();
    afterDouble_ = false;
  }
  void mouseDoubleClickEvent(QMouseEvent*) override {
    afterDouble_ = true;
    if (listener) listener->heardDblClick();
  }

 private:
  bool afterDouble_ = false;
};

class TextLabel final : public Box<model::Label, LabelView>, LabelView::Listener {
 public:
  TextLabel(WidgetSet* owner, std::string name)
      : Box(owner, new LabelView(owner->parent()), std::move(name)) {
    view_->setMouseTracking(true);
    view_->listener = this;
    applyLook();
  }
  ~TextLabel() override {
    if (view_) view_->listener = nullptr;
  }

 private:
  void heardMouse(int which, QMouseEvent* e) override {
    if (!hearsMouse(which)) return;
    int16_t button = which == 2 ? mouseButton(e->buttons()) : mouseButton(e->button());
    int16_t shift = shiftState(e->modifiers());
    float x = static_cast<float>(e->position().x() * tpp());
    float y = static_cast<float>(e->position().y() * tpp());
    raiseMouse(which, button, shift, x, y);
  }
  void heardClick() override { raiseClick(); }
  void heardDblClick() override { raiseDblClick(); }
  void heardLook() override { applyLook(); }
  void show(M what) override {
    if (!view_) return Box::show(what);
    switch (what) {
      case M::Caption: {
        QString text = shown(caption_);
        if (text.contains('&')) {
          view_->setTextFormat(Qt::RichText);
          view_->setText(mnemonicHtml(text));
        } else {
          view_->setTextFormat(Qt::PlainText);
          view_->setText(text);
        }
        fitText();
        setSpokenCaption(view_, text.toStdString());
        return labelWidgets(*owner_);
      }
      case M::Colours:
      case M::BackStyle:
        return applyLook();
      case M::Font:
        view_->setFont(fontOf(font_));
        return fitText();
      case M::WordWrap:
        view_->setWordWrap(host::isTrue(wordWrap_));
        return fitText();
      case M::AutoSize:
        return fitText();
      default:
        return Box::show(what);
    }
  }
  // The label shows its colours in every colour group. A palette of its own costs most of a
  // kilobyte, so it takes one only once what it inherits shows other colours in a group it
  // shows now: the disabled group only while it is disabled.
  void applyLook() {
    if (!view_ || applyingLook_) return;
    QScopedValueRollback<bool> applying(applyingLook_, true);
    const QPalette& system = QApplication::palette();
    const QColor back = toQColor(backColor_, system), fore = toQColor(foreColor_, system);
    QPalette p = view_->palette();
    bool own = view_->testAttribute(Qt::WA_SetPalette);
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      if (g != QPalette::Disabled || !view_->isEnabled())
        own =
            own || p.color(g, QPalette::Window) != back || p.color(g, QPalette::WindowText) != fore;
    if (own) {
      p.setColor(QPalette::Window, back);
      p.setColor(QPalette::WindowText, fore);
      view_->setPalette(p);
    }
    if (view_->autoFillBackground() != (backStyle_ == 1))
      view_->setAutoFillBackground(backStyle_ == 1);
    view_->update();
  }
  bool applyingLook_ = false;
  // A label that sizes itself grows to its text; with word wrap it keeps its width.
  void fitText() {
    if (!view_ || !host::isTrue(autoSize_)) return;
    QSize hint = view_->sizeHint();
    int w = host::isTrue(wordWrap_) && width_ > 0 ? view_->width() : hint.width();
    int h = host::isTrue(wordWrap_) && width_ > 0 ? view_->heightForWidth(w) : hint.height();
    width_ = static_cast<float>(w * tpp());
    height_ = static_cast<float>(std::max(h, 0) * tpp());
    applyGeometry();
  }
};

// ---- Line ---------------------------------------------------------------------------------

class LineView final : public QWidget {
 public:
  explicit LineView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QPoint from, to;  // in this widget's coordinates
  QColor colour;
  int width = 1;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (from.x() != to.x() && from.y() != to.y()) {
      QPen pen(colour);
      pen.setWidth(width);
      pen.setCapStyle(Qt::SquareCap);
      p.setPen(pen);
      p.drawLine(from, to);
      return;
    }
    // Level and upright lines, the frame's groove and borders, cover whole device pixels
    // from their first logical pixel's device edge on, at least one thick.
    DevicePixels d(p);
    QRect span = QRect(from, to).normalized().adjusted(-(width - 1) / 2, -(width - 1) / 2, 0, 0);
    QRect start = d.cover(QRectF(span.topLeft(), QSizeF(1, 1)));
    QRect end = d.cover(QRectF(span.bottomRight(), QSizeF(1, 1)));
    int t = d.thickness(width);
    bool level = from.y() == to.y();
    QRect line = level ? QRect(start.left(), start.top(), end.right() - start.left() + 1, t)
                       : QRect(start.left(), start.top(), t, end.bottom() - start.top() + 1);
    d.fill(line, colour);
  }
};

class LineWidget final : public Base<model::Line, LineView> {
 public:
  LineWidget(WidgetSet* owner, std::string name)
      : Base(owner, new LineView(owner->parent()), std::move(name)) {
    applyShape();
  }

 private:
  void show(model::Shown what) override {
    if (what == model::Shown::Shape) return applyShape();
    Base::show(what);
  }
  void restacked(int16_t position) override {
    if (!view_) return;
    if (position == 0)
      view_->raise();
    else
      view_->lower();
  }
  void applyShape() {
    if (!view_) return;
    double tpp = this->tpp();
    QPoint a(static_cast<int>(std::lround(x1_ / tpp)), static_cast<int>(std::lround(y1_ / tpp)));
    QPoint b(static_cast<int>(std::lround(x2_ / tpp)), static_cast<int>(std::lround(y2_ / tpp)));
    int w = std::max<int>(1, width_);
    QRect box = QRect(a, b).normalized().adjusted(-(w - 1) / 2, -(w - 1) / 2, w / 2, w / 2);
    view_->from = a - box.topLeft();
    view_->to = b - box.topLeft();
    view_->colour = toQColor(colour_, QApplication::palette());
    view_->width = w;
    placeWidget(view_, box);
    view_->update();
  }
};

// ---- Text box -----------------------------------------------------------------------------

class EditView final : public Heard<QLineEdit> {
 public:
  explicit EditView(QWidget* parent) : Heard(parent) {}
  std::function<void()> onFocusIn;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (onFocusIn && !HoldFocusEvents::held()) onFocusIn();
  }
};

// The line edit takes the focus first (it may select its text), then the box reports it.
class TextField final : public Box<model::TextBox, EditView> {
 public:
  TextField(WidgetSet* owner, std::string name)
      : Box(owner, new EditView(owner->parent()), std::move(name), false) {
    QObject::connect(view_, &QLineEdit::textChanged, view_, [this](const QString& t) {
      if (!setting_) edited(t.toStdString());
    });
    QObject::connect(view_, &QLineEdit::selectionChanged, view_, [this] { readSelection(); });
    QObject::connect(view_, &QLineEdit::cursorPositionChanged, view_,
                     [this](int, int) { readSelection(); });
    view_->onFocusIn = [this] { focusChanged(true); };
    hearKeys(view_->hearing);
  }
  ~TextField() override {
    detach();
    if (view_) view_->onFocusIn = nullptr;
  }

 private:
  void heardFocus(bool gained) override {
    if (!gained) focusChanged(false);
  }
  void show(M what) override {
    if (!view_) return Box::show(what);
    switch (what) {
      case M::Text: {
        QScopedValueRollback<bool> quiet(setting_, true);
        return view_->setText(QString::fromStdString(text_));
      }
      case M::Selection: {
        QScopedValueRollback<bool> quiet(setting_, true);
        if (selLength_ > 0)
          view_->setSelection(selStart_, selLength_);
        else
          view_->setCursorPosition(selStart_);
        return;
      }
      case M::PasswordChar:
        return view_->setEchoMode(password_.empty() ? QLineEdit::Normal : QLineEdit::Password);
      case M::MaxLength:
        return view_->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
      case M::Locked:
        return view_->setReadOnly(host::isTrue(locked_));
      default:
        return Box::show(what);
    }
  }
  void readSelection() {
    if (setting_ || !view_) return;
    if (view_->hasSelectedText())
      selected(view_->selectionStart(), static_cast<int32_t>(view_->selectedText().size()));
    else
      selected(view_->cursorPosition(), 0);
  }
};

// ---- Check box ----------------------------------------------------------------------------

class CheckView final : public Heard<QCheckBox> {
 public:
  explicit CheckView(QWidget* parent) : Heard(parent) {}

 protected:
  // The user toggles between unchecked and checked; only code sets the greyed state.
  void nextCheckState() override {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
};

class Check final : public Box<model::CheckBox, CheckView> {
 public:
  Check(WidgetSet* owner, std::string name)
      : Box(owner, new CheckView(owner->parent()), std::move(name)) {
    QObject::connect(view_, &QCheckBox::stateChanged, view_, [this](int state) {
      if (!setting_) toggled(state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
    });
  }
  ~Check() override { detach(); }

 private:
  void show(M what) override {
    if (!view_) return Box::show(what);
    switch (what) {
      case M::Caption:
        view_->setText(shown(caption_));
        return labelWidgets(*owner_);
      case M::Value: {
        QScopedValueRollback<bool> quiet(setting_, true);
        return view_->setCheckState(value_ == 1   ? Qt::Checked
                                    : value_ == 2 ? Qt::PartiallyChecked
                                                  : Qt::Unchecked);
      }
      default:
        return Box::show(what);
    }
  }
};

// ---- Option button ------------------------------------------------------------------------

// An option button alone in its set has no button group (one costs a kilobyte): it keeps its
// check as the one button of an exclusive group does, against a click and a reader's toggle.
class OptionView final : public Heard<QRadioButton> {
 public:
  explicit OptionView(QWidget* parent) : Heard(parent) {}

 protected:
  void nextCheckState() override {
    if (group() || !isChecked()) Heard::nextCheckState();
  }
};

class Option final : public Box<model::OptionButton, OptionView> {
 public:
  Option(WidgetSet* owner, std::string name, std::string group)
      : Box(owner, new OptionView(owner->parent()), std::move(name), std::move(group)) {
    owner->joinGroup(view_, group_);
    QObject::connect(view_, &QRadioButton::toggled, view_, [this](bool on) {
      if (setting_) return;
      if (on) {
        chosen();
      } else if (!view_->group()) {
        QScopedValueRollback<bool> quiet(setting_, true);
        view_->setChecked(true);
      } else {
        value_ = host::False;
      }
    });
  }
  ~Option() override { detach(); }

 private:
  void show(M what) override {
    if (!view_) return Box::show(what);
    switch (what) {
      case M::Caption:
        view_->setText(shown(caption_));
        return labelWidgets(*owner_);
      case M::Value: {
        QScopedValueRollback<bool> quiet(setting_, true);
        // An exclusive group cannot uncheck its checked button.
        QButtonGroup* g = view_->group();
        if (g) g->setExclusive(false);
        view_->setChecked(host::isTrue(value_));
        if (g) g->setExclusive(true);
        return;
      }
      default:
        return Box::show(what);
    }
  }
};

// ---- Multi-line text box ------------------------------------------------------------------

class MultiField final : public Box<model::TextBox, Heard<QPlainTextEdit>> {
 public:
  MultiField(WidgetSet* owner, std::string name)
      : Box(owner, new Heard<QPlainTextEdit>(owner->parent()), std::move(name), true) {
    view_->setTabChangesFocus(true);
    QObject::connect(view_, &QPlainTextEdit::textChanged, view_, [this] {
      if (setting_ || !view_) return;
      std::string t = view_->toPlainText().toStdString();
      if (maxLength_ > 0 && static_cast<int32_t>(view_->toPlainText().size()) > maxLength_) {
        // Past the limit what was typed does not go in.
        QString cut = view_->toPlainText().left(maxLength_);
        QScopedValueRollback<bool> quiet(setting_, true);
        view_->setPlainText(cut);
        view_->moveCursor(QTextCursor::End);
        t = cut.toStdString();
      }
      edited(t);
    });
    QObject::connect(view_, &QPlainTextEdit::cursorPositionChanged, view_,
                     [this] { readSelection(); });
    QObject::connect(view_, &QPlainTextEdit::selectionChanged, view_, [this] { readSelection(); });
    hearKeys(view_->hearing);
  }
  ~MultiField() override { detach(); }

 private:
  void show(M what) override {
    if (!view_) return Box::show(what);
    switch (what) {
      case M::Text: {
        QScopedValueRollback<bool> quiet(setting_, true);
        return view_->setPlainText(QString::fromStdString(text_));
      }
      case M::Selection: {
        QScopedValueRollback<bool> quiet(setting_, true);
        QTextCursor c = view_->textCursor();
        c.setPosition(selStart_);
        c.setPosition(selStart_ + selLength_, QTextCursor::KeepAnchor);
        return view_->setTextCursor(c);
      }
      case M::Locked:
        return view_->setReadOnly(host::isTrue(locked_));
      default:
        // A multi-line box shows its text: the password character is kept for a single-line
        // one; its limit holds for what is typed.
        return Box::show(what);
    }
  }
  void readSelection() {
    if (setting_ || !view_) return;
    QTextCursor c = view_->textCursor();
    selected(c.selectionStart(), c.selectionEnd() - c.selectionStart());
  }
};

// ---- List box and combo box ---------------------------------------------------------------

class ListField final : public Box<model::ListBox, Heard<QListWidget>> {
 public:
  ListField(WidgetSet* owner, std::string name)
      : Box(owner, new Heard<QListWidget>(owner->parent()), std::move(name)) {
    QObject::connect(view_, &QListWidget::currentRowChanged, view_, [this](int row) {
      if (!setting_) chosen(row);
    });
    QObject::connect(view_, &QListWidget::itemDoubleClicked, view_,
                     [this](QListWidgetItem*) { raiseDblClick(); });
  }
  ~ListField() override { detach(); }

 private:
  void insertItem(int32_t pos, const std::string& item) override {
    if (!view_) return;
    QScopedValueRollback<bool> quiet(setting_, true);
    view_->insertItem(pos, shown(item));
  }
  void removeItem(int32_t pos) override {
    if (!view_) return;
    QScopedValueRollback<bool> quiet(setting_, true);
    delete view_->takeItem(pos);
  }
  void clearItems() override {
    if (!view_) return;
    QScopedValueRollback<bool> quiet(setting_, true);
    view_->clear();
  }
  void showItem(int32_t pos) override {
    if (view_) view_->item(pos)->setText(shown(items_[static_cast<size_t>(pos)]));
  }
  void show(M what) override {
    if (what != M::ListIndex || !view_) return Box::show(what);
    QScopedValueRollback<bool> quiet(setting_, true);
    view_->setCurrentRow(index_);
  }
};

class Combo final : public Box<model::ComboBox, Heard<QComboBox>> {
 public:
  Combo(WidgetSet* owner, std::string name)
      : Box(owner, new Heard<QComboBox>(owner->parent()), std::move(name)) {
    view_->setInsertPolicy(QComboBox::NoInsert);
    // The view takes the editable state when it first shows: a form read from a file sets
    // its combos' style straight after making them, and the line edit and drop-down of an
    // editable view are dear to make and to throw away again.
    shown_ = new OnFirstShow(view_, [this] {
      shown_ = nullptr;
      show(M::Editable);
    });
    QObject::connect(view_, qOverload<int>(&QComboBox::activated), view_, [this](int i) {
      if (!setting_) chosen(i);
    });
  }
  ~Combo() override {
    delete shown_;
    detach();
  }

 private:
  void show(M what) override {
    if (!view_) return Box::show(what);
    switch (what) {
      case M::Editable: {
        if (shown_) return;  // not shown yet
        {
          QScopedValueRollback<bool> quiet(setting_, true);
          view_->setEditable(host::isTrue(editable_));
          // The index first: choosing an item writes its text into the line edit.
          view_->setCurrentIndex(index_);
          if (host::isTrue(editable_)) view_->setEditText(QString::fromStdString(text_));
        }
        return wireEdit();
      }
      case M::Text:
        if (host::isTrue(editable_)) {
          QScopedValueRollback<bool> quiet(setting_, true);
          view_->setEditText(QString::fromStdString(text_));
        }
        return;
      case M::ListIndex: {
        QScopedValueRollback<bool> quiet(setting_, true);
        return view_->setCurrentIndex(index_);
      }
      default:
        return Box::show(what);
    }
  }
  // The line edit of an editable combo reports typing; it is made anew with the editable state.
  void wireEdit() {
    if (!view_ || !view_->lineEdit()) return;
    QLineEdit* edit = view_->lineEdit();
    if (edit == wired_) return;
    wired_ = edit;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& t) {
      if (!setting_) edited(t.toStdString());
    });
    hearKeys((new Watch(edit))->hearing);
  }
  void insertItem(int32_t pos, const std::string& item) override {
    if (!view_) return;
    QScopedValueRollback<bool> quiet(setting_, true);
    // An editable combo's chosen item becomes its text, which must stay the developer's.
    view_->insertItem(pos, host::isTrue(editable_) ? QString::fromStdString(item) : shown(item));
    view_->setCurrentIndex(index_);
    if (host::isTrue(editable_)) view_->setEditText(QString::fromStdString(text_));
  }
  void removeItem(int32_t pos) override {
    if (!view_) return;
    QScopedValueRollback<bool> quiet(setting_, true);
    view_->removeItem(pos);
  }
  void clearItems() override {
    if (!view_) return;
    QScopedValueRollback<bool> quiet(setting_, true);
    view_->clear();
    if (host::isTrue(editable_)) view_->setEditText(QString::fromStdString(text_));
  }
  void showItem(int32_t pos) override {
    if (view_) view_->setItemText(pos, QString::fromStdString(items_[static_cast<size_t>(pos)]));
  }
  QPointer<QLineEdit> wired_;
  // Until the view first shows; then null.
  QPointer<OnFirstShow> shown_;
};

// ---- Progress bar -------------------------------------------------------------------------

class Progress final : public Box<model::ProgressBar, Heard<QProgressBar>> {
 public:
  Progress(WidgetSet* owner, std::string name)
      : Box(owner, new Heard<QProgressBar>(owner->parent()), std::move(name)) {
    view_->setRange(min_, max_);
    view_->setValue(value_);
    view_->setTextVisible(false);
  }

 private:
  void show(M what) override {
    if (!view_) return Box::show(what);
    switch (what) {
      case M::Range:
        view_->setRange(min_, max_);
        return view_->setValue(value_);
      case M::Value:
        return view_->setValue(value_);
      default:
        return Box::show(what);
    }
  }
};

// ---- Group box ----------------------------------------------------------------------------

// ---- Group box ----------------------------------------------------------------------------

class GroupView final : public Heard<QGroupBox> {
 public:
  explicit GroupView(QWidget* parent) : Heard(parent) {}
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QGroupBox::mouseReleaseEvent(e);
    if (rect().contains(e->position().toPoint()) && onClick) onClick();
  }
};

class Group final : public Box<model::GroupBox, GroupView> {
 public:
  Group(WidgetSet* owner, std::string name)
      : Box(owner, new GroupView(owner->parent()), std::move(name)) {
    view_->onClick = [this] { raiseClick(); };
  }
  ~Group() override {
    if (view_) view_->onClick = nullptr;
  }

 private:
  void show(M what) override {
    if (what == M::Caption && view_) return view_->setTitle(shown(caption_));
    Box::show(what);
  }
};

}  // namespace

// ---- WidgetSet ----------------------------------------------------------------------------

struct WidgetSet::Impl {
  QPointer<QWidget> parent;
  std::unique_ptr<OptionKeys> optionKeys;
  // Made with the set's second option button: most sets have none or one.
  std::unique_ptr<std::map<std::string, QPointer<QButtonGroup>, std::less<>>> groups;
};

WidgetSet::WidgetSet(std::weak_ptr<Host> host, QWidget* parent)
    : model::WidgetSet("Tramvel"), host_(std::move(host)), impl_(std::make_unique<Impl>()) {
  impl_->parent = parent;
  canFocus = [this] {
    QWidget* p = impl_->parent;
    return p && p->window() && p->window()->isVisible();
  };
}

WidgetSet::~WidgetSet() {
  impl_->optionKeys.reset();
  // The widgets leave their groups before the groups go.
  clearWidgets();
  if (impl_->groups)
    for (auto& [name, g] : *impl_->groups) delete g.data();
}

QWidget* WidgetSet::parent() const noexcept { return impl_->parent; }

void WidgetSet::moveTo(QWidget* parent) { impl_->parent = parent; }

double WidgetSet::twipsPerPixel() const {
  auto h = host_.lock();
  return h ? h->twipsPerPixel() : 15.0;
}

QButtonGroup* WidgetSet::group(std::string_view name) {
  auto& groups = *impl_->groups;
  auto it = groups.find(name);
  if (it != groups.end() && it->second) return it->second;
  auto* g = new QButtonGroup();
  g->setExclusive(true);
  groups[std::string(name)] = g;
  return g;
}

void WidgetSet::joinGroup(QAbstractButton* button, std::string_view name) {
  if (!impl_->groups) {
    std::vector<Option*> before;
    for (const auto& w : all())
      if (auto* o = dynamic_cast<Option*>(w.get()); o && o->qview()) before.push_back(o);
    if (before.empty()) return;
    impl_->groups = std::make_unique<decltype(impl_->groups)::element_type>();
    for (Option* o : before) group(o->group())->addButton(o->qview());
  }
  group(name)->addButton(button);
}

void WidgetSet::applyTabOrder() {
  QWidget* previous = nullptr;
  for (host::Widget* w : tabOrder()) {
    QWidget* v = qtWidget(*w);
    if (!v) continue;
    if (previous) QWidget::setTabOrder(previous, v);
    previous = v;
  }
  labelWidgets(*this);
}

std::shared_ptr<host::CommandButton> WidgetSet::CreateCommandButton(std::string_view name) {
  return adopt(std::make_shared<Button>(this, std::string(name)));
}
std::shared_ptr<host::ImageBox> WidgetSet::CreateImageBox(std::string_view name) {
  return adopt(std::make_shared<Image>(this, std::string(name)));
}
std::shared_ptr<host::Label> WidgetSet::CreateLabel(std::string_view name) {
  return adopt(std::make_shared<TextLabel>(this, std::string(name)));
}
std::shared_ptr<host::Line> WidgetSet::CreateLine(std::string_view name) {
  return adopt(std::make_shared<LineWidget>(this, std::string(name)));
}
std::shared_ptr<host::TextBox> WidgetSet::CreateTextBox(std::string_view name) {
  return adopt(std::make_shared<TextField>(this, std::string(name)));
}
std::shared_ptr<host::CheckBox> WidgetSet::CreateCheckBox(std::string_view name) {
  return adopt(std::make_shared<Check>(this, std::string(name)));
}
std::shared_ptr<host::OptionButton> WidgetSet::CreateOptionButton(std::string_view name,
                                                                  std::string_view group) {
  if (!onForm_ && !impl_->optionKeys && impl_->parent)
    impl_->optionKeys = std::make_unique<OptionKeys>(impl_->parent, [this] {
      return OptionKeys::Keyboard{tabOrder(), model::createdGroup};
    });
  return adopt(std::make_shared<Option>(this, std::string(name), std::string(group)));
}
std::shared_ptr<host::TextBox> WidgetSet::CreateMultiLineTextBox(std::string_view name) {
  return adopt(std::make_shared<MultiField>(this, std::string(name)));
}
std::shared_ptr<host::ListBox> WidgetSet::CreateListBox(std::string_view name) {
  return adopt(std::make_shared<ListField>(this, std::string(name)));
}
std::shared_ptr<host::ComboBox> WidgetSet::CreateComboBox(std::string_view name) {
  return adopt(std::make_shared<Combo>(this, std::string(name)));
}
std::shared_ptr<host::ProgressBar> WidgetSet::CreateProgressBar(std::string_view name) {
  return adopt(std::make_shared<Progress>(this, std::string(name)));
}
std::shared_ptr<host::GroupBox> WidgetSet::CreateGroupBox(std::string_view name) {
  return adopt(std::make_shared<Group>(this, std::string(name)));
}

QWidget* qtWidget(const host::Widget& w) {
  auto* b = dynamic_cast<const Backed*>(&w);
  return b ? b->view() : nullptr;
}

}  // namespace tramvel::qt

namespace tramvel::qt {

// Buttons go through Qt's own click, which a disabled view ignores; labels raise their handler
// directly, without the mouse's press and release, as the headless host does.
void click(host::Widget& w) {
  if (!host::isTrue(w.Visible()) || !model::takesInput(w)) return;
  if (auto* l = dynamic_cast<TextLabel*>(&w)) {
    l->raiseClick();
  } else if (auto* g = dynamic_cast<Group*>(&w)) {
    g->raiseClick();
  } else if (auto* im = dynamic_cast<Image*>(&w)) {
    im->raiseClick();
  } else if (auto* b = qobject_cast<QAbstractButton*>(qtWidget(w))) {
    b->click();
  }
}

// Each character goes to the widget as the keyboard sends it.
void type(host::Widget& w, std::string_view text) {
  if (!base::isUtf8(text))
    host::raise(host::errc::InvalidProcedureCall, "Tramvel", "The text typed is not UTF-8");
  QWidget* v = qtWidget(w);
  if (!v || !host::isTrue(w.Visible()) || !model::takesInput(w)) return;
  if (auto* combo = qobject_cast<QComboBox*>(v); combo && combo->lineEdit()) v = combo->lineEdit();
  // The user types at the end of what the box holds.
  if (auto* line = qobject_cast<QLineEdit*>(v)) line->end(false);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(v)) plain->moveCursor(QTextCursor::End);
  for (std::string_view rest = text; !rest.empty();) {
    size_t n = base::firstCharacter(rest).length;
    QString t = QString::fromUtf8(rest.data(), static_cast<qsizetype>(n));
    int key = rest[0] == '\b' ? Qt::Key_Backspace : rest[0] == '\r' ? Qt::Key_Return : 0;
    rest.remove_prefix(n);
    keyRefusal.reset();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
    QCoreApplication::sendEvent(v, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
    QCoreApplication::sendEvent(v, &release);
    if (keyRefusal) {
      host::Error refused = *keyRefusal;
      keyRefusal.reset();
      throw refused;
    }
  }
}

void dblClick(host::Widget& w) {
  if (!host::isTrue(w.Visible()) || !model::takesInput(w)) return;
  if (auto* l = dynamic_cast<TextLabel*>(&w)) {
    l->raiseDblClick();
  } else if (auto* li = dynamic_cast<ListField*>(&w)) {
    li->raiseDblClick();
  } else if (auto* im = dynamic_cast<Image*>(&w)) {
    im->raiseDblClick();
  } else {
    click(w);
  }
}

}  // namespace tramvel::qt
