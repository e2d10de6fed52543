//
//  W A R N I N G
//  -------------
//
// This file is not part of the Tramvel API. It is an implementation detail of its folder and
// may change from version to version without notice, or even be removed.
//
// We mean it.
//

#pragma once
// The Qt widgets behind the host's forms and surfaces (internal to the Qt host).

#include <algorithm>
#include <cmath>
#include <functional>

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace tramvel::qt {

class Form;

/// While a form is torn down Qt moves the focus from each widget it deletes to the next one;
/// those moves raise no GotFocus or LostFocus, since the controls and whatever their handlers
/// use are going. Held for the length of a scope; scopes nest.
class HoldFocusEvents {
 public:
  HoldFocusEvents();
  ~HoldFocusEvents();
  HoldFocusEvents(const HoldFocusEvents&) = delete;
  HoldFocusEvents& operator=(const HoldFocusEvents&) = delete;
  static bool held() noexcept;
};

/// Lines and borders in whole device pixels, so that a one-pixel line stays one line at
/// fractional scales (1.25, 1.5, 1.75), where the logical grid falls between device pixels.
struct DevicePixels {
  explicit DevicePixels(QPainter& p)
      : toDevice(p.deviceTransform()), toLogical(toDevice.inverted()), painter(p) {}
  /// The device pixels of a logical rectangle, its edges rounded as Qt rounds a widget's
  /// clip, so that nothing drawn there is clipped away.
  QRect cover(const QRectF& logical) const {
    QRectF d = toDevice.mapRect(logical);
    auto edge = [](double v) { return int(std::floor(v + 0.5)); };
    return QRect(QPoint(edge(d.left()), edge(d.top())),
                 QPoint(edge(d.right()) - 1, edge(d.bottom()) - 1));
  }
  /// A line's thickness: its logical width at this scale, rounded, at least one pixel.
  int thickness(int logicalWidth = 1) const {
    return std::max(1, int(std::lround(logicalWidth * toDevice.m22())));
  }
  void fill(const QRect& device, const QColor& c) const {
    if (!device.isEmpty()) painter.fillRect(toLogical.mapRect(QRectF(device)), c);
  }
  /// A frame of the given thickness just inside the device rectangle.
  void frame(const QRect& r, int t, const QColor& c) const {
    fill(QRect(r.left(), r.top(), r.width(), t), c);
    fill(QRect(r.left(), r.bottom() - t + 1, r.width(), t), c);
    fill(QRect(r.left(), r.top() + t, t, r.height() - 2 * t), c);
    fill(QRect(r.right() - t + 1, r.top() + t, t, r.height() - 2 * t), c);
  }
  QTransform toDevice, toLogical;
  QPainter& painter;
};

/// A host widget shown by a Qt widget.
class Backed {
 public:
  virtual ~Backed() = default;
  virtual QWidget* view() const = 0;
};

/// A control's surface: background, picture and border. Its children stand on it until it
/// first has a border, and from then on in a client widget inside the border, which keeps
/// them off it: a widget costs more than a kilobyte, and most controls never have a border.
class ControlWidget final : public QWidget {
 public:
  explicit ControlWidget(QWidget* parent) : QWidget(parent) {}
  /// Where the children stand.
  QWidget* client() const { return client_ ? client_ : const_cast<ControlWidget*>(this); }
  /// Returns whether the children moved to a client widget made for a first border.
  bool setLook(bool opaque, const QColor& back, const QImage& picture, int borderPx);
  int borderPx() const { return border_; }

 protected:
  void paintEvent(class QPaintEvent*) override;
  void resizeEvent(class QResizeEvent*) override;

 private:
  void makeClient();
  QWidget* client_ = nullptr;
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
