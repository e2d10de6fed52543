// Access keys for the designer's dialogs and for the toolkit's own that it opens.

#include "tramvel/designer/dialog_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace tramvel::qt {

namespace {

// The letter after a single '&' ("&&" is an ampersand), upper case; null when none.
QChar accessKeyOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return {};
}

}  // namespace

void giveAccessKeys(QWidget& dialog) {
  QHash<QChar, int> used;
  auto note = [&](const QString& text) {
    if (QChar k = accessKeyOf(text); !k.isNull()) ++used[k];
  };
  for (auto* l : dialog.findChildren<QLabel*>()) note(l->text());
  for (auto* g : dialog.findChildren<QGroupBox*>()) note(g->title());
  for (auto* b : dialog.findChildren<QAbstractButton*>()) note(b->text());
  QList<QPushButton*> bare;
  for (auto* b : dialog.findChildren<QPushButton*>()) {
    if (b->text().isEmpty()) continue;
    const QChar k = accessKeyOf(b->text());
    // The style's own "&Cancel" gives way to a field's "&Caption:".
    if (!k.isNull() && used.value(k) > 1 && qobject_cast<QDialogButtonBox*>(b->parentWidget())) {
      --used[k];
      QString t = b->text();
      t.remove(t.indexOf('&'), 1);
      b->setText(t);
    }
    if (accessKeyOf(b->text()).isNull()) bare.push_back(b);
  }
  auto mark = [&](QPushButton* b, qsizetype at) {
    ++used[b->text()[at].toUpper()];
    QString t = b->text();
    t.insert(at, '&');
    b->setText(t);
  };
  auto firstLetter = [](const QString& t) -> qsizetype {
    for (qsizetype i = 0; i < t.size(); ++i)
      if (t[i].isLetterOrNumber()) return i;
    return -1;
  };
  // First letters first: "&Apply" beside "O&K" rather than "A&pply".
  QList<QPushButton*> rest;
  for (QPushButton* b : bare) {
    const QString t = b->text();
    const qsizetype first = firstLetter(t);
    if (first >= 0 && used.value(t[first].toUpper()) == 0)
      mark(b, first);
    else
      rest.push_back(b);
  }
  for (QPushButton* b : rest) {
    const QString t = b->text();
    qsizetype at = -1;
    for (qsizetype i = 0; i < t.size() && at < 0; ++i)
      if (t[i].isLetterOrNumber() && used.value(t[i].toUpper()) == 0) at = i;
    if (at < 0) at = firstLetter(t);
    if (at >= 0) mark(b, at);
  }
}

DialogKeys::DialogKeys() { qApp->installEventFilter(this); }
DialogKeys::~DialogKeys() { qApp->removeEventFilter(this); }

bool DialogKeys::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::Show) return false;
  // Only the toolkit's dialogs: a form's own modal windows keep their texts as they are.
  auto* w = qobject_cast<QWidget*>(o);
  if (w && (qobject_cast<QMessageBox*>(w) || qobject_cast<QFileDialog*>(w) ||
            qobject_cast<QFontDialog*>(w) || qobject_cast<QColorDialog*>(w)))
    giveAccessKeys(*w);
  return false;
}

}  // namespace tramvel::qt
