// The embedding API: a form with its controls found by name, run in an event loop.

#include "tramvel/qtapp/embed.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "tramvel/formfile/form_file.h"
#include "tramvel/host/error.h"
#include "tramvel/qtapp/load.h"
#include "tramvel/qtapp/translation.h"

namespace tramvel::qt {

WizardForm::WizardForm(std::shared_ptr<Form> form, WindowShape window)
    : form_(std::move(form)), window_(window) {
  if (!form_) host::raise(host::errc::ObjectVariableNotSet);
}

namespace {

// The reason of a refused step, in a message box on the form's window; one box at a time.
void showRefusal(const std::weak_ptr<Form>& weak, const code::Refusal& r) {
  auto form = weak.lock();
  if (!form || !form->window()) return;
  QWidget* window = form->window();
  QString text = QString::fromStdString(r.message);
  // Titled as the window is, in the user's language.
  QString caption = QString::fromStdString(form->host().shownText(form->Caption()));
  // After the click that was refused, which is still being delivered.
  QTimer::singleShot(0, window, [window, text, caption] {
    auto* box = window->findChild<QMessageBox*>("tramvelRefusal");
    if (!box) {
      box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, window);
      box->setObjectName("tramvelRefusal");
      box->setAttribute(Qt::WA_DeleteOnClose);
    }
    box->setText(text);
    box->open();
  });
}

}  // namespace

WizardForm WizardForm::open(const std::filesystem::path& file, Options options) {
  std::shared_ptr<Host> h = options.host ? options.host : Host::create();
  if (!options.designTime) showInLanguage(*h, file, options.locale);
  WizardForm out(loadForm(*h, file, !options.designTime, options.parent), options.window);
  if (options.designTime || !options.runCode || out.form_->codeFile.empty()) return out;
  code::Options o;
  o.limits = options.codeLimits;
  o.onError = options.onCodeError ? options.onCodeError
                                  : [](const std::string& line) { qWarning("%s", line.c_str()); };
  o.onPrint = options.onPrint ? options.onPrint
                              : [](const std::string& text) { qInfo("%s", text.c_str()); };
  // The code's _() gives the texts of the language the form is shown in.
  o.translate = h->displayText;
  std::weak_ptr<Form> weak = out.form_;
  auto refused = options.onRefused;
  o.onRefused = [weak, refused](const code::Refusal& r) {
    if (refused)
      refused(r);
    else
      showRefusal(weak, r);
  };
  out.code_ = attachCode(*out.form_, file, std::move(o));
  return out;
}

QWidget* WizardForm::widget() const { return form_->window(); }

WizardControl* WizardForm::wizard(std::string_view name) const {
  if (!name.empty()) return find<WizardControl>(name);
  for (const auto& e : form_->Controls())
    if (auto* w = dynamic_cast<WizardControl*>(e->Object().get())) return w;
  return nullptr;
}

WizardPane* WizardForm::pane(std::string_view name) const { return find<WizardPane>(name); }

QWidget* WizardForm::content(std::string_view paneName) const {
  if (!pane(paneName)) return nullptr;
  auto site = form_->site(paneName);
  return site ? site->surface().client() : nullptr;
}

WizardPane* WizardForm::paneByIndex(int32_t paneIndex) const {
  for (const auto& e : form_->Controls())
    if (auto* p = dynamic_cast<WizardPane*>(e->Object().get()); p && p->PaneIndex() == paneIndex)
      return p;
  return nullptr;
}

void WizardForm::show() {
  if (form_->isOpen()) return;
  shapeRunTimeWindow(*form_, window_);
  form_->Open();
}

WizardForm::Outcome WizardForm::exec() {
  Outcome outcome = Outcome::Closed;
  bool decided = false;
  QEventLoop loop;
  auto finish = [&](Outcome o) {
    if (!decided) outcome = o;
    decided = true;
    // Closing waits for the loop: the click that finished is still being delivered.
    QTimer::singleShot(0, &loop, [this] { form_->close(); });
  };
  std::vector<std::pair<WizardControl*, std::array<host::Connection, 2>>> connections;
  for (const auto& e : form_->Controls())
    if (auto* w = dynamic_cast<WizardControl*>(e->Object().get()))
      connections.push_back({w,
                             {w->OnFinishClick([&] { finish(Outcome::Finished); }),
                              w->OnCancelClick([&] { finish(Outcome::Cancelled); })}});
  auto previous = form_->onClosed;
  form_->onClosed = [&] {
    if (previous) previous();
    loop.quit();
  };
  show();
  if (form_->window() && form_->window()->isVisible()) loop.exec();
  form_->onClosed = previous;
  for (auto& [w, c] : connections)
    if (form_->control(w->site().AmbientDisplayName())) {
      w->Disconnect(c[0]);
      w->Disconnect(c[1]);
    }
  return outcome;
}

void WizardForm::close() { form_->close(); }

void WizardForm::clickThrough(int maxClicks) {
  WizardControl* w = wizard();
  if (!w) return;
  auto remaining = std::make_shared<int>(maxClicks);
  std::weak_ptr<Form> weak = form_;
  auto* timer = new QTimer(form_->window());
  QObject::connect(timer, &QTimer::timeout, timer, [weak, w, remaining, timer] {
    auto f = weak.lock();
    if (!f || !f->isOpen() || (*remaining)-- <= 0) {
      timer->stop();
      return;
    }
    if (host::isTrue(w->cmdNext().Enabled()) && host::isTrue(w->cmdNext().Visible()))
      if (QWidget* b = qtWidget(w->cmdNext())) QMetaObject::invokeMethod(b, "click");
  });
  timer->start(10);
}

}  // namespace tramvel::qt
