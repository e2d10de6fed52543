// The design-time view: selection by clicking, the Properties dialog, saving.

#include "tramvel/designer/design.h"

#include <algorithm>
#include <array>
#include <cmath>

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
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "tramvel/component/toolbox.h"
#include "tramvel/designer/property_browser.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/error.h"
#include "tramvel/host/guard.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/qt/views_p.h"
#include "tramvel/qtapp/load.h"
#include "tramvel/standard/standard.h"

namespace tramvel::qt {

// ---- Properties dialog --------------------------------------------------------------------

PropertiesDialog::PropertiesDialog(std::shared_ptr<host::UserControl> control,
                                   const GeneralPageFactory& general, QWidget* parent)
    : QDialog(parent), control_(std::move(control)) {
  setWindowTitle(QStringLiteral("Property Pages - %1")
                     .arg(QString::fromStdString(control_->site().AmbientDisplayName())));
  tabs_ = new QTabWidget(this);
  // The class's own page first, then the host's standard pages.
  if (general)
    if (DialogPage* p = general(control_)) pages_.push_back(p);
  for (DialogPage* p : standardPages(control_)) pages_.push_back(p);
  for (DialogPage* p : pages_) {
    tabs_->addTab(p, p->title());
    p->onChanged = [this] { updateButtons(); };
  }
  buttons_ = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    if (applyChanges()) accept();
  });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
          [this] { applyChanges(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons_);
  updateButtons();
}

bool PropertiesDialog::canApply() const {
  for (DialogPage* p : pages_)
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
  for (DialogPage* p : pages_) {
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

std::vector<edit::DesignClass> designClasses() {
  std::vector<edit::DesignClass> out;
  for (const host::ControlClass& c : formClasses()) {
    edit::DesignClass d{c};
    if (c.info == &WizardPane::classInfo()) d.ownEntries = WizardPane::kIdentityEntries;
    // A frame and its panes find each other across the form; option buttons turn each other off.
    if (c.info == &WizardPane::classInfo() || c.info == &WizardControl::classInfo())
      d.reach = edit::DesignClass::Reach::Form;
    if (c.info == standard::OptionButton::controlClass().info)
      d.reach = edit::DesignClass::Reach::Siblings;
    out.push_back(d);
  }
  return out;
}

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

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor mark = palette().color(QPalette::Highlight);
    for (size_t i = 0; i < targets.size(); ++i) {
      QWidget* t = targets[i];
      if (!t || !t->isVisible()) continue;
      QRect r = t->geometry().adjusted(-1, -1, 0, 0);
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

// The control whose surface holds the widget, as the name of its surface widget.
ControlWidget* controlOf(QObject* o, QWidget* formWindow) {
  for (auto* w = qobject_cast<QWidget*>(o); w && w != formWindow; w = w->parentWidget())
    if (auto* c = dynamic_cast<ControlWidget*>(w); c && c->parentWidget() == formWindow) return c;
  return nullptr;
}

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

}  // namespace

struct DesignView::Impl {
  std::unique_ptr<edit::FormEditor> editor;
  QPointer<DesignWindow> window;
  QPointer<QScrollArea> scroll;
  QPointer<SelectionOverlay> overlay;
  QPointer<QListWidget> toolbox;
  QPointer<QListWidget> controls;
  QPointer<PropertyBrowser> browser;
  QPointer<QLabel> status;
  std::unique_ptr<Filter> filter;
  uint64_t generation = 0;
  bool refreshing = false;

  // A press on the form and what it turned into.
  Gesture gesture = Gesture::None;
  Gesture onDrag = Gesture::None;  // what a Pending press becomes when it moves
  QPoint pressAt;                  // form pixels
  int handle = -1;
  std::vector<edit::Placement> start;  // the selection's places when the press began
  std::vector<edit::Placement> now;    // what a move or resize would make
  QRectF drawn;                        // what a draw would make, in container units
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
      ControlWidget* c = controlOf(o, formWindow);
      view_->press(at, c ? c->objectName().toStdString() : std::string(),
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
    switch (k->key()) {
      case Qt::Key_Left:
        view_->nudge(-1, 0, shift, fine);
        return true;
      case Qt::Key_Right:
        view_->nudge(1, 0, shift, fine);
        return true;
      case Qt::Key_Up:
        view_->nudge(0, -1, shift, fine);
        return true;
      case Qt::Key_Down:
        view_->nudge(0, 1, shift, fine);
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
      QStringLiteral("%1 [design] - %2")
          .arg(QString::fromStdString(form_->Caption().empty() ? std::string(form_->Name())
                                                               : form_->Caption()),
               QString::fromStdString(file_.filename().string())));
  d.overlay = new SelectionOverlay(fw);
  d.overlay->resize(fw->size());
  d.filter = std::make_unique<Filter>(this);
  qApp->installEventFilter(d.filter.get());

  // The toolbox: the pointer, then every class the designer draws, with its bitmap.
  d.toolbox = new QListWidget;
  d.toolbox->setObjectName("toolbox");
  d.toolbox->setIconSize(QSize(component::kToolboxWidth * 2, component::kToolboxHeight * 2));
  d.toolbox->addItem("Pointer");
  for (const edit::DesignClass& c : d.editor->classes()) {
    std::string_view name = c.cls.info->name;
    auto bmp = component::toolboxBitmap(name);
    QPixmap icon;
    icon.loadFromData(bmp.data(), static_cast<uint>(bmp.size()), "BMP");
    auto* item = new QListWidgetItem(QIcon(icon), QString::fromUtf8(name.data(), name.size()));
    item->setData(Qt::UserRole, QString::fromUtf8(name.data(), name.size()));
    d.toolbox->addItem(item);
  }
  d.toolbox->setCurrentRow(0);
  QObject::connect(d.toolbox, &QListWidget::itemClicked, d.toolbox, [this](QListWidgetItem* i) {
    tool_ = i->data(Qt::UserRole).toString().toStdString();
  });
  auto* toolDock = new QDockWidget("Toolbox");
  toolDock->setObjectName("toolboxDock");
  toolDock->setWidget(d.toolbox);
  d.window->addDockWidget(Qt::LeftDockWidgetArea, toolDock);

  // Every control of the form, stacked panes too.
  d.controls = new QListWidget;
  d.controls->setObjectName("controls");
  d.controls->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QObject::connect(d.controls, &QListWidget::itemSelectionChanged, d.controls, [this] {
    if (impl_->refreshing) return;
    std::vector<std::string> names;
    for (QListWidgetItem* i : impl_->controls->selectedItems())
      names.push_back(i->data(Qt::UserRole).toString().toStdString());
    impl_->editor->select(names);
  });
  auto* listDock = new QDockWidget("Controls");
  listDock->setObjectName("controlsDock");
  listDock->setWidget(d.controls);
  d.window->addDockWidget(Qt::RightDockWidgetArea, listDock);

  d.browser = new PropertyBrowser(*d.editor);
  d.browser->onError = [this](const std::string& m) { report(m); };
  auto* propDock = new QDockWidget("Properties");
  propDock->setObjectName("propertiesDock");
  propDock->setWidget(d.browser);
  d.window->addDockWidget(Qt::RightDockWidgetArea, propDock);

  d.status = new QLabel;
  d.status->setObjectName("status");
  d.window->statusBar()->addPermanentWidget(d.status, 1);

  QMenu* fileMenu = d.window->menuBar()->addMenu("&File");
  QAction* saveAction = fileMenu->addAction("&Save", [this] { save(); });
  saveAction->setShortcut(QKeySequence::Save);
  QAction* saveAsAction = fileMenu->addAction("Save &As...", [this] {
    QFileDialog dialog(impl_->window, "Save the form as", QString::fromStdString(file_.string()),
                       "Form files (*.form.json)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The option of the dialog: pictures as data in the file, not as references beside it.
    auto* embed = new QCheckBox("&Embed the pictures in the form file", &dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
      grid->addWidget(embed, grid->rowCount(), 0, 1, -1);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      saveAs(dialog.selectedFiles().front().toStdString(), embed->isChecked());
  });
  saveAsAction->setShortcut(QKeySequence::SaveAs);
  fileMenu->addAction("&Close", d.window, &QWidget::close);
  QMenu* editMenu = d.window->menuBar()->addMenu("&Edit");
  auto act = [&](const char* text, QKeySequence key, std::function<void()> f) {
    QAction* a = editMenu->addAction(text, std::move(f));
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
  (void)undo;
  editMenu->addSeparator();
  act("Cu&t", QKeySequence::Cut, guarded([](auto& e) {
        if (!e.selection().empty()) e.cut(std::vector<std::string>(e.selection()));
      }));
  act("&Copy", QKeySequence::Copy, guarded([](auto& e) {
        if (!e.selection().empty()) e.copy(std::vector<std::string>(e.selection()));
      }));
  act("&Paste", QKeySequence::Paste, guarded([](auto& e) {
        if (e.hasClipboard()) e.paste();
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
  act("P&roperties...", QKeySequence(Qt::Key_F4), [this] { editProperties(); });
  // Shortcuts of the window, not of a text field the developer types into.
  for (QAction* a : editMenu->actions()) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  d.scroll->addActions(editMenu->actions());
  for (QAction* a : editMenu->actions())
    if (a->shortcut() == QKeySequence(Qt::Key_F4)) a->setShortcutContext(Qt::WindowShortcut);

  d.editor->onChanged = [this] { changed(); };
  d.window->canClose = [this] {
    if (!form_->dirty) return true;
    auto answer = QMessageBox::question(
        impl_->window, impl_->window->windowTitle(), "Save the changes to the form?",
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    return answer == QMessageBox::Discard || save();
  };
  changed();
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
  // Room for the whole form beside the docks, as far as the screen allows.
  impl_->window->resize(std::min(fw->width() + 580, 1360), std::min(fw->height() + 200, 860));
  impl_->window->show();
  impl_->window->activateWindow();
  impl_->scroll->setFocus();
}

// After every operation, undo, redo and change of selection: the form's widgets as pictures,
// the outline, the list, the browser and the status line.
void DesignView::changed() {
  Impl& d = *impl_;
  edit::FormEditor& e = *d.editor;
  if (e.generation() != d.generation) {
    d.generation = e.generation();
    form_->dirty = true;
  }
  QWidget* fw = form_->window();
  // Controls made by the designer are pictures too: none takes the focus. A surface made
  // after the window was shown waits to be shown.
  for (QWidget* c : fw->findChildren<QWidget*>())
    if (c != d.overlay) c->setFocusPolicy(Qt::NoFocus);
  for (const auto& ext : form_->entries())
    if (auto s = form_->site(ext->Name()); s && s->surface().widget())
      s->surface().widget()->setVisible(host::isTrue(ext->Visible()));
  selected_ = e.selection().empty() ? std::string() : e.selection().front();
  d.overlay->targets.clear();
  for (const std::string& name : e.selection())
    if (auto s = form_->site(name)) d.overlay->targets.emplace_back(s->surface().widget());
  d.overlay->resize(fw->size());
  d.overlay->raise();
  d.overlay->update();

  d.refreshing = true;
  d.controls->clear();
  for (const auto& ext : form_->entries()) {
    QString name =
        QString::fromUtf8(ext->Name().data(), static_cast<qsizetype>(ext->Name().size()));
    QString type =
        QString::fromUtf8(ext->TypeName().data(), static_cast<qsizetype>(ext->TypeName().size()));
    auto* item = new QListWidgetItem(name + "  (" + type + ")");
    item->setData(Qt::UserRole, name);
    d.controls->addItem(item);
    const auto& sel = e.selection();
    if (std::find(sel.begin(), sel.end(), name.toStdString()) != sel.end()) item->setSelected(true);
  }
  d.refreshing = false;
  d.browser->refreshLater();
  d.status->setText(status());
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
    return QStringLiteral("%1   left %2  top %3   width %4  height %5 twips")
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
  if (selected_.empty()) return QStringLiteral("No control selected");
  auto e = form_->find(selected_);
  if (!e) return {};
  QString text = line(selected_, e->Left(), e->Top(), e->Width(), e->Height());
  if (d.editor->selection().size() > 1)
    text += QStringLiteral("   (%1 selected)").arg(d.editor->selection().size());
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

void DesignView::nudge(int dx, int dy, bool resize, bool fine) {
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
    e.place(places);
  } catch (const host::Error& err) {
    report(err.description());
  }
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
    d.onDrag = Gesture::Draw;
    return;
  }
  // A handle of the first selected control resizes it.
  d.handle = -1;
  if (!selected_.empty() && !d.overlay->targets.empty() && d.overlay->targets[0])
    for (int i = 0; i < 8; ++i)
      if (handlesOf(
              d.overlay->targets[0]->geometry().adjusted(-1, -1, 0, 0))[static_cast<size_t>(i)]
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
  if (d.gesture == Gesture::Draw) {
    float x0 = snap(units(d.pressAt.x())), y0 = snap(units(d.pressAt.y()));
    float x1 = snap(units(at.x())), y1 = snap(units(at.y()));
    d.drawn = QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)),
                     QPointF(std::max(x0, x1), std::max(y0, y1)));
    d.overlay->preview.push_back(QRect(
        pixels(static_cast<float>(d.drawn.left())), pixels(static_cast<float>(d.drawn.top())),
        pixels(static_cast<float>(d.drawn.width())), pixels(static_cast<float>(d.drawn.height()))));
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
    float x = snap(units(at.x())), y = snap(units(at.y()));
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
  for (const edit::Placement& p : d.now)
    d.overlay->preview.push_back(
        QRect(pixels(p.left), pixels(p.top), pixels(p.width), pixels(p.height)));
  d.overlay->update();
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
  d.overlay->update();
  edit::FormEditor& e = *d.editor;
  const double tpp = form_->host().twipsPerPixel();
  const float perUnit = form_->TwipsPerUnit();
  auto units = [&](int px) { return static_cast<float>(px * tpp / perUnit); };
  auto snap = [&](float u) { return fine ? u : snapTo(u, edit::FormEditor::kGrid / perUnit); };
  try {
    if (g == Gesture::Pending && d.onDrag == Gesture::Draw) {
      // A click draws the class at its design size where it was clicked.
      std::string cls = tool_;
      setTool({});
      e.add(cls, "", snap(units(d.pressAt.x())), snap(units(d.pressAt.y())));
    } else if (g == Gesture::Draw) {
      std::string cls = tool_;
      setTool({});
      const QRectF r = d.drawn;
      e.add(cls, "", static_cast<float>(r.left()), static_cast<float>(r.top()), {},
            std::max(static_cast<float>(r.width()), units(1)),
            std::max(static_cast<float>(r.height()), units(1)));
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
    impl_->status->setText("Select a control to see its property pages");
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

bool DesignView::saveAs(const std::filesystem::path& file, bool embedPictures) {
  try {
    saveForm(*form_, file, formfile::systemFiles(),
             {embedPictures, std::filesystem::absolute(file).parent_path()});
    file_ = file;
    form_->dirty = false;
    return true;
  } catch (const host::Error& e) {
    report(e.description());
    return false;
  }
}

bool DesignView::save() {
  try {
    saveForm(*form_, file_);
    form_->dirty = false;
    return true;
  } catch (const host::Error& e) {
    report(e.description());
    return false;
  }
}

}  // namespace tramvel::qt
