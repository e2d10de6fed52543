// The design-time view: selection by clicking, the Properties dialog, saving.

#include "tramvel/designer/design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "tramvel/code/code_text.h"
#include "tramvel/component/toolbox.h"
#include "tramvel/designer/code_view.h"
#include "tramvel/designer/dialog_keys.h"
#include "tramvel/designer/property_browser_p.h"
#include "tramvel/designer/ui_text_p.h"
#include "tramvel/edit/library/design_classes.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/error.h"
#include "tramvel/host/guard.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/qt/appearance.h"
#include "tramvel/qtapp/load.h"
#include "tramvel/standard/standard.h"

namespace tramvel::qt {

// ---- Properties dialog --------------------------------------------------------------------

PropertiesDialog::PropertiesDialog(std::shared_ptr<host::UserControl> control,
                                   const GeneralPageFactory& general, QWidget* parent)
    : QDialog(parent), control_(std::move(control)) {
  setWindowTitle(uiText("Property Pages - %1")
                     .arg(QString::fromStdString(control_->site().AmbientDisplayName())));
  tabs_ = new QTabWidget(this);
  // The class's own page first, then the host's standard pages.
  if (general)
    if (PropertyPageWidget* p = general(control_)) pages_.push_back(p);
  for (PropertyPageWidget* p : standardPages(control_)) pages_.push_back(p);
  for (PropertyPageWidget* p : pages_) {
    tabs_->addTab(p, p->title());
    p->onChanged = [this] { updateButtons(); };
  }
  buttons_ = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    if (applyChanges()) accept();
  });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  buttons_->button(QDialogButtonBox::Ok)->setText(uiText("OK"));
  buttons_->button(QDialogButtonBox::Cancel)->setText(uiText("Cancel"));
  buttons_->button(QDialogButtonBox::Apply)->setText(uiText("&Apply"));
  connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
          [this] { applyChanges(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons_);
  // Letters the pages' fields leave free; Enter and Esc stay OK's and Cancel's.
  giveAccessKeys(*this);
  updateButtons();
}

bool PropertiesDialog::canApply() const {
  for (PropertyPageWidget* p : pages_)
    if (p->isDirty()) return true;
  return false;
}

void PropertiesDialog::updateButtons() {
  buttons_->button(QDialogButtonBox::Apply)->setEnabled(canApply());
}

bool PropertiesDialog::applyChanges() {
  bool ok = true;
  auto report = [&](const std::string& message) {
    ok = false;
    if (onError)
      onError(message);
    else
      QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
  };
  for (PropertyPageWidget* p : pages_) {
    if (!p->isDirty()) continue;
    // A page's apply skips each step that fails and says nothing (the pages show no messages);
    // as their host, the dialog tells the developer which values were not taken.
    std::vector<std::string> skipped;
    host::GuardObserver previous =
        host::setGuardObserver([&](std::string_view, std::string_view step, const host::Error& e) {
          skipped.push_back(std::string(step) + ": error " + std::to_string(e.number()) + " (" +
                            e.source() + "): " + e.description());
        });
    try {
      p->apply();
    } catch (const host::Error& e) {
      skipped.push_back(e.description());
    }
    host::setGuardObserver(std::move(previous));
    if (skipped.empty()) continue;
    std::string message = p->title().toStdString() + ": not applied:";
    for (const std::string& line : skipped) message += "\n" + line;
    report(message);
  }
  updateButtons();
  return ok;
}

// ---- Design view --------------------------------------------------------------------------

std::vector<edit::DesignClass> designClasses() { return edit::libraryClasses(); }

namespace {

constexpr int kHandle = 6;     // a handle's side in pixels
constexpr int kDragStart = 3;  // pixels a press moves before it is a drag

// The eight handles of a rectangle, clockwise from the top-left corner.
std::array<QRect, 8> handlesOf(const QRect& r) {
  const int h = kHandle, o = kHandle / 2;
  std::array<QPoint, 8> at = {r.topLeft(),     QPoint(r.center().x(), r.top()),
                              r.topRight(),    QPoint(r.right(), r.center().y()),
                              r.bottomRight(), QPoint(r.center().x(), r.bottom()),
                              r.bottomLeft(),  QPoint(r.left(), r.center().y())};
  std::array<QRect, 8> out;
  for (size_t i = 0; i < 8; ++i) out[i] = QRect(at[i] - QPoint(o, o), QSize(h, h));
  return out;
}

// Where a widget stands on the form window, in its pixels, at any depth of containers.
QRect placeOn(const QWidget* w, const QWidget* formWindow) {
  return QRect(w->mapTo(formWindow, QPoint(0, 0)), w->size());
}

// Draws the selection's outlines and handles, and what a drag would make, above everything on
// the form.
class SelectionOverlay final : public QWidget {
 public:
  explicit SelectionOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName("selection");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  std::vector<QPointer<QWidget>> targets;  // first selected first
  std::vector<QRect> preview;              // a drag's outcome, in the form's pixels

  // Repaints what was drawn and what is to be drawn, no more: the overlay covers the whole
  // form, and a repaint of all of it repaints every control of a big form under it.
  void refresh() {
    QRegion now;
    for (const QPointer<QWidget>& t : targets)
      if (t && t->isVisible())
        now += placeOn(t, parentWidget()).adjusted(-kHandle, -kHandle, kHandle, kHandle);
    for (const QRect& r : preview) now += r.adjusted(-1, -1, 1, 1);
    update(drawn_ | now);
    drawn_ = now;
  }

 private:
  QRegion drawn_;

 public:
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor mark = palette().color(QPalette::Highlight);
    for (size_t i = 0; i < targets.size(); ++i) {
      QWidget* t = targets[i];
      if (!t || !t->isVisible()) continue;
      QRect r = placeOn(t, parentWidget()).adjusted(-1, -1, 0, 0);
      p.setPen(QPen(mark, 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
      // The first selected shows filled handles, the others hollow ones.
      for (const QRect& h : handlesOf(r)) {
        p.setPen(QPen(i == 0 ? palette().color(QPalette::HighlightedText) : mark, 1));
        p.setBrush(i == 0 ? QBrush(mark) : QBrush(palette().color(QPalette::Base)));
        p.drawRect(h.adjusted(0, 0, -1, -1));
      }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    for (const QRect& r : preview) p.drawRect(r.adjusted(0, 0, -1, -1));
  }
};

class DesignWindow final : public QMainWindow {
 public:
  std::function<bool()> canClose;

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (canClose && !canClose())
      e->ignore();
    else
      QMainWindow::closeEvent(e);
  }
};

enum class Gesture { None, Pending, Draw, Move, Resize };

// A class's toolbox picture: the component's bitmap where it has one, else a small drawing of
// the control, drawn at the screen's scale.
QIcon toolIcon(std::string_view cls) {
  const int side = component::kToolboxWidth * 2;
  auto bmp = component::toolboxBitmap(cls);
  QPixmap fromLibrary;
  // A QIcon never draws a pixmap larger than it is: the bitmap is doubled as the list shows it.
  if (!bmp.empty() && fromLibrary.loadFromData(bmp.data(), static_cast<uint>(bmp.size()), "BMP"))
    return QIcon(fromLibrary.scaled(QSize(side, component::kToolboxHeight * 2),
                                    Qt::IgnoreAspectRatio, Qt::FastTransformation));
  const qreal ratio = qApp->devicePixelRatio();
  QPixmap pm(QSize(side, side) * ratio);
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x30, 0x30, 0x30), paper(Qt::white), mark(0x20, 0x60, 0xC0);
  p.setPen(QPen(ink, 1.5));
  const QRectF box(2, 2, side - 4, side - 4);
  QFont f = p.font();
  f.setPixelSize(side / 3);
  f.setBold(true);
  p.setFont(f);
  if (cls == "Label") {
    p.drawText(box, Qt::AlignCenter, "A");
  } else if (cls == "TextBox") {
    p.setBrush(paper);
    p.drawRect(box.adjusted(0, 8, 0, -8));
    p.drawText(box.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "ab");
    p.drawLine(QPointF(box.right() - 8, box.top() + 12),
               QPointF(box.right() - 8, box.bottom() - 12));
  } else if (cls == "CheckBox") {
    p.setBrush(paper);
    p.drawRect(box.adjusted(6, 6, -6, -6));
    p.setPen(QPen(mark, 3));
    p.drawPolyline(QPolygonF({QPointF(box.left() + 11, box.center().y()),
                              QPointF(box.center().x() - 2, box.bottom() - 11),
                              QPointF(box.right() - 10, box.top() + 10)}));
  } else if (cls == "OptionButton") {
    p.setBrush(paper);
    p.drawEllipse(box.adjusted(6, 6, -6, -6));
    p.setBrush(mark);
    p.drawEllipse(box.center(), 5, 5);
  } else if (cls == "ComboBox") {
    p.setBrush(paper);
    QRectF field = box.adjusted(0, 9, 0, -9);
    p.drawRect(field);
    p.setBrush(ink);
    QPointF c(field.right() - 7, field.center().y());
    p.drawPolygon(QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)}));
  } else if (cls == "ListBox") {
    p.setBrush(paper);
    p.drawRect(box);
    for (int i = 0; i < 3; ++i) {
      qreal y = box.top() + 7 + i * 7;
      if (i == 1) p.fillRect(QRectF(box.left() + 2, y - 3, box.width() - 4, 6), mark);
      p.drawLine(QPointF(box.left() + 5, y), QPointF(box.right() - 5, y));
    }
  } else if (cls == "CommandButton") {
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    p.drawRoundedRect(box.adjusted(0, 7, 0, -7), 3, 3);
    f.setPixelSize(side / 5);
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, "OK");
  } else if (cls == "Frame") {
    p.drawRect(box.adjusted(0, 6, 0, 0));
    p.fillRect(QRectF(box.left() + 4, box.top(), side / 2.5, 12), qApp->palette().window());
    f.setPixelSize(side / 5);
    p.setFont(f);
    p.drawText(QRectF(box.left() + 5, box.top() - 2, side / 2, 14), Qt::AlignLeft, "xy");
  } else if (cls == "Image") {
    p.setBrush(QColor(0xD8, 0xE8, 0xF8));
    p.drawRect(box);
    p.setBrush(QColor(0x40, 0x90, 0x50));
    p.drawPolygon(QPolygonF({box.bottomLeft(), QPointF(box.left() + 10, box.center().y()),
                             QPointF(box.center().x(), box.bottom() - 6),
                             QPointF(box.right() - 8, box.top() + 10), box.bottomRight()}));
  } else if (cls == "ProgressBar") {
    QRectF bar = box.adjusted(0, 9, 0, -9);
    p.setBrush(paper);
    p.drawRect(bar);
    p.fillRect(QRectF(bar.left() + 2, bar.top() + 2, bar.width() * 0.6, bar.height() - 4), mark);
  } else {
    p.drawRect(box);
  }
  p.end();
  return QIcon(pm);
}

}  // namespace

struct DesignView::Impl {
  std::unique_ptr<edit::FormEditor> editor;
  QPointer<DesignWindow> window;
  QPointer<QScrollArea> scroll;
  QPointer<SelectionOverlay> overlay;
  QPointer<QListWidget> toolbox;
  QPointer<QTreeWidget> controls;
  QPointer<PropertyBrowser> browser;
  QPointer<QLabel> status;
  std::unique_ptr<Filter> filter;
  DialogKeys dialogKeys;
  uint64_t generation = 0;
  bool refreshing = false;
  bool initialised = false;

  // A press on the form and what it turned into.
  Gesture gesture = Gesture::None;
  Gesture onDrag = Gesture::None;  // what a Pending press becomes when it moves
  QPoint pressAt;                  // form pixels
  int handle = -1;
  std::vector<edit::Placement> start;  // the selection's places when the press began
  std::vector<edit::Placement> now;    // what a move or resize would make
  QRectF drawn;                        // what a draw would make, in container units
  std::string drawInto;                // the container drawn into (empty: the form)
  QPointF drawOrigin;                  // its content's origin on the form, in units
  // Names to tree items, and the selection they show.
  std::unordered_map<std::string, QTreeWidgetItem*> items;
  std::vector<std::string> shownSelection;
  std::unique_ptr<CodeView> code;
  // The controls' names and classes after the last step: a step that replaced one name by
  // another of the same class renamed a control, and its handlers follow.
  std::unordered_map<std::string, const host::ClassInfo*> names;
};

// At design time the form's widgets are pictures: the view takes every mouse event on them.
class DesignView::Filter final : public QObject {
 public:
  explicit Filter(DesignView* view) : view_(view) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    Impl& d = *view_->impl_;
    if (d.scroll && (o == d.scroll || o == d.scroll->viewport()) && e->type() == QEvent::KeyPress)
      return key(static_cast<QKeyEvent*>(e));
    QWidget* formWindow = view_->form_->window();
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !formWindow || (w != formWindow && !formWindow->isAncestorOf(w))) return false;
    // A button's access key would click it at design time.
    if (e->type() == QEvent::Shortcut) return true;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        break;
      default:
        return false;
    }
    auto* m = static_cast<QMouseEvent*>(e);
    QPoint at = formWindow->mapFromGlobal(m->globalPosition().toPoint());
    bool fine = m->modifiers() & Qt::ControlModifier;
    if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
      if (d.scroll) d.scroll->setFocus(Qt::MouseFocusReason);
      view_->press(at, view_->form_->controlAt(o),
                   m->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    } else if (e->type() == QEvent::MouseMove && (m->buttons() & Qt::LeftButton)) {
      view_->drag(at, fine);
    } else if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
      view_->release(at, fine);
    } else if (e->type() == QEvent::MouseButtonDblClick && !view_->selected().empty()) {
      view_->editProperties();
    }
    return true;
  }

 private:
  bool key(QKeyEvent* k) {
    // The Edit menu's keys, when no shortcut took them first (a window not yet active).
    for (QAction* a : view_->impl_->scroll->actions())
      for (const QKeySequence& seq : a->shortcuts())
        if (seq.count() == 1 && seq[0] == k->keyCombination()) {
          a->trigger();
          return true;
        }
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    const bool fine = k->modifiers() & Qt::ControlModifier;
    // The repeats of a held key are one step with the press that began them.
    const bool repeat = k->isAutoRepeat();
    switch (k->key()) {
      case Qt::Key_Left:
        view_->nudge(-1, 0, shift, fine, repeat);
        return true;
      case Qt::Key_Right:
        view_->nudge(1, 0, shift, fine, repeat);
        return true;
      case Qt::Key_Up:
        view_->nudge(0, -1, shift, fine, repeat);
        return true;
      case Qt::Key_Down:
        view_->nudge(0, 1, shift, fine, repeat);
        return true;
      case Qt::Key_Tab:
        view_->selectNext(false);
        return true;
      case Qt::Key_Backtab:
        view_->selectNext(true);
        return true;
      default:
        return false;
    }
  }
  DesignView* view_;
};

DesignView::DesignView(std::function<std::shared_ptr<Form>(QWidget* parent)> make,
                       std::filesystem::path file)
    : file_(std::move(file)), impl_(std::make_unique<Impl>()) {
  generalPages = defaultGeneralPages();
  makeCanvas(make);
  makeToolbox();
  makeControlList();
  makePropertyBrowser();
  makeCodeView();
  makeStatusLine();
  makeFileMenu();
  makeEditMenu();
  makeViewMenu();
  impl_->editor->onChanged = [this] { changed(); };
  impl_->window->canClose = [this] { return askToSaveBeforeClosing(); };
  changed();
}

// The window, the scroll area around the form, the form made inside it and its edit model.
void DesignView::makeCanvas(const std::function<std::shared_ptr<Form>(QWidget* parent)>& make) {
  Impl& d = *impl_;
  d.window = new DesignWindow;
  d.scroll = new QScrollArea;
  d.scroll->setObjectName("canvas");
  d.scroll->setFocusPolicy(Qt::StrongFocus);
  // The area around the form is dark; the form and everything on it keep the window's roles,
  // so that no caption takes the light text that a dark background asks for.
  d.scroll->setBackgroundRole(QPalette::Dark);
  d.window->setCentralWidget(d.scroll);
  auto* holder = new QWidget;
  holder->setBackgroundRole(QPalette::Window);
  holder->setForegroundRole(QPalette::WindowText);
  // The canvas shows the form as it is saved, whatever the language of the window around it:
  // the developer places controls in the form's own left-to-right twips.
  holder->setLayoutDirection(Qt::LeftToRight);
  d.scroll->setWidget(holder);
  try {
    form_ = make(holder);
    if (!form_ || form_->UserMode())
      host::raise(host::errc::InvalidProcedureCall, "Tramvel",
                  "The designer needs a design-time form");
  } catch (...) {
    // The destructor does not run for a view that was never made.
    form_.reset();
    delete d.window;
    throw;
  }
  d.editor = std::make_unique<edit::FormEditor>(*form_, designClasses());
  QWidget* fw = form_->window();
  holder->resize(fw->size());
  d.window->setWindowTitle(
      uiText("%1 [design] - %2")
          .arg(QString::fromStdString(form_->Caption().empty() ? std::string(form_->Name())
                                                               : form_->Caption()),
               QString::fromStdString(file_.filename().string())));
  d.overlay = new SelectionOverlay(fw);
  d.overlay->resize(fw->size());
  d.filter = std::make_unique<Filter>(this);
  qApp->installEventFilter(d.filter.get());
}

void DesignView::makeToolbox() {
  Impl& d = *impl_;
  // The toolbox: the pointer, then every class the designer draws, with its bitmap.
  d.toolbox = new QListWidget;
  d.toolbox->setObjectName("toolbox");
  d.toolbox->setIconSize(QSize(component::kToolboxWidth * 2, component::kToolboxHeight * 2));
  d.toolbox->addItem(uiText("Pointer"));
  for (const edit::DesignClass& c : d.editor->classes()) {
    std::string_view name = c.cls.info->name;
    auto* item = new QListWidgetItem(toolIcon(name), QString::fromUtf8(name.data(), name.size()));
    item->setData(Qt::UserRole, QString::fromUtf8(name.data(), name.size()));
    d.toolbox->addItem(item);
  }
  d.toolbox->setCurrentRow(0);
  QObject::connect(d.toolbox, &QListWidget::itemClicked, d.toolbox, [this](QListWidgetItem* i) {
    tool_ = i->data(Qt::UserRole).toString().toStdString();
  });
  auto* toolDock = new QDockWidget(uiText("Toolbox"));
  toolDock->setObjectName("toolboxDock");
  toolDock->setWidget(d.toolbox);
  d.window->addDockWidget(Qt::LeftDockWidgetArea, toolDock);
}

void DesignView::makeControlList() {
  Impl& d = *impl_;
  // Every control of the form, stacked panes too, each container's content under it.
  d.controls = new QTreeWidget;
  d.controls->setObjectName("controls");
  d.controls->setHeaderHidden(true);
  d.controls->setUniformRowHeights(true);
  d.controls->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QObject::connect(d.controls, &QTreeWidget::itemSelectionChanged, d.controls, [this] {
    if (impl_->refreshing) return;
    std::vector<std::string> names;
    for (QTreeWidgetItem* i : impl_->controls->selectedItems())
      names.push_back(i->data(0, Qt::UserRole).toString().toStdString());
    impl_->editor->select(names);
  });
  auto* listDock = new QDockWidget(uiText("Controls"));
  listDock->setObjectName("controlsDock");
  listDock->setWidget(d.controls);
  d.window->addDockWidget(Qt::RightDockWidgetArea, listDock);
}

void DesignView::makePropertyBrowser() {
  Impl& d = *impl_;
  d.browser = new PropertyBrowser(*d.editor);
  d.browser->onError = [this](const std::string& m) { report(m); };
  d.browser->drawnFont = [this](const std::string& name) -> std::shared_ptr<host::Font> {
    auto s = form_->site(name);
    QWidget* w = s ? s->surface().widget() : nullptr;
    return w ? fromQFont(w->font(), form_->host().twipsPerPixel()) : nullptr;
  };
  auto* propDock = new QDockWidget(uiText("Properties"));
  propDock->setObjectName("propertiesDock");
  propDock->setWidget(d.browser);
  d.window->addDockWidget(Qt::RightDockWidgetArea, propDock);
}

void DesignView::makeCodeView() {
  Impl& d = *impl_;
  d.code = std::make_unique<CodeView>(d.window);
  d.code->onError = [this](const std::string& m) { report(m); };
  d.code->load(file_, form_->codeFile);
  d.window->addDockWidget(Qt::BottomDockWidgetArea, d.code->dock());
}

void DesignView::makeStatusLine() {
  Impl& d = *impl_;
  d.status = new QLabel;
  d.status->setObjectName("status");
  d.window->statusBar()->addPermanentWidget(d.status, 1);
}

void DesignView::makeFileMenu() {
  Impl& d = *impl_;
  QMenu* fileMenu = d.window->menuBar()->addMenu(uiText("&File"));
  QAction* saveAction = fileMenu->addAction(uiText("&Save"), [this] { save(); });
  saveAction->setShortcut(QKeySequence::Save);
  QAction* saveAsAction = fileMenu->addAction(uiText("Save &As..."), [this] {
    QFileDialog dialog(impl_->window, uiText("Save the form as"),
                       QString::fromStdString(file_.string()), uiText("Form files (*.form.json)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The option of the dialog: pictures as data in the file, not as references beside it.
    auto* embed = new QCheckBox(uiText("&Embed the pictures in the form file"), &dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
      grid->addWidget(embed, grid->rowCount(), 0, 1, -1);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      saveAs(dialog.selectedFiles().front().toStdString(), embed->isChecked());
  });
  saveAsAction->setShortcut(QKeySequence::SaveAs);
  fileMenu->addAction(uiText("&Close"), d.window, &QWidget::close);
}

void DesignView::makeEditMenu() {
  Impl& d = *impl_;
  QMenu* editMenu = d.window->menuBar()->addMenu(uiText("&Edit"));
  auto act = [&](const char* text, QKeySequence key, std::function<void()> f) {
    QAction* a = editMenu->addAction(uiText(text), std::move(f));
    a->setShortcut(key);
    return a;
  };
  auto guarded = [this](std::function<void(edit::FormEditor&)> f) {
    return [this, f] {
      try {
        f(*impl_->editor);
      } catch (const host::Error& e) {
        report(e.description());
      }
    };
  };
  QAction* undo = act("&Undo", QKeySequence::Undo, guarded([](auto& e) {
                        if (e.canUndo()) e.undo();
                      }));
  QAction* redo = act("&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), guarded([](auto& e) {
                        if (e.canRedo()) e.redo();
                      }));
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
  editMenu->addSeparator();
  act("Cu&t", QKeySequence::Cut, guarded([](auto& e) {
        if (!e.selection().empty()) e.cut(std::vector<std::string>(e.selection()));
      }));
  act("&Copy", QKeySequence::Copy, guarded([](auto& e) {
        if (!e.selection().empty()) e.copy(std::vector<std::string>(e.selection()));
      }));
  act("&Paste", QKeySequence::Paste, guarded([this](auto& e) {
        if (!e.hasClipboard()) return;
        // Into the selected container, or beside the selected control, in its container.
        std::string into;
        if (!e.selection().empty()) {
          const std::string& first = e.selection().front();
          auto x = form_->find(first);
          into = x && x->site() && x->site()->classInfo().container ? first : containerOf(first);
        }
        e.paste(into);
      }));
  act("&Delete", QKeySequence::Delete, guarded([](auto& e) {
        if (!e.selection().empty()) e.remove(std::vector<std::string>(e.selection()));
      }));
  editMenu->addSeparator();
  act("Bring to &Front", QKeySequence(Qt::CTRL | Qt::Key_J), guarded([](auto& e) {
        if (!e.selection().empty()) e.bringToFront(std::vector<std::string>(e.selection()));
      }));
  act("Send to &Back", QKeySequence(Qt::CTRL | Qt::Key_K), guarded([](auto& e) {
        if (!e.selection().empty()) e.sendToBack(std::vector<std::string>(e.selection()));
      }));
  editMenu->addSeparator();
  act("Pr&operties...", QKeySequence(Qt::Key_F4), [this] { editProperties(); });
  // Shortcuts of the window, not of a text field the developer types into.
  for (QAction* a : editMenu->actions()) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  d.scroll->addActions(editMenu->actions());
  // F4, undo and redo wherever the focus is in the window; a text field being typed into
  // keeps its own undo (it takes the keys first).
  for (QAction* a : {undo, redo}) a->setShortcutContext(Qt::WindowShortcut);
  for (QAction* a : editMenu->actions())
    if (a->shortcut() == QKeySequence(Qt::Key_F4)) a->setShortcutContext(Qt::WindowShortcut);
}

void DesignView::makeViewMenu() {
  Impl& d = *impl_;
  QMenu* viewMenu = d.window->menuBar()->addMenu(uiText("&View"));
  QAction* codeAction = viewMenu->addAction(uiText("&Code"), [this] { viewCode(); });
  codeAction->setShortcut(QKeySequence(Qt::Key_F7));
  codeAction->setShortcutContext(Qt::WindowShortcut);
  d.scroll->addAction(codeAction);
}

// Closing a changed form asks first; false keeps the window open.
bool DesignView::askToSaveBeforeClosing() {
  if (!isDirty()) return true;
  QMessageBox ask(QMessageBox::Question, impl_->window->windowTitle(),
                  uiText("Save the changes to the form?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, impl_->window);
  ask.button(QMessageBox::Save)->setText(uiText("&Save"));
  ask.button(QMessageBox::Discard)->setText(uiText("&Don't Save"));
  ask.button(QMessageBox::Cancel)->setText(uiText("&Cancel"));
  auto answer = static_cast<QMessageBox::StandardButton>(ask.exec());
  if (answer == QMessageBox::Cancel) return false;
  return answer == QMessageBox::Discard || save();
}

DesignView::~DesignView() {
  if (impl_->filter) qApp->removeEventFilter(impl_->filter.get());
  if (impl_->editor) impl_->editor->onChanged = nullptr;
  impl_->editor.reset();
  form_.reset();
  retire(impl_->window);
}

QMainWindow* DesignView::window() const { return impl_->window; }
edit::FormEditor& DesignView::editor() const { return *impl_->editor; }

void DesignView::show() {
  if (!form_->isOpen()) {
    form_->Open();
    // Opening lays the controls out; that is no change of the user's to save.
    form_->dirty = false;
  }
  QWidget* fw = form_->window();
  fw->parentWidget()->resize(fw->size());
  impl_->overlay->resize(fw->size());
  impl_->overlay->raise();
  impl_->overlay->show();
  // Room for the whole form beside the docks, as far as the screen allows (at any scale the
  // docks stay on the screen).
  QRect screen = impl_->window->screen() ? impl_->window->screen()->availableGeometry()
                                         : QRect(0, 0, 1360, 860);
  impl_->window->resize(std::min({fw->width() + 580, 1360, screen.width()}),
                        std::min({fw->height() + 200, 860, screen.height()}));
  impl_->window->move(screen.topLeft());
  impl_->window->show();
  impl_->window->activateWindow();
  impl_->scroll->setFocus();
}

// After every operation, undo, redo and change of selection: what the step changed, not the
// whole form (the controls it touched, and the tree only when controls came, went or moved
// between containers), then the outline, the browser and the status line.
void DesignView::changed() {
  Impl& d = *impl_;
  edit::FormEditor& e = *d.editor;
  const bool first = !d.initialised;
  d.initialised = true;
  if (e.generation() != d.generation) {
    d.generation = e.generation();
    form_->dirty = true;
  }
  followRenames(first || e.structural());
  QWidget* fw = form_->window();
  auto showAsPicture = [&](const std::string& name) {
    auto s = form_->site(name);
    QWidget* w = s ? s->surface().widget() : nullptr;
    auto ext = form_->find(name);
    if (!w || !ext) return;
    // Controls made by the designer are pictures too: none takes the focus. A surface made
    // after the window was shown waits to be shown.
    w->setFocusPolicy(Qt::NoFocus);
    for (QWidget* c : w->findChildren<QWidget*>()) c->setFocusPolicy(Qt::NoFocus);
    w->setVisible(host::isTrue(ext->Visible()));
  };
  if (first || e.structural()) {
    if (first)
      for (QWidget* c : fw->findChildren<QWidget*>())
        if (c != d.overlay) c->setFocusPolicy(Qt::NoFocus);
    for (const auto& ext : form_->entries())
      if (first ||
          std::find(e.touched().begin(), e.touched().end(), ext->Name()) != e.touched().end())
        showAsPicture(std::string(ext->Name()));
    rebuildTree();
  } else {
    for (const std::string& name : e.touched()) showAsPicture(name);
  }
  selected_ = e.selection().empty() ? std::string() : e.selection().front();
  d.overlay->targets.clear();
  for (const std::string& name : e.selection())
    if (auto s = form_->site(name)) d.overlay->targets.emplace_back(s->surface().widget());
  d.overlay->resize(fw->size());
  d.overlay->raise();
  d.overlay->refresh();

  // The tree shows the selection: only the items whose state changed.
  d.refreshing = true;
  for (const std::string& name : d.shownSelection)
    if (auto it = d.items.find(name); it != d.items.end()) it->second->setSelected(false);
  for (const std::string& name : e.selection())
    if (auto it = d.items.find(name); it != d.items.end()) it->second->setSelected(true);
  d.shownSelection = e.selection();
  if (!e.selection().empty())
    if (auto it = d.items.find(e.selection().front()); it != d.items.end())
      d.controls->scrollToItem(it->second);
  d.refreshing = false;
  d.browser->refreshLater();
  d.status->setText(status());
}

void DesignView::rebuildTree() {
  Impl& d = *impl_;
  d.refreshing = true;
  d.controls->clear();
  d.items.clear();
  d.shownSelection.clear();
  // The form's order has each container before its content, except after a move between
  // containers: the items whose container comes later are hung under it afterwards.
  std::vector<std::pair<QTreeWidgetItem*, std::string>> late;
  QList<QTreeWidgetItem*> top;
  for (const auto& ext : form_->entries()) {
    QString name =
        QString::fromUtf8(ext->Name().data(), static_cast<qsizetype>(ext->Name().size()));
    QString type =
        QString::fromUtf8(ext->TypeName().data(), static_cast<qsizetype>(ext->TypeName().size()));
    auto* item = new QTreeWidgetItem(QStringList{name + "  (" + type + ")"});
    item->setData(0, Qt::UserRole, name);
    d.items.emplace(ext->Name(), item);
    auto c = ext->Container();
    if (!c) {
      top.push_back(item);
      continue;
    }
    auto parent = d.items.find(std::string(c->Name()));
    if (parent != d.items.end())
      parent->second->addChild(item);
    else
      late.emplace_back(item, std::string(c->Name()));
  }
  for (auto& [item, container] : late) {
    auto parent = d.items.find(container);
    if (parent != d.items.end())
      parent->second->addChild(item);
    else
      top.push_back(item);
  }
  d.controls->addTopLevelItems(top);
  d.controls->expandAll();
  d.refreshing = false;
}

void DesignView::select(const std::string& name) {
  impl_->editor->select(name.empty() ? std::vector<std::string>{} : std::vector{name});
}

void DesignView::setTool(const std::string& className) {
  tool_ = className;
  Impl& d = *impl_;
  for (int i = 0; i < d.toolbox->count(); ++i)
    if (d.toolbox->item(i)->data(Qt::UserRole).toString().toStdString() == tool_)
      d.toolbox->setCurrentRow(i);
}

QString DesignView::status() const {
  const Impl& d = *impl_;
  auto line = [](const std::string& name, float l, float t, float w, float h) {
    return uiText("%1   left %2  top %3   width %4  height %5 twips")
        .arg(QString::fromStdString(name), QString::fromStdString(host::formatNumber(l)),
             QString::fromStdString(host::formatNumber(t)),
             QString::fromStdString(host::formatNumber(w)),
             QString::fromStdString(host::formatNumber(h)));
  };
  if ((d.gesture == Gesture::Move || d.gesture == Gesture::Resize) && !d.now.empty())
    return line(d.now[0].name, d.now[0].left, d.now[0].top, d.now[0].width, d.now[0].height);
  if (d.gesture == Gesture::Draw)
    return line(tool_, static_cast<float>(d.drawn.left()), static_cast<float>(d.drawn.top()),
                static_cast<float>(d.drawn.width()), static_cast<float>(d.drawn.height()));
  if (selected_.empty()) return uiText("No control selected");
  auto e = form_->find(selected_);
  if (!e) return {};
  QString text = line(selected_, e->Left(), e->Top(), e->Width(), e->Height());
  if (d.editor->selection().size() > 1)
    text += uiText("   (%1 selected)").arg(d.editor->selection().size());
  return text;
}

void DesignView::selectNext(bool backwards) {
  const auto& order = form_->entries();
  if (order.empty()) return;
  size_t n = order.size(), at = backwards ? n - 1 : 0;
  for (size_t i = 0; i < n; ++i)
    if (order[i]->Name() == selected_) at = backwards ? (i + n - 1) % n : (i + 1) % n;
  select(std::string(order[at]->Name()));
}

namespace {
float snapTo(float v, float grid) { return std::round(v / grid) * grid; }
}  // namespace

void DesignView::nudge(int dx, int dy, bool resize, bool fine, bool repeat) {
  edit::FormEditor& e = *impl_->editor;
  if (e.selection().empty()) return;
  const float perUnit = form_->TwipsPerUnit();
  const float step = fine ? static_cast<float>(form_->host().twipsPerPixel()) / perUnit
                          : edit::FormEditor::kGrid / perUnit;
  std::vector<edit::Placement> places;
  for (const std::string& name : e.selection()) {
    auto x = form_->find(name);
    edit::Placement p{name, x->Left(), x->Top(), x->Width(), x->Height()};
    // A grid step goes to the next line of the grid in that direction.
    auto move = [&](float v, int d) {
      if (d == 0) return v;
      if (fine) return v + d * step;
      return d > 0 ? (std::floor(v / step + 1e-4f) + 1) * step
                   : (std::ceil(v / step - 1e-4f) - 1) * step;
    };
    if (resize) {
      p.width = std::max(step, move(p.width, dx));
      p.height = std::max(step, move(p.height, dy));
    } else {
      p.left = move(p.left, dx);
      p.top = move(p.top, dy);
    }
    places.push_back(p);
  }
  try {
    e.place(places, repeat);
  } catch (const host::Error& err) {
    report(err.description());
  }
}

std::string DesignView::containerAt(QPoint at, const std::vector<std::string>& moving) const {
  QWidget* fw = form_->window();
  std::string best;
  int bestDepth = -1;
  int64_t bestZ = 0;
  for (const auto& entry : form_->entries()) {
    auto e = std::static_pointer_cast<model::Extender>(entry);
    if (!e->site() || !e->site()->classInfo().container) continue;
    auto site = form_->site(e->Name());
    QWidget* w = site ? site->surface().widget() : nullptr;
    if (!w || !w->isVisibleTo(fw) || !placeOn(w, fw).contains(at)) continue;
    // Never into a control that moves, nor into its content.
    bool inside = false;
    for (auto up = e; up && !inside; up = up->container())
      inside = std::find(moving.begin(), moving.end(), up->Name()) != moving.end();
    // The deepest wins, and of two at one depth the one in front (stacked panes).
    if (inside || e->depth() < bestDepth || (e->depth() == bestDepth && e->zorder() < bestZ))
      continue;
    best = std::string(e->Name());
    bestDepth = e->depth();
    bestZ = e->zorder();
  }
  return best;
}

std::string DesignView::containerOf(const std::string& name) const {
  auto e = form_->find(name);
  auto c = e ? e->container() : nullptr;
  return c ? std::string(c->Name()) : std::string();
}

QPointF DesignView::originOf(const std::string& container) const {
  QWidget* fw = form_->window();
  auto site = container.empty() ? nullptr : form_->site(container);
  if (!site || !site->surface().client()) return {};
  const double tpp = form_->host().twipsPerPixel();
  const float perUnit = form_->TwipsPerUnit();
  QPoint px = site->surface().client()->mapTo(fw, QPoint(0, 0));
  return {px.x() * tpp / perUnit, px.y() * tpp / perUnit};
}

void DesignView::press(QPoint at, const std::string& control, bool adding) {
  Impl& d = *impl_;
  edit::FormEditor& e = *d.editor;
  d.pressAt = at;
  d.start.clear();
  d.now.clear();
  d.drawn = QRectF();
  d.gesture = Gesture::Pending;
  if (!tool_.empty()) {
    // A control is drawn into the innermost pane or frame under the press.
    d.onDrag = Gesture::Draw;
    d.drawInto = containerAt(at, {});
    d.drawOrigin = originOf(d.drawInto);
    return;
  }
  // A handle of the first selected control resizes it.
  d.handle = -1;
  if (!selected_.empty() && !d.overlay->targets.empty() && d.overlay->targets[0])
    for (int i = 0; i < 8; ++i)
      if (handlesOf(placeOn(d.overlay->targets[0], form_->window())
                        .adjusted(-1, -1, 0, 0))[static_cast<size_t>(i)]
              .adjusted(-1, -1, 1, 1)
              .contains(at))
        d.handle = i;
  if (d.handle >= 0) {
    d.onDrag = Gesture::Resize;
    auto x = form_->find(selected_);
    d.start = {{selected_, x->Left(), x->Top(), x->Width(), x->Height()}};
    return;
  }
  std::vector<std::string> sel = e.selection();
  if (control.empty()) {
    if (!adding) e.select({});
    d.gesture = Gesture::None;
    return;
  }
  auto it = std::find(sel.begin(), sel.end(), control);
  if (adding) {
    if (it != sel.end())
      sel.erase(it);
    else
      sel.push_back(control);
    e.select(sel);
  } else if (it == sel.end()) {
    e.select({control});
  } else if (it != sel.begin()) {
    // The control pressed becomes the first selected, whose handles resize.
    std::rotate(sel.begin(), it, it + 1);
    e.select(sel);
  }
  d.onDrag = Gesture::Move;
  for (const std::string& name : e.selection()) {
    auto x = form_->find(name);
    d.start.push_back({name, x->Left(), x->Top(), x->Width(), x->Height()});
  }
}

void DesignView::drag(QPoint at, bool fine) {
  Impl& d = *impl_;
  if (d.gesture == Gesture::None) return;
  if (d.gesture == Gesture::Pending) {
    if ((at - d.pressAt).manhattanLength() < kDragStart) return;
    d.gesture = d.onDrag;
  }
  const double tpp = form_->host().twipsPerPixel();
  const float perUnit = form_->TwipsPerUnit();
  const float grid = fine ? 0 : edit::FormEditor::kGrid / perUnit;
  auto units = [&](int px) { return static_cast<float>(px * tpp / perUnit); };
  auto pixels = [&](float u) { return form_->host().toPixels(u * perUnit); };
  auto snap = [&](float u) { return grid > 0 ? snapTo(u, grid) : u; };
  d.overlay->preview.clear();
  // Places in a container's units beside the form's pixels: its content's origin on the form.
  const auto ox = [](const QPointF& o) { return static_cast<float>(o.x()); };
  const auto oy = [](const QPointF& o) { return static_cast<float>(o.y()); };
  if (d.gesture == Gesture::Draw) {
    const QPointF o = d.drawOrigin;
    float x0 = snap(units(d.pressAt.x()) - ox(o)), y0 = snap(units(d.pressAt.y()) - oy(o));
    float x1 = snap(units(at.x()) - ox(o)), y1 = snap(units(at.y()) - oy(o));
    d.drawn = QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)),
                     QPointF(std::max(x0, x1), std::max(y0, y1)));
    d.overlay->preview.push_back(QRect(pixels(static_cast<float>(d.drawn.left() + o.x())),
                                       pixels(static_cast<float>(d.drawn.top() + o.y())),
                                       pixels(static_cast<float>(d.drawn.width())),
                                       pixels(static_cast<float>(d.drawn.height()))));
  } else if (d.gesture == Gesture::Move && !d.start.empty()) {
    // The first selected snaps to the grid; the others keep their distance to it.
    float dx = snap(d.start[0].left + units(at.x() - d.pressAt.x())) - d.start[0].left;
    float dy = snap(d.start[0].top + units(at.y() - d.pressAt.y())) - d.start[0].top;
    d.now = d.start;
    for (edit::Placement& p : d.now) {
      p.left += dx;
      p.top += dy;
    }
  } else if (d.gesture == Gesture::Resize && !d.start.empty()) {
    edit::Placement p = d.start[0];
    const QPointF o = originOf(containerOf(p.name));
    float x = snap(units(at.x()) - ox(o)), y = snap(units(at.y()) - oy(o));
    float right = p.left + p.width, bottom = p.top + p.height;
    const float least = units(1);
    switch (d.handle) {
      case 0:
        p.left = std::min(x, right - least), p.top = std::min(y, bottom - least);
        break;
      case 1:
        p.top = std::min(y, bottom - least);
        break;
      case 2:
        right = std::max(x, p.left + least), p.top = std::min(y, bottom - least);
        break;
      case 3:
        right = std::max(x, p.left + least);
        break;
      case 4:
        right = std::max(x, p.left + least), bottom = std::max(y, p.top + least);
        break;
      case 5:
        bottom = std::max(y, p.top + least);
        break;
      case 6:
        p.left = std::min(x, right - least), bottom = std::max(y, p.top + least);
        break;
      case 7:
        p.left = std::min(x, right - least);
        break;
      default:
        break;
    }
    p.width = right - p.left;
    p.height = bottom - p.top;
    d.now = {p};
  }
  for (const edit::Placement& p : d.now) {
    const QPointF o = originOf(containerOf(p.name));
    d.overlay->preview.push_back(
        QRect(pixels(p.left + ox(o)), pixels(p.top + oy(o)), pixels(p.width), pixels(p.height)));
  }
  d.overlay->refresh();
  d.status->setText(status());
}

void DesignView::release(QPoint at, bool fine) {
  Impl& d = *impl_;
  Gesture g = d.gesture;
  if (g == Gesture::None) return;
  drag(at, fine);
  g = d.gesture;
  d.gesture = Gesture::None;
  d.overlay->preview.clear();
  d.overlay->refresh();
  edit::FormEditor& e = *d.editor;
  const double tpp = form_->host().twipsPerPixel();
  const float perUnit = form_->TwipsPerUnit();
  auto units = [&](int px) { return static_cast<float>(px * tpp / perUnit); };
  auto snap = [&](float u) { return fine ? u : snapTo(u, edit::FormEditor::kGrid / perUnit); };
  try {
    const QPointF o = d.drawOrigin;
    if (g == Gesture::Pending && d.onDrag == Gesture::Draw) {
      // A click draws the class at its design size where it was clicked.
      std::string cls = tool_;
      setTool({});
      e.add(cls, "", snap(units(d.pressAt.x()) - static_cast<float>(o.x())),
            snap(units(d.pressAt.y()) - static_cast<float>(o.y())), d.drawInto);
    } else if (g == Gesture::Draw) {
      std::string cls = tool_;
      setTool({});
      const QRectF r = d.drawn;
      e.add(cls, "", static_cast<float>(r.left()), static_cast<float>(r.top()), d.drawInto,
            std::max(static_cast<float>(r.width()), units(1)),
            std::max(static_cast<float>(r.height()), units(1)));
    } else if (g == Gesture::Move && !d.now.empty() &&
               containerAt(at, e.selection()) != containerOf(d.now[0].name)) {
      // Dropped on another container: the selection moves into it, where it was let go.
      const std::string into = containerAt(at, e.selection());
      const QPointF to = originOf(into);
      std::vector<edit::Placement> drops;
      for (const edit::Placement& p : d.now) {
        const QPointF from = originOf(containerOf(p.name));
        drops.push_back({p.name, snap(p.left + static_cast<float>(from.x() - to.x())),
                         snap(p.top + static_cast<float>(from.y() - to.y())), p.width, p.height});
      }
      // One drop, one step.
      e.moveInto(drops, into);
    } else if ((g == Gesture::Move || g == Gesture::Resize) && !d.now.empty()) {
      bool same = true;
      for (size_t i = 0; i < d.now.size(); ++i)
        same = same && d.now[i].left == d.start[i].left && d.now[i].top == d.start[i].top &&
               d.now[i].width == d.start[i].width && d.now[i].height == d.start[i].height;
      if (!same) e.place(d.now);
    }
  } catch (const host::Error& err) {
    report(err.description());
  }
  d.now.clear();
  d.start.clear();
  d.status->setText(status());
}

std::unique_ptr<PropertiesDialog> DesignView::properties() {
  auto control = form_->control(selected_);
  if (!control) return nullptr;
  return std::make_unique<PropertiesDialog>(control, generalPages, impl_->window);
}

void DesignView::editProperties() {
  auto dialog = properties();
  if (!dialog) {
    impl_->status->setText(uiText("Select a control to see its property pages"));
    return;
  }
  dialog->onError = onError;
  // The dialog takes the keyboard at once, also where no window manager activates it.
  QTimer::singleShot(0, dialog.get(), [d = dialog.get()] { d->activateWindow(); });
  // What the pages apply is one step that undo takes back.
  try {
    impl_->editor->record("properties of " + selected_, [&] { dialog->exec(); });
  } catch (const host::Error& e) {
    report(e.description());
  }
  // The keyboard comes back to the form, so that the next F4 or arrow key reaches it.
  impl_->window->activateWindow();
  impl_->scroll->setFocus();
}

void DesignView::report(const std::string& message) {
  if (onError)
    onError(message);
  else
    QMessageBox::warning(impl_->window, impl_->window->windowTitle(),
                         QString::fromStdString(message));
}

bool DesignView::save() { return saveAs(file_, false); }

// The code is written first, beside the form but not yet in place: it takes its place only
// once the form is saved, so that a failure of either leaves both files as they were.
bool DesignView::saveAs(const std::filesystem::path& file, bool embedPictures) {
  CodeView& code = *impl_->code;
  const std::string oldCode = form_->codeFile;
  const std::string codeName = code.codeFileFor(file, oldCode);
  try {
    CodeView::Pending pending = code.prepare(formfile::systemFiles(), file, codeName);
    if (!codeName.empty()) form_->codeFile = codeName;
    try {
      saveForm(*form_, file, formfile::systemFiles(),
               {embedPictures, std::filesystem::absolute(file).parent_path()});
    } catch (...) {
      form_->codeFile = oldCode;
      throw;
    }
    file_ = file;
    form_->dirty = false;
    try {
      pending.commit();
    } catch (const formfile::FileError& e) {
      report(uiText("The form was saved, but not its code %1: %2")
                 .arg(QString::fromStdString(codeName), QString::fromUtf8(e.what()))
                 .toStdString());
      return false;
    }
    code.saved(file);
    return true;
  } catch (const host::Error& e) {
    report(e.description());
    return false;
  }
}

void DesignView::viewCode() {
  auto e = selected_.empty() ? nullptr : form_->find(selected_);
  auto control = e ? e->Object() : nullptr;
  std::string owner = control ? selected_ : std::string(form_->Name());
  impl_->code->open(owner + "_" +
                    std::string(code::defaultEvent(control ? &control->Class() : nullptr)));
}

QPlainTextEdit* DesignView::codeEditor() const { return impl_->code->editor(); }

bool DesignView::isDirty() const { return form_->dirty || impl_->code->isModified(); }

void DesignView::followRenames(bool anyway) {
  Impl& d = *impl_;
  if (!anyway) {
    // Most steps keep every name: only one that touched a name not seen before looks further.
    bool same = true;
    for (const std::string& name : d.editor->touched())
      same = same && d.names.count(name) && form_->find(name);
    if (same) return;
  }
  std::unordered_map<std::string, const host::ClassInfo*> now;
  for (const auto& ext : form_->entries()) {
    auto control = ext->Object();
    now.emplace(std::string(ext->Name()), control ? &control->Class() : nullptr);
  }
  std::vector<std::pair<std::string, const host::ClassInfo*>> gone, came;
  for (const auto& [name, cls] : d.names)
    if (!now.count(name)) gone.emplace_back(name, cls);
  for (const auto& [name, cls] : now)
    if (!d.names.count(name)) came.emplace_back(name, cls);
  const bool initial = d.names.empty();
  d.names = std::move(now);
  if (initial || gone.size() != 1 || came.size() != 1 || gone[0].second != came[0].second ||
      !gone[0].second || !gone[0].second->events)
    return;
  std::vector<std::string_view> events;
  for (const host::EventInfo& ev : gone[0].second->events->events) events.push_back(ev.name);
  d.code->renameControl(gone[0].first, came[0].first, events);
}

}  // namespace tramvel::qt
