#pragma once
// A form that waits: while a step's Validate runs or its check is pending, the window takes no
// input but Cancel. Not part of the host's API.

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>

#include "tramvel/model/form.h"

class QTimer;
class QWidget;

namespace tramvel::host {
class Widget;
}

namespace tramvel::qt {

class Form;

class Waiting final : public QObject {
 public:
  explicit Waiting(Form& form);
  ~Waiting() override;

  /// A Validate's handlers start and end; input pressed while they ran is not delivered.
  void validateStarting();
  void validateEnded();
  /// A check is pending: Back and Next are off, the cursor is busy, an indicator shows on
  /// the step after a short delay, and the outcome is announced when it ends.
  void pendingBegan();
  void pendingEnded(model::Form::CheckOutcome outcome);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void hold();
  void release();
  bool isCancel(QObject* o) const;
  void showIndicator();
  Form& form_;
  int validating_ = 0;
  bool pending_ = false;
  bool held_ = false;
  std::chrono::steady_clock::time_point started_;
  unsigned long startStamp_ = 0;
  // Input stamped up to this time was pressed while a Validate ran: it is dropped.
  unsigned long dropUntil_ = 0;
  std::vector<std::pair<QPointer<QWidget>, std::weak_ptr<host::Widget>>> disabled_;
  QPointer<QTimer> delay_;
  QPointer<QWidget> indicator_;
};

}  // namespace tramvel::qt
