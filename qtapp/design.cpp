// The design-time view: selection by clicking, the Properties dialog, saving.

#include "tramvel/qtapp/design.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "tramvel/host/error.h"
#include "tramvel/qt/views.h"
#include "tramvel/qtapp/load.h"

namespace tramvel::qt {

// ---- Properties dialog --------------------------------------------------------------------

PropertiesDialog::PropertiesDialog(std::shared_ptr<host::UserControl> control,
                                   const GeneralPageFactory& general, QWidget* parent)
    : QDialog(parent), control_(std::move(control)) {
  // The display name goes into the window title, which is also the title of the warning box that
  // applyChanges shows.
  setWindowTitle(QStringLiteral("Property Pages - %1")
                     .arg(QString::fromStdString(control_->site().AmbientDisplayName())));
  tabs_ = new QTabWidget(this);
  // The class's own page first, then the host's standard pages.
  if (general)
    if (PropertyPage* p = general(control_)) pages_.push_back(p);
  // The order of pages_ is the order of the tabs and also the order in which applyChanges writes
  // the pages.
  for (PropertyPage* p : standardPages(control_)) pages_.push_back(p);
  for (PropertyPage* p : pages_) {
    // Adding the tab makes the tab widget the page's Qt parent and so its owner; pages_ keeps
    // plain pointers that hold as long as the dialog does.
    tabs_->addTab(p, p->title());
    // updateButtons uses buttons_, which is made only below, so no page may report a change before
    // the constructor gets there.
    p->onChanged = [this] { updateButtons(); };
  }
  buttons_ = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    // OK closes the dialog only when every changed page was applied; after a refusal it stays open
    // for the value to be corrected.
    if (applyChanges()) accept();
  });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Apply has to be connected by its own click, since the box's accepted signal does not cover it.
  // The result is not needed here, as the dialog stays open either way.
  connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
          [this] { applyChanges(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons_);
  updateButtons();
}

bool PropertiesDialog::canApply() const {
  for (PropertyPage* p : pages_)
    if (p->isDirty()) return true;
  return false;
}

void PropertiesDialog::updateButtons() {
  buttons_->button(QDialogButtonBox::Apply)->setEnabled(canApply());
}

// A page that fails does not stop the ones after it. With pages A and C changed and B not, a
// refusal by A still skips B and applies C; the result is false. Only host::Error is handled here,
// and any other exception leaves the loop.
bool PropertiesDialog::applyChanges() {
  bool ok = true;
  for (PropertyPage* p : pages_) {
    if (!p->isDirty()) continue;
    try {
      p->apply();
    } catch (const host::Error& e) {
      ok = false;
      std::string message = p->title().toStdString() + ": " + e.description();
      if (onError)
        onError(message);
      else
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
    }
  }
  // Runs after failures too: a page that is still dirty keeps Apply enabled.
  updateButtons();
  return ok;
}

// ---- Design view --------------------------------------------------------------------------

namespace {

// Draws the selection frame over the selected control, above everything on the form.
class SelectionOverlay final : public QWidget {
 public:
  // The overlay covers the whole form, so it must let the mouse through; otherwise clicks would
  // land on it and controlOf would find no control.
  explicit SelectionOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  // Turns null when the control's widget is deleted, so a later repaint draws no frame instead of
  // using a dead widget.
  QPointer<QWidget> target;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!target || !target->isVisible()) return;
    QPainter p(this);
    // The geometry is in the form window's coordinates, which are also the overlay's. A 100 by 30
    // control at (10, 20) gives a rectangle from (9, 19) sized 101 by 31; drawRect reaches one
    // pixel further, to (110, 50), so the line runs just outside the control.
    QRect r = target->geometry().adjusted(-1, -1, 0, 0);
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
    p.drawRect(r);
    const int s = 5;
    // Eight handles, at the corners and the middles of the edges, each centred on its point: with
    // s / 2 = 2, the corner (9, 19) fills 7 to 11 across and 17 to 21 down.
    for (QPoint c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(),
                     QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom()),
                     QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y())})
      p.fillRect(QRect(c - QPoint(s / 2, s / 2), QSize(s, s)),
                 palette().color(QPalette::Highlight));
  }
};

// The control whose surface holds the widget, as the name of its surface widget.
ControlWidget* controlOf(QObject* o, QWidget* formWindow) {
  // Climbs from the clicked widget towards the form. A surface nested inside another control is
  // passed over, so the outermost control is the one found; bare form background gives null.
  for (auto* w = qobject_cast<QWidget*>(o); w && w != formWindow; w = w->parentWidget())
    if (auto* c = dynamic_cast<ControlWidget*>(w); c && c->parentWidget() == formWindow) return c;
  return nullptr;
}

// Asks canClose before closing; a false answer keeps the window open, while an unset function lets
// it close.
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

}  // namespace

// At design time a click selects; the controls' own widgets do not see it.
class DesignView::Filter final : public QObject {
 public:
  explicit Filter(DesignView* view) : view_(view) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    QWidget* formWindow = view_->form_->window();
    auto* w = qobject_cast<QWidget*>(o);
    // The filter sits on the application and sees the events of all its widgets. Those outside the
    // form, such as the menus and the Properties dialog, must keep working.
    if (!w || !formWindow || (w != formWindow && !formWindow->isAncestorOf(w))) return false;
    // A button's access key would click it at design time.
    if (e->type() == QEvent::Shortcut) return true;
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick &&
        e->type() != QEvent::MouseButtonRelease && e->type() != QEvent::MouseMove)
      return false;
    // A double-click arrives after an ordinary press, so the control is already selected when its
    // properties open. A press on the bare form passes an empty name and clears the selection.
    if (e->type() == QEvent::MouseButtonPress) {
      ControlWidget* c = controlOf(o, formWindow);
      view_->select(c ? c->objectName().toStdString() : std::string());
    } else if (e->type() == QEvent::MouseButtonDblClick && !view_->selected().empty()) {
      view_->editProperties();
    }
    // Moves and releases are swallowed as well, so a control never gets half of a click.
    return true;
  }

 private:
  DesignView* view_;
};

struct DesignView::Impl {
  QPointer<DesignWindow> window;
  QPointer<SelectionOverlay> overlay;
  std::unique_ptr<Filter> filter;
};

DesignView::DesignView(std::function<std::shared_ptr<Form>(QWidget* parent)> make,
                       std::filesystem::path file)
    : file_(std::move(file)), impl_(std::make_unique<Impl>()) {
  generalPages = defaultGeneralPages();
  impl_->window = new DesignWindow;
  auto* scroll = new QScrollArea;
  scroll->setBackgroundRole(QPalette::Dark);
  impl_->window->setCentralWidget(scroll);
  auto* holder = new QWidget;
  scroll->setWidget(holder);
  // The form needs the holder as its parent, so the window exists before make runs and has to be
  // cleaned up if make throws or returns an unsuitable form.
  try {
    form_ = make(holder);
    if (!form_ || form_->UserMode())
      host::raise(host::errc::InvalidProcedureCall, "Tramvel",
                  "The designer needs a design-time form");
  } catch (...) {
    // The destructor does not run for a view that was never made.
    form_.reset();
    delete impl_->window;
    throw;
  }
  QWidget* fw = form_->window();
  holder->resize(fw->size());
  // Both texts go in with one arg call, so a caption that itself contains %2 is not substituted
  // again.
  impl_->window->setWindowTitle(
      QStringLiteral("%1 [design] - %2")
          .arg(QString::fromStdString(form_->Caption().empty() ? std::string(form_->Name())
                                                               : form_->Caption()),
               QString::fromStdString(file_.filename().string())));
  impl_->overlay = new SelectionOverlay(fw);
  impl_->overlay->resize(fw->size());
  impl_->filter = std::make_unique<Filter>(this);
  // Installed on the application rather than on single widgets, so that widgets the form creates
  // later are covered too.
  qApp->installEventFilter(impl_->filter.get());

  QMenu* fileMenu = impl_->window->menuBar()->addMenu("&File");
  QAction* saveAction = fileMenu->addAction("&Save", [this] { save(); });
  saveAction->setShortcut(QKeySequence::Save);
  fileMenu->addAction("&Close", impl_->window, &QWidget::close);
  QMenu* editMenu = impl_->window->menuBar()->addMenu("&Edit");
  QAction* props = editMenu->addAction("&Properties...", [this] { editProperties(); });
  props->setShortcut(Qt::Key_F4);
  impl_->window->canClose = [this] {
    if (!form_->dirty) return true;
    auto answer = QMessageBox::question(
        impl_->window, impl_->window->windowTitle(), "Save the changes to the form?",
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    // Choosing Save closes the window only if saving worked; after a failure it stays open with
    // the changes intact.
    return answer == QMessageBox::Discard || save();
  };
}

DesignView::~DesignView() {
  // The filter reads form_ on events, so it is removed before the form is released.
  if (impl_->filter) qApp->removeEventFilter(impl_->filter.get());
  form_.reset();
  retire(impl_->window);
}

QMainWindow* DesignView::window() const { return impl_->window; }

void DesignView::show() {
  if (!form_->isOpen()) {
    form_->Open();
    // Opening lays the controls out; that is no change of the user's to save.
    form_->dirty = false;
  }
  QWidget* fw = form_->window();
  // Opening may have changed the form's size, so the holder and the overlay are fitted again.
  fw->parentWidget()->resize(fw->size());
  impl_->overlay->resize(fw->size());
  impl_->overlay->raise();
  impl_->overlay->show();
  impl_->window->resize(fw->width() + 40, fw->height() + 60);
  impl_->window->show();
}

void DesignView::select(const std::string& name) {
  auto s = name.empty() ? nullptr : form_->site(name);
  // A name without a site clears the selection, so selected_ is not set to an unknown control.
  selected_ = s ? name : std::string();
  impl_->overlay->target = s ? s->surface().widget() : nullptr;
  impl_->overlay->raise();
  impl_->overlay->update();
}

std::unique_ptr<PropertiesDialog> DesignView::properties() {
  auto control = form_->control(selected_);
  if (!control) return nullptr;
  // The dialog has a Qt parent and is also owned by the returned pointer. Release the pointer
  // before the design window is deleted, or the dialog would be deleted twice.
  return std::make_unique<PropertiesDialog>(control, generalPages, impl_->window);
}

void DesignView::editProperties() {
  auto dialog = properties();
  if (!dialog) return;
  dialog->onError = onError;
  dialog->exec();
  // Applied values may have moved or resized the control, so its frame is drawn again.
  impl_->overlay->update();
}

void DesignView::report(const std::string& message) {
  if (onError)
    onError(message);
  else
    QMessageBox::warning(impl_->window, impl_->window->windowTitle(),
                         QString::fromStdString(message));
}

bool DesignView::save() {
  try {
    saveForm(*form_, file_);
    // Cleared only after saveForm returns; a failed save leaves the form dirty, and closing asks
    // again.
    form_->dirty = false;
    return true;
  } catch (const host::Error& e) {
    report(e.description());
    return false;
  }
}

}  // namespace tramvel::qt
