#pragma once
// Option buttons of one group as one Tab stop, with the arrow keys moving and checking within
// the group, as on the desktop: Qt makes each radio button a Tab stop of its own and moves
// between buttons of different surfaces by no key. Not part of the host's API.

#include <functional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "tramvel/model/access_keys.h"

namespace tramvel::qt {

class OptionKeys final : public QObject {
 public:
  /// What the keys see now: the widgets in tab order and their option groups.
  struct Keyboard {
    std::vector<host::Widget*> order;
    model::OptionGroupOf groupOf;
  };
  /// Watches the keys pressed in root and its children.
  OptionKeys(QWidget* root, std::function<Keyboard()> keyboard);
  ~OptionKeys() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPointer<QWidget> root_;
  std::function<Keyboard()> keyboard_;
};

}  // namespace tramvel::qt
