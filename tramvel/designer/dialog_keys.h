#pragma once
/// Access keys for the designer's dialogs: every button with a text gets one, a letter of its
/// text that no other field of the dialog uses.

#include <QObject>

class QWidget;

namespace tramvel::qt {

/// Gives each button of the dialog whose text has no access key yet the first letter of its
/// text that no label, button or check box of the dialog uses; a button whose first letter
/// is free takes it before the others choose. A button of letters all taken shares its
/// first one (Alt then moves between them).
void giveAccessKeys(QWidget& dialog);

/// While it lives, the message boxes, file, font and colour dialogs that open get their
/// access keys as they show.
class DialogKeys final : public QObject {
 public:
  DialogKeys();
  ~DialogKeys() override;
  DialogKeys(const DialogKeys&) = delete;
  DialogKeys& operator=(const DialogKeys&) = delete;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace tramvel::qt
