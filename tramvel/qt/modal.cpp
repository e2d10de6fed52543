// Modal forms of the Qt host (the About box): dialogs shown with their own event loop.

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include "tramvel/qt/appearance.h"
#include "tramvel/qt/qt_host.h"
#include "tramvel/qt/views_p.h"

namespace tramvel::qt {

void ModalDialog::keyPressEvent(QKeyEvent* e) {
  if (routeDialogKey(this, e)) return;
  // Esc without a cancel button closes the dialog, as its close command does.
  QDialog::keyPressEvent(e);
}

void ModalDialog::reject() {
  if (onClose_) onClose_();
  QDialog::reject();
}

void ModalDialog::closeEvent(QCloseEvent* e) {
  if (onClose_) onClose_();
  QDialog::closeEvent(e);
}

struct ModalForm::Impl {
  QPointer<ModalDialog> dialog;
};

ModalForm::ModalForm(std::shared_ptr<Host> host, std::string name)
    : host_(std::move(host)), name_(std::move(name)), impl_(std::make_unique<Impl>()) {
  impl_->dialog = new ModalDialog([this] { open_ = false; });
  impl_->dialog->setObjectName(QString::fromStdString(name_));
  impl_->dialog->setAutoFillBackground(true);
  if (host_->ambientFont) impl_->dialog->setFont(toQFont(*host_->ambientFont));
  widgets_ = std::make_unique<WidgetSet>(host_, impl_->dialog);
  widgets_->setLibraryTexts(true);
}

ModalForm::~ModalForm() {
  widgets_.reset();
  if (impl_->dialog) {
    impl_->dialog->detach();
    retire(impl_->dialog);
  }
}

QWidget* ModalForm::dialog() const { return impl_->dialog; }

void ModalForm::SetCaption(const std::string& v) {
  caption_ = v;
  if (impl_->dialog)
    impl_->dialog->setWindowTitle(QString::fromStdString(host_->shownLibraryText(v)));
}

void ModalForm::SetDialogFrame() {
  dialogFrame_ = true;
  if (!impl_->dialog) return;
  // Fixed border, no minimise or maximise button; a dialog has no task bar entry.
  impl_->dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint);
  if (width_ > 0 && height_ > 0) SetClientSize(width_, height_);
}

void ModalForm::SetClientSize(float w, float h) {
  width_ = w;
  height_ = h;
  if (!impl_->dialog) return;
  QSize size(host_->toPixels(w), host_->toPixels(h));
  if (dialogFrame_)
    impl_->dialog->setFixedSize(size);
  else
    impl_->dialog->resize(size);
}

void ModalForm::ShowModal() {
  auto keep = shared_from_this();
  host_->modalHistory.push_back(keep);
  if (onLoad_) onLoad_();
  if (!impl_->dialog) return;
  open_ = true;
  if (host_->modalHandler) {
    // The handler plays the user once the dialog is on screen.
    std::weak_ptr<ModalForm> weak = keep;
    QTimer::singleShot(0, impl_->dialog, [weak, host = host_] {
      auto self = weak.lock();
      if (self && self->open_ && host->modalHandler) host->modalHandler(*self);
    });
  }
  impl_->dialog->exec();
  open_ = false;
}

void ModalForm::Unload() {
  open_ = false;
  if (impl_->dialog && impl_->dialog->isVisible()) impl_->dialog->done(QDialog::Accepted);
}

}  // namespace tramvel::qt
