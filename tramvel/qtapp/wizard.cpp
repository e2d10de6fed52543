// The Qt-flavoured wizard: the frame's typed events as signals, validators in the panes'
// Validate, mandatory fields on the frame's NextButtonEnabled.

#include "tramvel/qtapp/wizard.h"

#include <QDialog>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "tramvel/host/error.h"
#include "tramvel/host/widgets.h"
#include "tramvel/model/slow_check.h"
#include "tramvel/standard/standard.h"

namespace tramvel::qt {

namespace {
// The focus chain of a window is a ring; this bounds a walk round one that has been broken.
constexpr int kMaxFocusChain = 10000;
}  // namespace

Wizard::Wizard(const QString& file, QObject* parent)
    : Wizard(file, WizardForm::Options{}, parent) {}

Wizard::Wizard(const QString& file, const WizardForm::Options& options, QObject* parent)
    : Wizard(WizardForm::open(file.toStdString(), options), parent) {}

Wizard::Wizard(WizardForm form, QObject* parent) : QObject(parent), form_(std::move(form)) {
  frame_ = form_.wizard();
  for (const auto& e : form_.form().Controls())
    if (e->Object().get() == frame_) frameRef_ = e->Object();
  if (!frame_)
    host::raise(host::errc::ObjectRequired, "Tramvel",
                std::string(form_.form().Name()) + ": the form has no WizardControl");
  connectFrame();
}

Wizard::~Wizard() {
  if (isChecking()) future_.cancel();
  delete watcher_.data();
  check_.reset();
  // The form may outlive this object through a copy of its WizardForm: nothing of it may
  // call back here.
  form_.form().onClosed = nullptr;
  if (auto keep = frameRef_.lock())
    for (host::Connection c : frameConnections_) frame_->Disconnect(c);
  for (auto& [pane, c] : paneConnections_)
    if (auto p = pane.lock()) static_cast<WizardPane&>(*p).Disconnect(c);
}

void Wizard::connectFrame() {
  frameConnections_ = {
      frame_->OnAfterPaneChange([this](int32_t p) { moved(p); }),
      frame_->OnWizardPaneError([this](int32_t p) { emit paneError(p); }),
      frame_->OnFinishClick([this] {
        emit finished();
        ended(QDialog::Accepted);
      }),
      frame_->OnCancelClick([this] {
        emit cancelled();
        ended(QDialog::Rejected);
      }),
  };
  for (const auto& e : form_.form().Controls()) {
    auto* pane = dynamic_cast<WizardPane*>(e->Object().get());
    if (!pane) continue;
    paneConnections_.push_back({e->Object(), pane->OnValidate([this, pane](host::Boolean& cancel) {
                                  validate(*pane, cancel);
                                })});
  }
  form_.form().onClosed = [this] {
    // Closed by the window manager or close(): a wizard left without Finish is cancelled.
    if (result_ < 0) {
      result_ = QDialog::Rejected;
      emit cancelled();
    }
    if (quit_) quit_();
  };
}

void Wizard::validate(WizardPane& pane, host::Boolean& cancel) {
  int index = pane.PaneIndex();
  auto it = validators_.find(index);
  if (it != validators_.end() && !it->second()) cancel = host::True;
  auto slow = asyncValidators_.find(index);
  if (slow == asyncValidators_.end() || host::isTrue(cancel)) return;
  if (!check_)
    check_ = std::make_unique<model::SlowCheck>(
        std::weak_ptr<model::Form>(form_.form().shared_from_this()), [this] { next(); });
  QPointer<Wizard> self(this);
  bool started = check_->start(index, cancel, [self, index] {
    if (!self) return;
    self->future_.cancel();
    delete self->watcher_.data();
    emit self->checkCancelled(index);
  });
  if (!started) return;
  future_ = slow->second();
  auto* watcher = new QFutureWatcher<bool>(this);
  watcher_ = watcher;
  connect(watcher, &QFutureWatcherBase::finished, this, &Wizard::checkEnded);
  watcher->setFuture(future_);
  emit checkStarted(index);
}

void Wizard::checkEnded() {
  if (!check_ || !check_->pending()) return;
  delete watcher_.data();
  bool passed = false;
  if (!future_.isCanceled()) {
    try {
      passed = future_.resultCount() > 0 && future_.result();
    } catch (...) {
      // A check that failed to run did not pass.
      passed = false;
    }
  }
  int index = check_->paneIndex();
  emit checkFinished(index, passed);
  check_->finish(passed);
}

void Wizard::setAsyncValidator(int paneIndex, std::function<QFuture<bool>()> validator) {
  if (validator)
    asyncValidators_[paneIndex] = std::move(validator);
  else
    asyncValidators_.erase(paneIndex);
}

bool Wizard::isChecking() const { return check_ && check_->pending(); }

QWidget* Wizard::widget() const { return form_.widget(); }

WizardPane* Wizard::pane(int paneIndex) const { return form_.paneByIndex(paneIndex); }

QWidget* Wizard::paneWidget(int paneIndex) const {
  WizardPane* p = pane(paneIndex);
  if (!p) return nullptr;
  auto site = form_.form().site(p->site().AmbientDisplayName());
  return site ? site->surface().client() : nullptr;
}

int Wizard::currentPane() const {
  // AfterPaneChange comes before the frame stores the new index: the move's own index holds
  // from then on.
  return moves_ > 0 ? current_ : frame_->CurrentPaneIndex();
}

void Wizard::setCurrentPane(int paneIndex) { frame_->SetCurrentPaneIndex(paneIndex); }

void Wizard::setValidator(int paneIndex, std::function<bool()> validator) {
  if (validator)
    validators_[paneIndex] = std::move(validator);
  else
    validators_.erase(paneIndex);
}

void Wizard::registerField(int paneIndex, const QString& name, std::function<bool()> isEmpty,
                           std::function<void(std::function<void()> changed)> watch) {
  fields_.push_back({paneIndex, name, std::move(isEmpty)});
  if (watch) {
    QPointer<Wizard> self(this);
    watch([self] {
      if (self) self->applyFields();
    });
  }
  applyFields();
}

void Wizard::registerField(int paneIndex, QLineEdit* edit) {
  if (!edit) return;
  QPointer<QLineEdit> e(edit);
  registerField(
      paneIndex, edit->objectName(), [e] { return e && e->text().isEmpty(); },
      [this, e](std::function<void()> changed) {
        connect(e, &QLineEdit::textChanged, this, [changed] { changed(); });
        connect(e, &QObject::destroyed, this, [changed] { changed(); });
      });
}

bool Wizard::registerField(int paneIndex, const QString& name) {
  WizardPane* p = pane(paneIndex);
  if (!p) return false;
  // A standard control of the form by name: a text box or combo box is empty without text,
  // a list without a chosen item; its Change event re-evaluates the rule.
  if (auto control =
          std::dynamic_pointer_cast<standard::Control>(form_.form().control(name.toStdString()))) {
    std::weak_ptr<standard::Control> weak = control;
    std::function<bool()> isEmpty;
    if (dynamic_cast<standard::TextBox*>(control.get()) ||
        dynamic_cast<standard::ComboBox*>(control.get()))
      isEmpty = [weak] {
        auto c = weak.lock();
        if (!c) return true;
        if (auto* t = dynamic_cast<standard::TextBox*>(c.get())) return t->Text().empty();
        return static_cast<standard::ComboBox&>(*c).Text().empty();
      };
    else if (dynamic_cast<standard::ListBox*>(control.get()))
      isEmpty = [weak] {
        auto c = weak.lock();
        return !c || static_cast<standard::ListBox&>(*c).ListIndex() < 0;
      };
    else
      return false;
    registerField(paneIndex, name, std::move(isEmpty), [control](std::function<void()> changed) {
      control->OnChange(changed);
      if (dynamic_cast<standard::ListBox*>(control.get())) control->OnClick(changed);
    });
    return true;
  }
  auto site = form_.form().site(p->site().AmbientDisplayName());
  std::shared_ptr<host::Widget> widget = site ? site->widgets().find(name.toStdString()) : nullptr;
  auto* edit = widget ? qobject_cast<QLineEdit*>(qtWidget(*widget)) : nullptr;
  if (!dynamic_cast<host::TextBox*>(widget.get()) || !edit) return false;
  std::weak_ptr<host::Widget> weak = widget;
  QPointer<QLineEdit> e(edit);
  // The view's textChanged follows both the user's typing and the program's Text.
  registerField(
      paneIndex, name,
      [weak] {
        auto w = weak.lock();
        return w && static_cast<host::TextBox&>(*w).Text().empty();
      },
      [this, e](std::function<void()> changed) {
        connect(e, &QLineEdit::textChanged, this, [changed] { changed(); });
        connect(e, &QObject::destroyed, this, [changed] { changed(); });
      });
  return true;
}

bool Wizard::isComplete(int paneIndex) const {
  for (const Field& f : fields_)
    if (f.paneIndex == paneIndex && f.isEmpty && f.isEmpty()) return false;
  return true;
}

QStringList Wizard::fieldNames(int paneIndex) const {
  QStringList names;
  for (const Field& f : fields_)
    if (f.paneIndex == paneIndex) names << f.name;
  return names;
}

void Wizard::applyFields() {
  if (moves_ == 0) return;
  const bool wanted = nextEnabledByPane_ && isComplete(current_);
  if (host::isTrue(frame_->NextButtonEnabled()) != wanted)
    frame_->SetNextButtonEnabled(host::toBool16(wanted));
  nextDisabledByFields_ = nextEnabledByPane_ && !wanted;
}

void Wizard::moved(int paneIndex) {
  current_ = paneIndex;
  ++moves_;
  // A frame that manages its panes has just set Next from the new pane's state. One that does
  // not leaves Next as it was, and what the last pane's fields took away is not its own.
  if (!nextDisabledByFields_ || host::isTrue(frame_->UseWizardPanes()))
    nextEnabledByPane_ = host::isTrue(frame_->NextButtonEnabled());
  nextDisabledByFields_ = false;
  applyFields();
  if (focusFirstControl_)
    if (QWidget* w = firstControl(paneIndex)) w->setFocus(Qt::TabFocusReason);
  emit paneChanged(paneIndex);
}

QWidget* Wizard::firstControl(int paneIndex) const {
  QWidget* client = paneWidget(paneIndex);
  if (!client) return nullptr;
  QWidget* w = client->nextInFocusChain();
  for (int i = 0; w && w != client && i < kMaxFocusChain; ++i, w = w->nextInFocusChain())
    if (client->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
        (w->focusPolicy() & Qt::TabFocus))
      return w;
  return nullptr;
}

void Wizard::ended(int result) {
  if (result_ >= 0) return;
  result_ = result;
  // The click that ended the wizard is still being delivered: the window closes after it.
  QTimer::singleShot(0, this, [this] { form_.close(); });
}

void Wizard::show() {
  result_ = -1;
  form_.show();
}

int Wizard::exec() {
  show();
  QEventLoop loop;
  quit_ = [&loop] { loop.quit(); };
  if (result_ < 0 && widget() && widget()->isVisible()) loop.exec();
  quit_ = nullptr;
  return result_ < 0 ? QDialog::Rejected : result_;
}

void Wizard::close() { form_.close(); }

void Wizard::next() { click(frame_->cmdNext()); }

void Wizard::back() { click(frame_->cmdBack()); }

}  // namespace tramvel::qt
