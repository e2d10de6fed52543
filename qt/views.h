#pragma once
// The Qt widgets behind the host's forms and surfaces (internal to the Qt host).

#include <functional>

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace tramvel::qt {

class Form;

/// A host widget shown by a Qt widget.
class Backed {
 public:
  virtual ~Backed() = default;
  virtual QWidget* view() const = 0;
};

/// Deletes a widget once the event loop is back, so that its own signal may lead here.
void retire(QWidget* w);

/// A control's surface: background, picture and border; the children live in client().
class ControlWidget final : public QWidget {
 public:
  explicit ControlWidget(QWidget* parent);
  QWidget* client() const { return client_; }
  void setLook(bool opaque, const QColor& back, const QImage& picture, int borderPx);
  int borderPx() const { return border_; }

 protected:
  void paintEvent(class QPaintEvent*) override;
  void resizeEvent(class QResizeEvent*) override;

 private:
  QWidget* client_;
  bool opaque_ = true;
  QColor back_;
  QImage picture_;
  int border_ = 0;
};

/// Enter clicks the window's default button, Esc its cancel button (visible and enabled).
/// Returns whether a button took the key.
bool routeDialogKey(QWidget* window, QKeyEvent* e);
/// Marks a push button as a window's default or cancel button.
inline constexpr const char* kDefaultProperty = "tramvelDefault";
inline constexpr const char* kCancelProperty = "tramvelCancel";

/// The window of a form.
class FormWindow final : public QWidget {
 public:
  FormWindow(Form* form, QWidget* parent);
  void detach() { form_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(class QCloseEvent* e) override;

 private:
  Form* form_;
};

/// The dialog of a modal form: Esc clicks its cancel button, closing it unloads it.
class ModalDialog final : public QDialog {
 public:
  explicit ModalDialog(std::function<void()> onClose) : onClose_(std::move(onClose)) {}
  void detach() { onClose_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(class QCloseEvent* e) override;
  void reject() override;

 private:
  std::function<void()> onClose_;
};

}  // namespace tramvel::qt
