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
#include "tramvel/qt/accessibility_p.h"
#include "tramvel/qt/appearance.h"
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

QFont fontOf(const std::shared_ptr<host::Font>& f) { return f ? toQFont(*f) : QFont(); }

// Each widget keeps the values and mirrors them into its view while the view exists.
template <class Interface, class View>
class Base : public Interface, public Backed {
 public:
  Base(WidgetSet* owner, std::string name, host::WidgetKind kind, View* view)
      : owner_(owner), name_(std::move(name)), kind_(kind), view_(view) {
    view_->setObjectName(QString::fromStdString(name_));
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

  std::string_view Name() const override { return name_; }
  host::WidgetKind Kind() const override { return kind_; }
  Boolean Visible() const override { return visible_; }
  void SetVisible(Boolean v) override {
    visible_ = host::toBool16(v != 0);
    if (view_) view_->setVisible(host::isTrue(visible_));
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
  void focusHere(bool enabled) {
    if (!owner_->focusable() || !host::isTrue(visible_) || !enabled || !view_)
      host::raise(host::errc::InvalidProcedureCall, "Tramvel", "The widget cannot take the focus");
    view_->setFocus(Qt::OtherFocusReason);
  }

  WidgetSet* owner_;
  std::string name_;
  host::WidgetKind kind_;
  QPointer<View> view_;
  Boolean visible_ = host::True;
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

// Watches a view's focus and typed keys for its host widget.
class Watch final : public QObject {
 public:
  explicit Watch(QObject* parent) : QObject(parent) { parent->installEventFilter(this); }
  std::function<void(bool)> onFocus;
  host::KeyPressHandler onKey;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    bool focus = e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut;
    if (focus && onFocus && !HoldFocusEvents::held()) onFocus(e->type() == QEvent::FocusIn);
    if (e->type() == QEvent::KeyPress && onKey) {
      auto* k = static_cast<QKeyEvent*>(e);
      QString text = k->text();
      if (text.size() != 1 || (!text[0].isPrint() && text[0] != '\b' && text[0] != '\r'))
        return false;
      int16_t key = static_cast<int16_t>(text[0].unicode());
      int16_t typed = key;
      try {
        onKey(key);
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
        QScopedValueRollback<host::KeyPressHandler> none(onKey, nullptr);
        QCoreApplication::sendEvent(parent(), &other);
        return true;
      }
    }
    return false;
  }
};

template <class Interface, class View>
class BoxBase : public Base<Interface, View> {
 public:
  BoxBase(WidgetSet* owner, std::string name, host::WidgetKind kind, View* view)
      : Base<Interface, View>(owner, std::move(name), kind, view), watch_(new Watch(view)) {}
  // The view is hidden on its way out, which may move the focus: nobody is told any more.
  ~BoxBase() override {
    if (watch_) watch_->onFocus = nullptr, watch_->onKey = nullptr;
  }
  Boolean Enabled() const override { return enabled_; }
  void SetEnabled(Boolean v) override {
    enabled_ = host::toBool16(v != 0);
    if (this->view_) this->view_->setEnabled(host::isTrue(enabled_));
  }
  uint32_t BackColor() const override { return backColor_; }
  void SetBackColor(uint32_t v) override {
    backColor_ = v;
    colours_ = true;
    applyColours();
  }
  uint32_t ForeColor() const override { return foreColor_; }
  void SetForeColor(uint32_t v) override {
    foreColor_ = v;
    colours_ = true;
    applyColours();
  }
  std::shared_ptr<host::Font> Font() const override { return font_; }
  void SetFont(std::shared_ptr<host::Font> v) override {
    font_ = std::move(v);
    if (this->view_) this->view_->setFont(fontOf(font_));
  }
  std::string ToolTipText() const override { return toolTip_; }
  void SetToolTipText(const std::string& v) override {
    toolTip_ = v;
    if (this->view_) this->view_->setToolTip(this->shown(v));
  }
  void OnFocusChange(std::function<void(bool)> h) override {
    if (watch_) watch_->onFocus = std::move(h);
  }
  float Left() const override { return left_; }
  float Top() const override { return top_; }
  float Width() const override { return width_; }
  float Height() const override { return height_; }
  void SetLeft(float v) override { Move(v, top_, width_, height_); }
  void SetTop(float v) override { Move(left_, v, width_, height_); }
  void SetWidth(float v) override { Move(left_, top_, v, height_); }
  void SetHeight(float v) override { Move(left_, top_, width_, v); }
  void Move(float l, float t, float w, float h) override {
    left_ = l, top_ = t, width_ = w, height_ = h;
    applyGeometry();
  }
  void Refresh() override {
    if (this->view_) this->view_->update();
  }
  int TabIndex() const override { return tabIndex_; }
  void SetTabIndex(int v) override {
    tabIndex_ = v;
    this->owner_->applyTabOrder();
  }

 protected:
  // Edges are rounded, not sizes, so that boxes that touch in twips touch on screen.
  void applyGeometry() {
    if (!this->view_) return;
    double tpp = this->tpp();
    int x = static_cast<int>(std::lround(left_ / tpp));
    int y = static_cast<int>(std::lround(top_ / tpp));
    int r = static_cast<int>(std::lround((left_ + std::max(0.0f, width_)) / tpp));
    int b = static_cast<int>(std::lround((top_ + std::max(0.0f, height_)) / tpp));
    placeWidget(this->view_, QRect(x, y, r - x, b - y));
  }
  // The system colours stand until a control sets its own.
  void applyColours() {
    if (!this->view_ || !colours_) return;
    QPalette p = this->view_->palette();
    const QPalette& system = QApplication::palette();
    QColor back = toQColor(backColor_, system), fore = toQColor(foreColor_, system);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::Text, fore);
    p.setColor(QPalette::WindowText, fore);
    p.setColor(QPalette::ButtonText, fore);
    this->view_->setPalette(p);
  }
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int tabIndex_ = -1;
  Boolean enabled_ = host::True;
  uint32_t backColor_ = 0x8000000F, foreColor_ = 0x80000012;
  bool colours_ = false;
  std::shared_ptr<host::Font> font_;
  std::string toolTip_;
  QPointer<Watch> watch_;
};

// ---- Command button -----------------------------------------------------------------------

class Button final : public BoxBase<host::CommandButton, QPushButton> {
 public:
  Button(WidgetSet* owner, std::string name)
      : BoxBase(owner, std::move(name), host::WidgetKind::CommandButton,
                new QPushButton(owner->parent())) {
    // The focused button takes Enter, as the default button does when nothing else has it.
    view_->setAutoDefault(true);
    view_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(view_, &QPushButton::clicked, view_, [this] {
      if (onClick_) onClick_();
    });
  }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& v) override {
    caption_ = v;
    if (!view_) return;
    QString text = shown(v);
    // Mirrored, Back stands on the right: its arrow points there.
    view_->setText(view_->isRightToLeft() ? turnedArrows(text) : text);
    // A reader says "Next", not "Next greater-than": the arrows are for the eye.
    view_->setAccessibleName(
        QString::fromStdString(model::spokenButtonCaption(text.toStdString())));
  }
  ~Button() override { detach(); }
  Boolean Enabled() const override { return enabled_; }
  void SetEnabled(Boolean v) override {
    enabled_ = host::toBool16(v != 0);
    if (view_) view_->setEnabled(host::isTrue(enabled_));
  }
  uint32_t BackColor() const override { return backColor_; }
  void SetBackColor(uint32_t v) override {
    backColor_ = v;
    if (!view_) return;
    QPalette p = view_->palette();
    p.setColor(QPalette::Button, toQColor(v, QApplication::palette()));
    view_->setPalette(p);
  }
  std::shared_ptr<host::Font> Font() const override { return font_; }
  void SetFont(std::shared_ptr<host::Font> v) override {
    font_ = std::move(v);
    if (view_) view_->setFont(fontOf(font_));
  }
  Boolean Default() const override { return default_; }
  void SetDefault(Boolean v) override {
    default_ = host::toBool16(v != 0);
    if (!view_) return;
    view_->setDefault(host::isTrue(default_));
    view_->setProperty(kDefaultProperty, host::isTrue(default_));
  }
  Boolean Cancel() const override { return cancel_; }
  void SetCancel(Boolean v) override {
    cancel_ = host::toBool16(v != 0);
    if (view_) view_->setProperty(kCancelProperty, host::isTrue(cancel_));
  }
  void SetFocus() override { focusHere(host::isTrue(enabled_)); }
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }

 private:
  std::string caption_;
  Boolean enabled_ = host::True;
  uint32_t backColor_ = 0x8000000F;
  std::shared_ptr<host::Font> font_;
  Boolean default_ = host::False, cancel_ = host::False;
  std::function<void()> onClick_;
};

// ---- Image box ----------------------------------------------------------------------------

class ImageView final : public QWidget {
 public:
  explicit ImageView(QWidget* parent) : QWidget(parent) {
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

class Image final : public BoxBase<host::ImageBox, ImageView> {
 public:
  Image(WidgetSet* owner, std::string name)
      : BoxBase(owner, std::move(name), host::WidgetKind::ImageBox,
                new ImageView(owner->parent())) {}
  std::shared_ptr<host::Picture> Picture() const override { return picture_; }
  void SetPicture(std::shared_ptr<host::Picture> v) override {
    bool same = v == picture_;
    picture_ = std::move(v);
    if (view_ && !same) view_->setPicture(picture_);
  }
  Boolean Stretch() const override { return stretch_; }
  void SetStretch(Boolean v) override {
    bool changed = host::isTrue(stretch_) != (v != 0);
    stretch_ = host::toBool16(v != 0);
    if (view_ && changed) view_->setStretch(host::isTrue(stretch_));
  }
  int16_t BorderStyle() const override { return border_; }
  void SetBorderStyle(int16_t v) override {
    if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
    border_ = v;
    if (view_) view_->setBorder(v == 1);
  }
  void OnClick(std::function<void()> h) override {
    if (!view_) return;
    view_->onClick = std::move(h);
    view_->listen();
  }
  void OnDblClick(std::function<void()> h) override {
    if (!view_) return;
    view_->onDblClick = std::move(h);
    view_->listen();
  }
  ~Image() override {
    if (view_) view_->onClick = nullptr, view_->onDblClick = nullptr;
  }

 private:
  std::shared_ptr<host::Picture> picture_;
  Boolean stretch_ = host::False;
  int16_t border_ = 0;
};

// ---- Label --------------------------------------------------------------------------------

class LabelView final : public QLabel {
 public:
  explicit LabelView(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
  }
  std::function<void(int which, QMouseEvent*)> onMouse;  // 1 up, 2 move, 3 down
  std::function<void()> onClick, onDblClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    afterDouble_ = false;
    if (onMouse) onMouse(3, e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (onMouse) onMouse(2, e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (onMouse) onMouse(1, e);
    // The release that ends a double click is no click of its own.
    if (!afterDouble_ && rect().contains(e->position().toPoint()) && onClick) onClick();
    afterDouble_ = false;
  }
  void mouseDoubleClickEvent(QMouseEvent*) override {
    afterDouble_ = true;
    if (onDblClick) onDblClick();
  }

 private:
  bool afterDouble_ = false;
};

class TextLabel final : public BoxBase<host::Label, LabelView> {
 public:
  TextLabel(WidgetSet* owner, std::string name)
      : BoxBase(owner, std::move(name), host::WidgetKind::Label, new LabelView(owner->parent())) {
    view_->setMouseTracking(true);
    view_->onMouse = [this](int which, QMouseEvent* e) {
      host::MouseHandler& h = onMouse_[which - 1];
      if (!h) return;
      int16_t button = which == 2 ? mouseButton(e->buttons()) : mouseButton(e->button());
      int16_t shift = shiftState(e->modifiers());
      float x = static_cast<float>(e->position().x() * tpp());
      float y = static_cast<float>(e->position().y() * tpp());
      h(button, shift, x, y);
    };
    view_->onClick = [this] {
      if (onClick_) onClick_();
    };
    view_->onDblClick = [this] {
      if (onDblClick_) onDblClick_();
    };
    applyLook();
  }
  ~TextLabel() override {
    if (view_) view_->onMouse = nullptr, view_->onClick = nullptr, view_->onDblClick = nullptr;
  }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& v) override {
    caption_ = v;
    if (!view_) return;
    QString text = shown(v);
    if (text.contains('&')) {
      view_->setTextFormat(Qt::RichText);
      view_->setText(mnemonicHtml(text));
    } else {
      view_->setTextFormat(Qt::PlainText);
      view_->setText(text);
    }
    fitText();
    setSpokenCaption(view_, text.toStdString());
    labelWidgets(*owner_);
  }
  uint32_t BackColor() const override { return backColor_; }
  void SetBackColor(uint32_t v) override {
    backColor_ = v;
    applyLook();
  }
  uint32_t ForeColor() const override { return foreColor_; }
  void SetForeColor(uint32_t v) override {
    foreColor_ = v;
    applyLook();
  }
  int16_t BackStyle() const override { return backStyle_; }
  void SetBackStyle(int16_t v) override {
    if (v != 0 && v != 1) host::raise(host::errc::InvalidPropertyValue);
    backStyle_ = v;
    applyLook();
  }
  std::shared_ptr<host::Font> Font() const override { return font_; }
  void SetFont(std::shared_ptr<host::Font> v) override {
    font_ = std::move(v);
    if (view_) view_->setFont(fontOf(font_));
    fitText();
  }
  Boolean WordWrap() const override { return wordWrap_; }
  void SetWordWrap(Boolean v) override {
    wordWrap_ = host::toBool16(v != 0);
    if (view_) view_->setWordWrap(host::isTrue(wordWrap_));
    fitText();
  }
  Boolean AutoSize() const override { return autoSize_; }
  void SetAutoSize(Boolean v) override {
    autoSize_ = host::toBool16(v != 0);
    fitText();
  }
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }
  void OnDblClick(std::function<void()> h) override { onDblClick_ = std::move(h); }
  void OnMouseDown(host::MouseHandler h) override { onMouse_[2] = std::move(h); }
  void OnMouseMove(host::MouseHandler h) override { onMouse_[1] = std::move(h); }
  void OnMouseUp(host::MouseHandler h) override { onMouse_[0] = std::move(h); }

 private:
  void applyLook() {
    if (!view_) return;
    QPalette p = view_->palette();
    const QPalette& system = QApplication::palette();
    p.setColor(QPalette::Window, toQColor(backColor_, system));
    p.setColor(QPalette::WindowText, toQColor(foreColor_, system));
    view_->setPalette(p);
    view_->setAutoFillBackground(backStyle_ == 1);
    view_->update();
  }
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
  std::string caption_;
  uint32_t backColor_ = 0x8000000F, foreColor_ = 0x80000012;
  int16_t backStyle_ = 1;
  std::shared_ptr<host::Font> font_;
  Boolean wordWrap_ = host::False, autoSize_ = host::False;
  std::function<void()> onClick_, onDblClick_;
  host::MouseHandler onMouse_[3];  // up, move, down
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

class LineWidget final : public Base<host::Line, LineView> {
 public:
  LineWidget(WidgetSet* owner, std::string name)
      : Base(owner, std::move(name), host::WidgetKind::Line, new LineView(owner->parent())) {
    applyShape();
  }
  float X1() const override { return x1_; }
  float Y1() const override { return y1_; }
  float X2() const override { return x2_; }
  float Y2() const override { return y2_; }
  void SetX1(float v) override { x1_ = v, applyShape(); }
  void SetY1(float v) override { y1_ = v, applyShape(); }
  void SetX2(float v) override { x2_ = v, applyShape(); }
  void SetY2(float v) override { y2_ = v, applyShape(); }
  uint32_t BorderColor() const override { return colour_; }
  void SetBorderColor(uint32_t v) override { colour_ = v, applyShape(); }
  int16_t BorderWidth() const override { return width_; }
  void SetBorderWidth(int16_t v) override {
    if (v < 1) host::raise(host::errc::InvalidPropertyValue);
    width_ = v, applyShape();
  }
  void ZOrder(int16_t position) override {
    if (!view_) return;
    if (position == 0)
      view_->raise();
    else
      view_->lower();
  }

 private:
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
  float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  uint32_t colour_ = 0x80000012;
  int16_t width_ = 1;
};

// ---- Text box -----------------------------------------------------------------------------

class EditView final : public QLineEdit {
 public:
  explicit EditView(QWidget* parent) : QLineEdit(parent) {}
  std::function<void()> onFocusIn;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (onFocusIn && !HoldFocusEvents::held()) onFocusIn();
  }
};

class TextField final : public BoxBase<host::TextBox, EditView> {
 public:
  TextField(WidgetSet* owner, std::string name)
      : BoxBase(owner, std::move(name), host::WidgetKind::TextBox, new EditView(owner->parent())) {
    QObject::connect(view_, &QLineEdit::textChanged, view_, [this](const QString& t) {
      if (setting_) return;
      text_ = t.toStdString();
      if (onChange_) onChange_();
    });
    QObject::connect(view_, &QLineEdit::selectionChanged, view_, [this] { readSelection(); });
    QObject::connect(view_, &QLineEdit::cursorPositionChanged, view_,
                     [this](int, int) { readSelection(); });
    view_->onFocusIn = [this] {
      if (onGotFocus_) onGotFocus_();
    };
  }
  ~TextField() override {
    detach();
    if (view_) view_->onFocusIn = nullptr;
  }
  std::string Text() const override { return text_; }
  void SetText(const std::string& v) override {
    if (v == text_) return;
    text_ = v;
    selStart_ = std::min<int32_t>(selStart_, length());
    selLength_ = 0;
    if (view_) {
      setting_ = true;
      view_->setText(QString::fromStdString(v));
      setting_ = false;
    }
    if (onChange_) onChange_();
  }
  int32_t SelStart() const override { return selStart_; }
  void SetSelStart(int32_t v) override {
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    selStart_ = std::min<int32_t>(v, length());
    selLength_ = 0;
    applySelection();
  }
  int32_t SelLength() const override { return selLength_; }
  void SetSelLength(int32_t v) override {
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    selLength_ = std::min<int32_t>(v, length() - selStart_);
    applySelection();
  }
  void SetFocus() override { focusHere(host::isTrue(enabled_)); }
  void OnChange(std::function<void()> h) override { onChange_ = std::move(h); }
  void OnGotFocus(std::function<void()> h) override { onGotFocus_ = std::move(h); }
  Boolean MultiLine() const override { return host::False; }
  std::string PasswordChar() const override { return password_; }
  void SetPasswordChar(const std::string& v) override {
    if (v.size() > 1) host::raise(host::errc::InvalidPropertyValue);
    password_ = v;
    if (view_) view_->setEchoMode(v.empty() ? QLineEdit::Normal : QLineEdit::Password);
  }
  int32_t MaxLength() const override { return maxLength_; }
  void SetMaxLength(int32_t v) override {
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    maxLength_ = v;
    if (view_) view_->setMaxLength(v == 0 ? 32767 : v);
  }
  Boolean Locked() const override { return locked_; }
  void SetLocked(Boolean v) override {
    locked_ = host::toBool16(v != 0);
    if (view_) view_->setReadOnly(host::isTrue(locked_));
  }
  void OnKeyPress(host::KeyPressHandler h) override {
    if (watch_) watch_->onKey = std::move(h);
  }

 private:
  std::string password_;
  int32_t maxLength_ = 0;
  Boolean locked_ = host::False;
  int32_t length() const { return static_cast<int32_t>(QString::fromStdString(text_).size()); }
  void applySelection() {
    if (!view_) return;
    setting_ = true;
    if (selLength_ > 0)
      view_->setSelection(selStart_, selLength_);
    else
      view_->setCursorPosition(selStart_);
    setting_ = false;
  }
  void readSelection() {
    if (setting_ || !view_) return;
    if (view_->hasSelectedText()) {
      selStart_ = view_->selectionStart();
      selLength_ = static_cast<int32_t>(view_->selectedText().size());
    } else {
      selStart_ = view_->cursorPosition();
      selLength_ = 0;
    }
  }
  std::string text_;
  int32_t selStart_ = 0, selLength_ = 0;
  bool setting_ = false;
  std::function<void()> onChange_, onGotFocus_;
};

// ---- Check box ----------------------------------------------------------------------------

class CheckView final : public QCheckBox {
 public:
  explicit CheckView(QWidget* parent) : QCheckBox(parent) {}

 protected:
  // The user toggles between unchecked and checked; only code sets the greyed state.
  void nextCheckState() override {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
};

class Check final : public BoxBase<host::CheckBox, CheckView> {
 public:
  Check(WidgetSet* owner, std::string name)
      : BoxBase(owner, std::move(name), host::WidgetKind::CheckBox,
                new CheckView(owner->parent())) {
    QObject::connect(view_, &QCheckBox::stateChanged, view_, [this](int state) {
      if (setting_) return;
      value_ = state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
      if (onClick_) onClick_();
    });
  }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& v) override {
    caption_ = v;
    if (view_) view_->setText(shown(v));
    labelWidgets(*owner_);
  }
  ~Check() override { detach(); }
  int16_t Value() const override { return value_; }
  void SetValue(int16_t v) override {
    if (v < 0 || v > 2) host::raise(host::errc::InvalidPropertyValue);
    if (v == value_) return;
    value_ = v;
    if (view_) {
      setting_ = true;
      view_->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
      setting_ = false;
    }
    if (onClick_) onClick_();
  }
  void SetFocus() override { focusHere(true); }
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }

 private:
  std::string caption_;
  int16_t value_ = 0;
  bool setting_ = false;
  std::function<void()> onClick_;
};

// ---- Option button ------------------------------------------------------------------------

class Option final : public BoxBase<host::OptionButton, QRadioButton> {
 public:
  Option(WidgetSet* owner, std::string name, std::string group)
      : BoxBase(owner, std::move(name), host::WidgetKind::OptionButton,
                new QRadioButton(owner->parent())),
        group_(std::move(group)) {
    owner->group(group_)->addButton(view_);
    QObject::connect(view_, &QRadioButton::toggled, view_, [this](bool on) {
      if (setting_) return;
      value_ = host::toBool16(on);
      if (on) {
        deselectOthers();
        if (onClick_) onClick_();
      }
    });
  }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& v) override {
    caption_ = v;
    if (view_) view_->setText(shown(v));
    labelWidgets(*owner_);
  }
  ~Option() override { detach(); }
  Boolean Value() const override { return value_; }
  void SetValue(Boolean v) override {
    if (!host::isTrue(v)) {
      value_ = host::False;
      showValue();
      return;
    }
    if (host::isTrue(value_)) return;
    value_ = host::True;
    deselectOthers();
    showValue();
    if (onClick_) onClick_();
  }
  void SetFocus() override { focusHere(true); }
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }
  const std::string& group() const { return group_; }
  void deselect() {
    value_ = host::False;
    showValue();
  }

 private:
  void deselectOthers();
  void showValue() {
    if (!view_) return;
    setting_ = true;
    QButtonGroup* g = owner_->group(group_);
    // An exclusive group cannot uncheck its checked button.
    g->setExclusive(false);
    view_->setChecked(host::isTrue(value_));
    g->setExclusive(true);
    setting_ = false;
  }
  std::string group_;
  std::string caption_;
  Boolean value_ = host::False;
  bool setting_ = false;
  std::function<void()> onClick_;
};

void Option::deselectOthers() {
  for (const auto& w : owner_->all())
    if (auto* o = dynamic_cast<Option*>(w.get()); o && o != this && o->group() == group_)
      o->deselect();
}

// ---- Multi-line text box ------------------------------------------------------------------

class MultiField final : public BoxBase<host::TextBox, QPlainTextEdit> {
 public:
  MultiField(WidgetSet* owner, std::string name)
      : BoxBase(owner, std::move(name), host::WidgetKind::TextBox,
                new QPlainTextEdit(owner->parent())) {
    view_->setTabChangesFocus(true);
    QObject::connect(view_, &QPlainTextEdit::textChanged, view_, [this] {
      if (setting_ || !view_) return;
      std::string t = view_->toPlainText().toStdString();
      if (maxLength_ > 0 && static_cast<int32_t>(view_->toPlainText().size()) > maxLength_) {
        // Past the limit what was typed does not go in.
        QString cut = view_->toPlainText().left(maxLength_);
        setting_ = true;
        view_->setPlainText(cut);
        view_->moveCursor(QTextCursor::End);
        setting_ = false;
        t = cut.toStdString();
      }
      if (t == text_) return;
      text_ = t;
      if (onChange_) onChange_();
    });
    watch_->onFocus = [this](bool gained) {
      if (gained && onGotFocus_) onGotFocus_();
      if (onFocus_) onFocus_(gained);
    };
  }
  ~MultiField() override { detach(); }
  std::string Text() const override { return text_; }
  void SetText(const std::string& v) override {
    if (v == text_) return;
    text_ = v;
    if (view_) {
      setting_ = true;
      view_->setPlainText(QString::fromStdString(v));
      setting_ = false;
    }
    if (onChange_) onChange_();
  }
  int32_t SelStart() const override { return view_ ? view_->textCursor().selectionStart() : 0; }
  void SetSelStart(int32_t v) override {
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    if (!view_) return;
    QTextCursor c = view_->textCursor();
    c.setPosition(std::min<int32_t>(v, static_cast<int32_t>(view_->toPlainText().size())));
    view_->setTextCursor(c);
  }
  int32_t SelLength() const override {
    if (!view_) return 0;
    QTextCursor c = view_->textCursor();
    return c.selectionEnd() - c.selectionStart();
  }
  void SetSelLength(int32_t v) override {
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    if (!view_) return;
    QTextCursor c = view_->textCursor();
    int start = c.selectionStart();
    int end = std::min<int>(start + v, static_cast<int>(view_->toPlainText().size()));
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    view_->setTextCursor(c);
  }
  void SetFocus() override { focusHere(host::isTrue(enabled_)); }
  void OnChange(std::function<void()> h) override { onChange_ = std::move(h); }
  void OnGotFocus(std::function<void()> h) override { onGotFocus_ = std::move(h); }
  void OnFocusChange(std::function<void(bool)> h) override { onFocus_ = std::move(h); }
  Boolean MultiLine() const override { return host::True; }
  std::string PasswordChar() const override { return password_; }
  void SetPasswordChar(const std::string& v) override {
    // A multi-line box shows its text: the setting is kept for a single-line one.
    if (v.size() > 1) host::raise(host::errc::InvalidPropertyValue);
    password_ = v;
  }
  int32_t MaxLength() const override { return maxLength_; }
  void SetMaxLength(int32_t v) override {
    if (v < 0) host::raise(host::errc::InvalidPropertyValue);
    maxLength_ = v;
  }
  Boolean Locked() const override { return locked_; }
  void SetLocked(Boolean v) override {
    locked_ = host::toBool16(v != 0);
    if (view_) view_->setReadOnly(host::isTrue(locked_));
  }
  void OnKeyPress(host::KeyPressHandler h) override { watch_->onKey = std::move(h); }

 private:
  std::string text_;
  std::string password_;
  int32_t maxLength_ = 0;
  Boolean locked_ = host::False;
  bool setting_ = false;
  std::function<void()> onChange_, onGotFocus_;
  std::function<void(bool)> onFocus_;
};

// ---- List box and combo box ---------------------------------------------------------------

template <class Interface, class View>
class ListBase : public BoxBase<Interface, View> {
 public:
  using BoxBase<Interface, View>::BoxBase;
  int32_t ListCount() const override { return static_cast<int32_t>(items_.size()); }
  std::string List(int32_t i) const override {
    inRange(i);
    return items_[static_cast<size_t>(i)];
  }
  void SetList(int32_t i, const std::string& v) override {
    inRange(i);
    items_[static_cast<size_t>(i)] = v;
    showItem(i);
    if (i == index_) selectedChanged(false);
  }
  void AddItem(const std::string& item, int32_t at) override {
    if (at < -1 || at > ListCount()) host::raise(host::errc::InvalidProcedureCall);
    int32_t pos = at < 0 ? ListCount() : at;
    items_.insert(items_.begin() + pos, item);
    if (index_ >= pos) ++index_;
    insertItem(pos, item);
  }
  void RemoveItem(int32_t i) override {
    inRange(i);
    items_.erase(items_.begin() + i);
    removeItem(i);
    if (i == index_) {
      index_ = -1;
      showIndex();
      selectedChanged(true);
    } else if (i < index_) {
      --index_;
    }
  }
  void Clear() override {
    items_.clear();
    clearItems();
    if (index_ != -1) {
      index_ = -1;
      selectedChanged(true);
    }
  }
  int32_t ListIndex() const override { return index_; }
  void SetListIndex(int32_t v) override {
    if (v < -1 || v >= ListCount()) host::raise(host::errc::InvalidPropertyValue);
    if (v == index_) return;
    index_ = v;
    showIndex();
    selectedChanged(true);
  }
  void SetFocus() override { this->focusHere(host::isTrue(this->enabled_)); }
  void OnClick(std::function<void()> h) override { onClick_ = std::move(h); }
  void OnDblClick(std::function<void()> h) override { onDblClick_ = std::move(h); }

 protected:
  void inRange(int32_t i) const {
    if (i < 0 || i >= ListCount()) host::raise(381, "Tramvel", "Invalid property array index");
  }
  // The user chose an item in the view.
  void chosen(int32_t i) {
    if (setting_ || i == index_) return;
    index_ = i;
    selectedChanged(true);
  }
  virtual void selectedChanged(bool clicked) {
    if (clicked && onClick_) onClick_();
  }
  virtual void insertItem(int32_t pos, const std::string& item) = 0;
  virtual void removeItem(int32_t pos) = 0;
  virtual void clearItems() = 0;
  virtual void showItem(int32_t pos) = 0;
  virtual void showIndex() = 0;
  std::vector<std::string> items_;
  int32_t index_ = -1;
  bool setting_ = false;
  std::function<void()> onClick_, onDblClick_;
};

class ListField final : public ListBase<host::ListBox, QListWidget> {
 public:
  ListField(WidgetSet* owner, std::string name)
      : ListBase(owner, std::move(name), host::WidgetKind::ListBox,
                 new QListWidget(owner->parent())) {
    QObject::connect(view_, &QListWidget::currentRowChanged, view_,
                     [this](int row) { chosen(row); });
    QObject::connect(view_, &QListWidget::itemDoubleClicked, view_, [this](QListWidgetItem*) {
      if (onDblClick_) onDblClick_();
    });
  }
  ~ListField() override { detach(); }
  void dblClick() {
    if (onDblClick_) onDblClick_();
  }

 private:
  void insertItem(int32_t pos, const std::string& item) override {
    if (!view_) return;
    setting_ = true;
    view_->insertItem(pos, shown(item));
    setting_ = false;
  }
  void removeItem(int32_t pos) override {
    if (!view_) return;
    setting_ = true;
    delete view_->takeItem(pos);
    setting_ = false;
  }
  void clearItems() override {
    if (!view_) return;
    setting_ = true;
    view_->clear();
    setting_ = false;
  }
  void showItem(int32_t pos) override {
    if (view_) view_->item(pos)->setText(shown(items_[static_cast<size_t>(pos)]));
  }
  void showIndex() override {
    if (!view_) return;
    setting_ = true;
    view_->setCurrentRow(index_);
    setting_ = false;
  }
};

class Combo final : public ListBase<host::ComboBox, QComboBox> {
 public:
  Combo(WidgetSet* owner, std::string name)
      : ListBase(owner, std::move(name), host::WidgetKind::ComboBox,
                 new QComboBox(owner->parent())) {
    view_->setInsertPolicy(QComboBox::NoInsert);
    // The view takes the editable state when it first shows: a form read from a file sets
    // its combos' style straight after making them, and the line edit and drop-down of an
    // editable view are dear to make and to throw away again.
    shown_ = new OnFirstShow(view_, [this] {
      shown_ = nullptr;
      SetEditable(editable_);
    });
    QObject::connect(view_, qOverload<int>(&QComboBox::activated), view_,
                     [this](int i) { chosen(i); });
  }
  ~Combo() override {
    delete shown_;
    detach();
  }
  Boolean Editable() const override { return editable_; }
  void SetEditable(Boolean v) override {
    editable_ = host::toBool16(v != 0);
    if (!view_ || shown_) return;  // not shown yet
    setting_ = true;
    view_->setEditable(host::isTrue(editable_));
    // The index first: choosing an item writes its text into the line edit.
    view_->setCurrentIndex(index_);
    if (host::isTrue(editable_)) view_->setEditText(QString::fromStdString(text_));
    setting_ = false;
    wireEdit();
  }
  std::string Text() const override { return text_; }
  void SetText(const std::string& v) override {
    if (!host::isTrue(editable_)) {
      auto it = std::find(items_.begin(), items_.end(), v);
      if (it == items_.end()) host::raise(host::errc::PropertyReadOnly);
      SetListIndex(static_cast<int32_t>(it - items_.begin()));
      return;
    }
    if (v == text_) return;
    text_ = v;
    if (view_) {
      setting_ = true;
      view_->setEditText(QString::fromStdString(v));
      setting_ = false;
    }
    if (onChange_) onChange_();
  }
  void OnChange(std::function<void()> h) override { onChange_ = std::move(h); }
  void OnKeyPress(host::KeyPressHandler h) override {
    onKey_ = std::move(h);
    wireEdit();
  }

 private:
  // The line edit of an editable combo reports typing; it is made anew with the editable state.
  void wireEdit() {
    if (!view_ || !view_->lineEdit()) return;
    QLineEdit* edit = view_->lineEdit();
    if (edit != wired_) {
      wired_ = edit;
      QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& t) {
        if (setting_) return;
        text_ = t.toStdString();
        if (onChange_) onChange_();
      });
      keys_ = new Watch(edit);
    }
    if (keys_) keys_->onKey = onKey_;
  }
  void insertItem(int32_t pos, const std::string& item) override {
    if (!view_) return;
    setting_ = true;
    // An editable combo's chosen item becomes its text, which must stay the developer's.
    view_->insertItem(pos, host::isTrue(editable_) ? QString::fromStdString(item) : shown(item));
    view_->setCurrentIndex(index_);
    if (host::isTrue(editable_)) view_->setEditText(QString::fromStdString(text_));
    setting_ = false;
  }
  void removeItem(int32_t pos) override {
    if (!view_) return;
    setting_ = true;
    view_->removeItem(pos);
    setting_ = false;
  }
  void clearItems() override {
    if (!view_) return;
    setting_ = true;
    view_->clear();
    if (host::isTrue(editable_)) view_->setEditText(QString::fromStdString(text_));
    setting_ = false;
  }
  void showItem(int32_t pos) override {
    if (view_) view_->setItemText(pos, QString::fromStdString(items_[static_cast<size_t>(pos)]));
  }
  void showIndex() override {
    if (!view_) return;
    setting_ = true;
    view_->setCurrentIndex(index_);
    setting_ = false;
  }
  void selectedChanged(bool clicked) override {
    std::string t = index_ >= 0 ? items_[static_cast<size_t>(index_)] : std::string();
    if (t != text_) {
      text_ = t;
      if (view_ && host::isTrue(editable_)) {
        setting_ = true;
        view_->setEditText(QString::fromStdString(t));
        setting_ = false;
      }
      if (onChange_) onChange_();
    }
    ListBase::selectedChanged(clicked);
  }
  Boolean editable_ = host::True;
  std::string text_;
  std::function<void()> onChange_;
  host::KeyPressHandler onKey_;
  QPointer<QLineEdit> wired_;
  QPointer<Watch> keys_;
  // Until the view first shows; then null.
  QPointer<OnFirstShow> shown_;
};

// ---- Progress bar -------------------------------------------------------------------------

class Progress final : public BoxBase<host::ProgressBar, QProgressBar> {
 public:
  Progress(WidgetSet* owner, std::string name)
      : BoxBase(owner, std::move(name), host::WidgetKind::ProgressBar,
                new QProgressBar(owner->parent())) {
    view_->setRange(min_, max_);
    view_->setValue(value_);
    view_->setTextVisible(false);
  }
  int32_t Min() const override { return min_; }
  int32_t Max() const override { return max_; }
  void SetRange(int32_t lo, int32_t hi) override {
    if (lo >= hi) host::raise(host::errc::InvalidPropertyValue);
    min_ = lo, max_ = hi;
    value_ = std::clamp(value_, min_, max_);
    if (view_) view_->setRange(min_, max_), view_->setValue(value_);
  }
  int32_t Value() const override { return value_; }
  void SetValue(int32_t v) override {
    if (v < min_ || v > max_) host::raise(host::errc::InvalidPropertyValue);
    value_ = v;
    if (view_) view_->setValue(v);
  }

 private:
  int32_t min_ = 0, max_ = 100, value_ = 0;
};

// ---- Group box ----------------------------------------------------------------------------

class GroupView final : public QGroupBox {
 public:
  explicit GroupView(QWidget* parent) : QGroupBox(parent) {}
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QGroupBox::mouseReleaseEvent(e);
    if (rect().contains(e->position().toPoint()) && onClick) onClick();
  }
};

class Group final : public BoxBase<host::GroupBox, GroupView> {
 public:
  Group(WidgetSet* owner, std::string name)
      : BoxBase(owner, std::move(name), host::WidgetKind::GroupBox,
                new GroupView(owner->parent())) {}
  ~Group() override {
    if (view_) view_->onClick = nullptr;
  }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& v) override {
    caption_ = v;
    if (view_) view_->setTitle(shown(v));
  }
  void OnClick(std::function<void()> h) override {
    if (view_) view_->onClick = std::move(h);
  }
  void click() {
    if (view_ && view_->onClick) view_->onClick();
  }

 private:
  std::string caption_;
};

}  // namespace

// ---- WidgetSet ----------------------------------------------------------------------------

struct WidgetSet::Impl {
  QPointer<QWidget> parent;
  std::map<std::string, QPointer<QButtonGroup>, std::less<>> groups;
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
  // The widgets leave their groups before the groups go.
  clearWidgets();
  for (auto& [name, g] : impl_->groups) delete g.data();
}

QWidget* WidgetSet::parent() const noexcept { return impl_->parent; }

double WidgetSet::twipsPerPixel() const {
  auto h = host_.lock();
  return h ? h->twipsPerPixel() : 15.0;
}

QButtonGroup* WidgetSet::group(std::string_view name) {
  auto it = impl_->groups.find(name);
  if (it != impl_->groups.end() && it->second) return it->second;
  auto* g = new QButtonGroup();
  g->setExclusive(true);
  impl_->groups[std::string(name)] = g;
  return g;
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
  if (!host::isTrue(w.Visible())) return;
  if (auto* l = dynamic_cast<TextLabel*>(&w)) {
    if (LabelView* v = l->qview(); v && v->onClick) v->onClick();
  } else if (auto* g = dynamic_cast<Group*>(&w)) {
    g->click();
  } else if (auto* im = dynamic_cast<Image*>(&w)) {
    if (ImageView* v = im->qview(); v && v->onClick) v->onClick();
  } else if (auto* b = qobject_cast<QAbstractButton*>(qtWidget(w))) {
    b->click();
  }
}

// Each character goes to the widget as the keyboard sends it.
void type(host::Widget& w, std::string_view text) {
  if (!base::isUtf8(text))
    host::raise(host::errc::InvalidProcedureCall, "Tramvel", "The text typed is not UTF-8");
  QWidget* v = qtWidget(w);
  if (!v || !host::isTrue(w.Visible())) return;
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
  if (!host::isTrue(w.Visible())) return;
  if (auto* l = dynamic_cast<TextLabel*>(&w)) {
    if (LabelView* v = l->qview(); v && v->onDblClick) v->onDblClick();
  } else if (auto* li = dynamic_cast<ListField*>(&w)) {
    li->dblClick();
  } else if (auto* im = dynamic_cast<Image*>(&w)) {
    if (ImageView* v = im->qview(); v && v->onDblClick) v->onDblClick();
  } else {
    click(w);
  }
}

}  // namespace tramvel::qt
