// Names, roles and step announcements for assistive technology. Qt gives buttons, labels and
// edits their interfaces; the parts Qt sees as plain widgets (surfaces, image areas, lines) get
// an interface of ours whose role and visibility come from properties set here.

#include "tramvel/qt/accessibility_p.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QShortcut>

#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"
#include "tramvel/model/labels.h"
#include "tramvel/qt/qt_host.h"

namespace tramvel::qt {

namespace {

constexpr const char* kRole = "tramvelAccessibleRole";
constexpr const char* kIgnored = "tramvelAccessibleIgnored";
constexpr const char* kLabelled = "tramvelLabelled";
constexpr const char* kMnemonic = "tramvelMnemonic";
constexpr const char* kAnnouncer = "tramvelAnnouncer";
constexpr const char* kStepNotice = "tramvelStepNotice";
constexpr const char* kContent = "tramvelContent";
constexpr const char* kNamedBy = "tramvelNamedBy";
constexpr const char* kSpoken = "tramvelSpoken";
constexpr std::string_view kFrameType = "WizardControl";
constexpr std::string_view kPaneType = "WizardPane";

QString qs(const std::string& s) { return QString::fromStdString(s); }

// ---- Interfaces of the parts Qt sees as plain widgets ---------------------------------------

QAccessible::Role roleOf(const QWidget* w) {
  bool ok = false;
  int role = w ? w->property(kRole).toInt(&ok) : 0;
  return ok ? static_cast<QAccessible::Role>(role) : QAccessible::Client;
}

class Part final : public QAccessibleWidget {
 public:
  explicit Part(QWidget* w) : QAccessibleWidget(w, roleOf(w)) {}
  QAccessible::Role role() const override { return roleOf(widget()); }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // An ignored part stays in the tree (Qt lists every child widget) but is neither visible
    // nor focusable to the reader, which skips it.
    if (widget()->property(kIgnored).toBool()) {
      s.invisible = true;
      s.focusable = false;
    }
    return s;
  }
};

QAccessibleInterface* partFactory(const QString&, QObject* o) {
  if (!o || !o->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(o);
  return w->property(kRole).isValid() ? new Part(w) : nullptr;
}

void tag(QWidget* w, QAccessible::Role role, bool ignored = false) {
  static const bool installed = [] {
    QAccessible::installFactory(&partFactory);
    return true;
  }();
  (void)installed;
  if (!w) return;
  bool wasIgnored = w->property(kIgnored).toBool();
  bool fresh = !w->property(kRole).isValid();
  w->setProperty(kRole, static_cast<int>(role));
  w->setProperty(kIgnored, ignored);
  // The bridge may have asked for the widget before it was tagged: Qt's interface then gives
  // way to ours.
  if (fresh) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (iface && !dynamic_cast<Part*>(iface))
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
  }
  if (wasIgnored != ignored) {
    QAccessible::State changed;
    changed.invisible = true;
    QAccessibleStateChangeEvent e(w, changed);
    QAccessible::updateAccessibility(&e);
  }
}

// ---- Content controls named by their labels ----------------------------------------------

// Qt names a combo box by its value, lists a closed combo's and a hidden list's items as on
// view, and finds labelled-by relations only among a widget's siblings, where a form's
// controls each stand on their own surface. A content widget's interface is therefore Qt's
// own, wrapped: the name and the relation come from the label, the items go while the widget
// is hidden, and everything else is Qt's.
thread_local bool wantQtInterface = false;

QWidget* labelOf(const QWidget* w) {
  return qobject_cast<QWidget*>(w->property(kNamedBy).value<QObject*>());
}

class Content final : public QAccessibleInterface {
 public:
  Content(QWidget* w, QAccessibleInterface* qtOwn)
      : widget_(w), innerId_(QAccessible::uniqueId(qtOwn)) {}
  ~Content() override {
    // Qt's interface is the cache's under an id of its own; it goes with this one.
    if (inner()) QAccessible::deleteAccessibleInterface(innerId_);
  }
  bool isValid() const override { return widget_ && inner() && inner()->isValid(); }
  QObject* object() const override { return widget_; }
  QWindow* window() const override { return inner() ? inner()->window() : nullptr; }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> rels;
    if (!inner() || !widget_) return rels;
    rels = inner()->relations(match);
    if (!(match & QAccessible::Label)) return rels;
    if (QWidget* label = labelOf(widget_); label && !spoken(label).isEmpty())
      if (QAccessibleInterface* li = QAccessible::queryAccessibleInterface(label))
        rels.append({li, QAccessible::Label});
    return rels;
  }
  QAccessibleInterface* focusChild() const override {
    return inner() ? inner()->focusChild() : nullptr;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    return onView() ? inner()->childAt(x, y) : nullptr;
  }
  QAccessibleInterface* parent() const override { return inner() ? inner()->parent() : nullptr; }
  QAccessibleInterface* child(int index) const override {
    return onView() ? inner()->child(index) : nullptr;
  }
  int childCount() const override { return onView() ? inner()->childCount() : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return onView() ? inner()->indexOfChild(child) : -1;
  }
  QString text(QAccessible::Text t) const override {
    if (!inner() || !widget_) return {};
    if (t != QAccessible::Name) return inner()->text(t);
    if (!widget_->accessibleName().isEmpty()) return widget_->accessibleName();
    if (QWidget* label = labelOf(widget_)) return spoken(label);
    // Unlabelled: no name rather than the value a combo box would be named by.
    return qobject_cast<QComboBox*>(widget_) ? QString() : inner()->text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (inner()) inner()->setText(t, text);
  }
  QRect rect() const override { return inner() ? inner()->rect() : QRect(); }
  QAccessible::Role role() const override {
    return inner() ? inner()->role() : QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    return inner() ? inner()->state() : QAccessible::State();
  }
  QColor foregroundColor() const override {
    return inner() ? inner()->foregroundColor() : QColor();
  }
  QColor backgroundColor() const override {
    return inner() ? inner()->backgroundColor() : QColor();
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return inner() ? inner()->interface_cast(t) : nullptr;
  }
  void virtual_hook(int id, void* data) override {
    if (inner()) inner()->virtual_hook(id, data);
  }

 private:
  // Looked up each time: the cache may delete Qt's interface first when the application ends.
  QAccessibleInterface* inner() const { return QAccessible::accessibleInterface(innerId_); }
  static QString spoken(const QWidget* label) { return label->property(kSpoken).toString(); }
  bool onView() const { return widget_ && widget_->isVisible() && inner(); }
  QPointer<QWidget> widget_;
  QAccessible::Id innerId_;
};

QAccessibleInterface* contentFactory(const QString&, QObject* o) {
  if (wantQtInterface || !o || !o->isWidgetType() || !o->property(kContent).toBool())
    return nullptr;
  wantQtInterface = true;
  QAccessibleInterface* qtOwn = QAccessible::queryAccessibleInterface(o);
  wantQtInterface = false;
  if (!qtOwn || dynamic_cast<Content*>(qtOwn)) return nullptr;
  return new Content(static_cast<QWidget*>(o), qtOwn);
}

void setName(QWidget* w, const QString& name) {
  if (w && w->accessibleName() != name) w->setAccessibleName(name);
}
void setDescription(QWidget* w, const QString& text) {
  if (w && w->accessibleDescription() != text) w->setAccessibleDescription(text);
}

// ---- The form's wizard parts --------------------------------------------------------------

// Reads that fail (a control that refuses a property) leave the part unnamed, not the form.
template <class F>
auto orDefault(F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const host::Error&) {
    return {};
  }
}

// First line of a pane's caption, and the rest with its lines joined.
std::pair<QString, QString> splitCaption(const QString& caption) {
  qsizetype end = caption.indexOf('\n');
  if (end < 0) return {caption.trimmed(), {}};
  QString rest = caption.mid(end + 1);
  rest.replace(QLatin1String("\r"), QString());
  return {caption.left(end).trimmed(), rest.split('\n', Qt::SkipEmptyParts).join(' ').trimmed()};
}

struct PaneRef {
  std::shared_ptr<model::Extender> extender;
  int32_t index;
};

std::vector<PaneRef> panesOf(Form& form) {
  std::vector<PaneRef> panes;
  for (const auto& entry : form.entries()) {
    if (orDefault([&] { return std::string(entry->TypeName()); }) != kPaneType) continue;
    auto ext = std::static_pointer_cast<model::Extender>(entry);
    bool read = true;
    int32_t index = 0;
    try {
      index = entry->GetProperty("PaneIndex").toLong();
    } catch (const host::Error&) {
      read = false;
    }
    if (read) panes.push_back({std::move(ext), index});
  }
  return panes;
}

const PaneRef* paneWithIndex(const std::vector<PaneRef>& panes, int32_t index) {
  for (const PaneRef& p : panes)
    if (p.index == index) return &p;
  return nullptr;
}

QString paneName(model::Extender& pane) {
  return splitCaption(qs(orDefault([&] { return pane.GetProperty("Caption").toString(); }))).first;
}

QWidget* surfaceOf(const model::Extender& e) {
  return e.site() ? static_cast<qt::Site&>(*e.site()).surface().widget() : nullptr;
}

void describePane(model::Extender& pane) {
  QWidget* w = surfaceOf(pane);
  if (!w) return;
  auto [name, rest] =
      splitCaption(qs(orDefault([&] { return pane.GetProperty("Caption").toString(); })));
  tag(w, QAccessible::PropertyPage);
  setName(w, name);
  setDescription(w, rest);
}

// currentPane: the frame's current step, which a move in progress has not stored yet.
void describeFrame(Form& form, model::Extender& frame, const std::vector<PaneRef>& panes,
                   int32_t currentPane) {
  QWidget* surface = surfaceOf(frame);
  if (!surface) return;
  auto& site = static_cast<qt::Site&>(*frame.site());
  QString formName = qs(form.Caption());
  tag(surface, QAccessible::Grouping);
  setName(surface, formName);

  if (auto image = std::dynamic_pointer_cast<host::ImageBox>(site.widgets().find("Image1"))) {
    auto picture = orDefault([&] { return image->Picture(); });
    bool empty = !picture || picture->isEmpty();
    // The picture is the current pane's when the pane brought it, else the frame's own.
    QString name = formName;
    if (const PaneRef* p = paneWithIndex(panes, currentPane); p && !empty) {
      auto own = orDefault([&] { return p->extender->GetProperty("Image").toObject(); });
      auto* ownPicture = dynamic_cast<host::Picture*>(own.get());
      QString pn = paneName(*p->extender);
      if (ownPicture && ownPicture->Handle() == picture->Handle() && !pn.isEmpty()) name = pn;
    }
    QWidget* view = qtWidget(*image);
    tag(view, QAccessible::Graphic, empty);
    setName(view, empty ? QString() : name);
  }
  // The groove is two lines, one separator to the reader; the design-time border is none.
  for (const char* line : {"Line1[0]", "Line1[1]", "lineBorder[0]", "lineBorder[1]",
                           "lineBorder[2]", "lineBorder[3]"}) {
    if (auto w = site.widgets().find(line))
      tag(qtWidget(*w), QAccessible::Separator, std::string_view(line) != "Line1[0]");
  }
}

void describe(Form& form, std::string_view movingFrame, int32_t newPane) {
  QWidget* window = form.window();
  if (!window) return;
  // A form inside an application's widget is a part of that window, not a window of its own.
  if (window->isWindow()) tag(window, QAccessible::Window);
  setName(window, qs(form.Caption()));
  auto panes = panesOf(form);
  for (const PaneRef& p : panes) describePane(*p.extender);
  for (const auto& entry : form.entries()) {
    if (orDefault([&] { return std::string(entry->TypeName()); }) != kFrameType) continue;
    auto frame = std::static_pointer_cast<model::Extender>(entry);
    int32_t current = frame->Name() == movingFrame ? newPane : orDefault([&] {
      return frame->GetProperty("CurrentPaneIndex").toLong();
    });
    describeFrame(form, *frame, panes, current);
  }
}

// Speaks a step two ways: as the description of the widget with the focus (what a reader says
// of it from now on, with the change event), and as a notification that shows (what a reader
// speaks at once even where the toolkit sends the description event without its text).
class Announcer final : public QObject {
 public:
  explicit Announcer(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kAnnouncer);
  }
  void announce(QWidget* target, const QString& text) {
    if (holder_ != target) {
      if (holder_) holder_->setAccessibleDescription(saved_);
      holder_ = target;
      saved_ = target->accessibleDescription();
    }
    // Qt sends the change event when the text changes; a repeated text would send none (or,
    // on some versions, one from the setter), so it gets exactly one of ours instead.
    if (target->accessibleDescription() == text) {
      QAccessibleEvent e(target, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&e);
    } else {
      target->setAccessibleDescription(text);
    }
    notify(text);
  }

 private:
  void notify(const QString& text) {
    if (!note_) {
      note_ = new QWidget(window_);
      note_->setObjectName(kStepNotice);
      note_->setGeometry(0, 0, 0, 0);
      note_->setFocusPolicy(Qt::NoFocus);
      note_->setAttribute(Qt::WA_TransparentForMouseEvents);
      tag(note_, QAccessible::Notification);
    }
    note_->hide();
    note_->setAccessibleName(text);
    note_->show();
  }
  QWidget* window_;
  QPointer<QWidget> holder_;
  QString saved_;
  QPointer<QWidget> note_;
};

}  // namespace

void describeForm(Form& form) { describe(form, {}, 0); }

std::string stepAnnouncement(const std::string& paneName, int step, int steps) {
  std::string text = paneName;
  if (!text.empty())
    text += (text.back() == '.' || text.back() == '!' || text.back() == '?') ? " " : ". ";
  return text + "Step " + std::to_string(step) + " of " + std::to_string(steps);
}

void announceStep(Form& form, std::string_view frame, int32_t paneIndex) {
  QWidget* window = form.window();
  if (!window) return;
  auto panes = panesOf(form);
  const PaneRef* pane = paneWithIndex(panes, paneIndex);
  if (!pane) return;
  std::vector<int32_t> order;
  for (const PaneRef& p : panes) order.push_back(p.index);
  std::sort(order.begin(), order.end());
  int step =
      static_cast<int>(std::lower_bound(order.begin(), order.end(), paneIndex) - order.begin()) + 1;
  describe(form, frame, paneIndex);

  QWidget* page = surfaceOf(*pane->extender);
  QWidget* target = window->focusWidget();
  if (!target || !window->isAncestorOf(target)) target = page;
  if (!target) return;
  auto* announcer = window->findChild<Announcer*>(kAnnouncer, Qt::FindDirectChildrenOnly);
  if (!announcer) announcer = new Announcer(window);
  QString name = page ? page->accessibleName() : paneName(*pane->extender);
  announcer->announce(
      target, qs(stepAnnouncement(name.toStdString(), step, static_cast<int>(order.size()))));
}

// ---- Labels before widgets without captions -----------------------------------------------

void nameByLabel(QWidget* widget, QWidget* label) {
  static const bool installed = [] {
    QAccessible::installFactory(&contentFactory);
    return true;
  }();
  (void)installed;
  if (!widget) return;
  bool fresh = !widget->property(kContent).toBool();
  QWidget* before = labelOf(widget);
  widget->setProperty(kContent, true);
  widget->setProperty(kNamedBy, QVariant::fromValue<QObject*>(label));
  if (fresh) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (iface && !dynamic_cast<Content*>(iface))
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
  } else if (before != label) {
    QAccessibleEvent e(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&e);
  }
}

void setSpokenCaption(QWidget* label, const std::string& caption) {
  if (!label) return;
  QString text = qs(model::stripMnemonic(caption));
  if (label->property(kSpoken).toString() == text && label->property(kSpoken).isValid()) return;
  label->setProperty(kSpoken, text);
  if (!QAccessible::isActive()) return;
  // The widgets it names are named anew.
  if (QWidget* window = label->window())
    for (QWidget* w : window->findChildren<QWidget*>())
      if (labelOf(w) == label) {
        QAccessibleEvent e(w, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
      }
}

void labelWidgets(WidgetSet& set) {
  auto pairs = model::labelledWidgets(set);
  std::vector<QWidget*> named;
  std::vector<QLabel*> labels;
  for (const auto& [label, widget] : pairs) {
    auto* lv = qobject_cast<QLabel*>(qtWidget(*label));
    QWidget* target = qtWidget(*widget);
    if (!lv || !target) continue;
    labels.push_back(lv);
    std::string caption = model::captionOf(*label);
    setName(target, qs(model::stripMnemonic(caption)));
    target->setProperty(kLabelled, true);
    named.push_back(target);
    // Qt's buddy gives the labelled-by relation. A rich-text label with a literal ampersand
    // would make Qt grab a wrong access key from its markup, so it goes without.
    if (!lv->text().contains('&'))
      lv->setBuddy(target);
    else
      lv->setBuddy(nullptr);
    delete lv->findChild<QShortcut*>(kMnemonic, Qt::FindDirectChildrenOnly);
    std::string key = model::mnemonicOf(caption);
    if (key.empty()) continue;
    auto* shortcut = new QShortcut(QKeySequence::mnemonic("&" + qs(key)), lv);
    shortcut->setObjectName(kMnemonic);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, lv, [t = QPointer<QWidget>(target)] {
      if (t && t->isVisible() && t->isEnabled() && t->focusPolicy() != Qt::NoFocus)
        t->setFocus(Qt::ShortcutFocusReason);
    });
  }
  // A widget that lost its label (a caption of its own now, another tab order) loses its name,
  // and a label that names nothing any more its buddy and access key.
  for (const auto& w : set.all()) {
    QWidget* v = qtWidget(*w);
    if (!v) continue;
    if (v->property(kLabelled).toBool() &&
        std::find(named.begin(), named.end(), v) == named.end()) {
      v->setProperty(kLabelled, false);
      v->setAccessibleName(QString());
    }
    if (auto* lv = qobject_cast<QLabel*>(v);
        lv && std::find(labels.begin(), labels.end(), lv) == labels.end()) {
      if (lv->buddy()) lv->setBuddy(nullptr);
      delete lv->findChild<QShortcut*>(kMnemonic, Qt::FindDirectChildrenOnly);
    }
  }
}

}  // namespace tramvel::qt
