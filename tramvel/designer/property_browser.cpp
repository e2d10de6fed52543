// The property browser: one row a property, an editor by type, writes through the edit model.

#include "tramvel/designer/property_browser_p.h"

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "tramvel/component/library.h"
#include "tramvel/designer/dialog_keys.h"
#include "tramvel/designer/ui_text_p.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/control.h"
#include "tramvel/host/error.h"
#include "tramvel/host/typelib.h"
#include "tramvel/model/colours.h"
#include "tramvel/qt/appearance.h"

namespace tramvel::qt {

using host::TypeId;
using host::Variant;

namespace {

// Built from pointer and length, since a string_view need not end in a null character.
QString q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Null for a type without an enumeration in the type library; editorFor uses that answer to tell
// choice lists from the other editors.
const host::EnumInfo* enumOf(TypeId type) {
  return host::findEnum(component::typeLibrary(), host::typeName(type));
}

// One line of the table. The type picks the editor and how typed text is read; a row that is not
// writable gets a plain label.
struct Row {
  std::string name;
  TypeId type;
  bool writable;
};

// The extender's properties first, then the member table's, in its order.
std::vector<Row> rowsOf(host::UserControl& control) {
  // These five rows are there whatever the control's member table holds, and commit sends the Name
  // row to a rename instead of a property write.
  std::vector<Row> rows = {{"Name", TypeId::String, true},
                           {"Left", TypeId::Single, true},
                           {"Top", TypeId::Single, true},
                           {"Width", TypeId::Single, true},
                           {"Height", TypeId::Single, true}};
  // Looks through the rows gathered so far, so it catches a member that repeats an extender
  // property as well as one that repeats an earlier member. Members that are hidden or cannot be
  // read get no row; one with get but neither let nor set gets a read-only row.
  auto listed = [&](std::string_view name) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const Row& r) { return host::sameName(r.name, name); });
  };
  // Each property once: the extender's place is the control's own Left and Top too.
  if (const host::InterfaceInfo* iface = control.Class().dispatch)
    for (const host::Member& m : iface->members)
      if (m.kind == host::MemberKind::Property && !m.hidden && (m.access & host::kGet) &&
          !listed(m.name))
        rows.push_back({std::string(m.name), m.type, (m.access & (host::kLet | host::kSet)) != 0});
  return rows;
}

}  // namespace

PropertyBrowser::PropertyBrowser(edit::FormEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
  setObjectName("properties");
  table_ = new QTableWidget(0, 2, this);
  table_->setHorizontalHeaderLabels({uiText("Property"), uiText("Value")});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  // The table's own cell editing stays off because values are edited in the widgets placed in
  // column 1.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One guard serves the editors of all rows. It has to exist before the first refresh, which
  // installs it on them.
  wheelGuard_ = new WheelGuard(table_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
}

void PropertyBrowser::report(const std::string& message) {
  if (onError)
    onError(message);
  else
    QMessageBox::warning(this, uiText("Properties"), QString::fromStdString(message));
}

// Turns typed text into a value of the row's type or raises a type mismatch; it never touches the
// control. Range and meaning are left to the property, which may still refuse the value in commit.
Variant PropertyBrowser::valueFromText(TypeId type, const std::string& text) {
  QString t = QString::fromStdString(text).trimmed();
  bool ok = false;
  // Raises instead of returning; the declared result type merely lets the cases below write return
  // mismatch().
  auto mismatch = [&]() -> Variant {
    host::raise(host::errc::TypeMismatch, "Tramvel",
                "'" + text + "' is no " + std::string(host::typeName(type)));
  };
  switch (type) {
    case TypeId::Boolean:
      if (t.compare("True", Qt::CaseInsensitive) == 0) return Variant::ofBoolean(host::True);
      if (t.compare("False", Qt::CaseInsensitive) == 0) return Variant::ofBoolean(host::False);
      return mismatch();
    case TypeId::Integer:
    case TypeId::Long: {
      // Whole decimal numbers only: "1.5" is a mismatch. A number beyond 32 bits is still passed
      // on, as a Double: 3000000000 is above INT32_MAX (2147483647), so the property gets
      // 3000000000.0 and gives its own answer.
      long long v = t.toLongLong(&ok);
      if (!ok) return mismatch();
      // The property's own conversion decides what fits.
      return v >= INT32_MIN && v <= INT32_MAX ? Variant::ofLong(static_cast<int32_t>(v))
                                              : Variant::ofDouble(static_cast<double>(v));
    }
    case TypeId::Single:
    case TypeId::Double: {
      double v = t.toDouble(&ok);
      if (!ok) return mismatch();
      return Variant::ofDouble(v);
    }
    case TypeId::Colour:
      if (auto c = model::parseColour(text)) return Variant::ofColour(*c);
      return mismatch();
    case TypeId::PaletteMode:
    case TypeId::TramvelStyles:
    case TypeId::TramvelBackStyles: {
      // Member names are tried first, in any letter case; after that a plain number is taken, even
      // one that no member has. Unlike the Integer and Long case, a number beyond 32 bits is
      // refused here.
      if (const host::EnumInfo* e = enumOf(type))
        for (const host::EnumMember& m : e->members)
          if (t.compare(q(m.name), Qt::CaseInsensitive) == 0) return Variant::ofLong(m.value);
      long long v = t.toLongLong(&ok);
      if (!ok || v < INT32_MIN || v > INT32_MAX) return mismatch();
      return Variant::ofLong(static_cast<int32_t>(v));
    }
    case TypeId::String:
      // The text as typed, not the trimmed copy: leading and trailing spaces belong to a string
      // value.
      return Variant::ofString(text);
    // These have no form that can be typed; fonts and pictures are set through their dialogs,
    // which hand commit an object.
    case TypeId::Void:
    case TypeId::Picture:
    case TypeId::Font:
      break;
  }
  return mismatch();
}

// The display side of valueFromText: booleans and enumeration members come out under the names
// that function reads back. Fonts and pictures get a description for a button's caption, which
// cannot be read back.
std::string PropertyBrowser::textOf(TypeId type, const Variant& v) {
  try {
    switch (type) {
      case TypeId::Boolean:
        return host::isTrue(v.toBoolean()) ? "True" : "False";
      case TypeId::Colour:
        return model::colourText(v.toColour());
      case TypeId::PaletteMode:
      case TypeId::TramvelStyles:
      case TypeId::TramvelBackStyles: {
        int32_t n = v.toLong();
        if (const host::EnumInfo* e = enumOf(type))
          for (const host::EnumMember& m : e->members)
            if (m.value == n) return std::string(m.name);
        // A value that no member has is shown as its number.
        return std::to_string(n);
      }
      case TypeId::Font: {
        auto f = v.toFont();
        return f ? f->name + ", " + host::formatNumber(f->size) : i18n::tr("(None)");
      }
      case TypeId::Picture: {
        auto p = v.toPicture();
        return p && p->Handle() != 0 ? i18n::tr("(Picture)") : i18n::tr("(None)");
      }
      default:
        return v.toString();
    }
  } catch (const host::Error&) {
    // A value that does not convert to the row's type still gets a text, so one odd property does
    // not stop the table from being filled.
    return v.isObject() ? i18n::tr("(Object)") : "";
  }
}

// Writes one value to the whole selection through the edit model. False means nothing was
// selected, which is not reported, or that a host::Error was raised, which is reported and kept
// for the row; the error does not travel on to the caller.
bool PropertyBrowser::commit(const std::string& property, const Variant& value) {
  std::vector<std::string> selection = editor_.selection();
  if (selection.empty()) return false;
  try {
    // A new attempt drops the property's earlier refusal, so a message still standing afterwards
    // belongs to the latest try.
    errors_.erase(property);
    if (host::sameName(property, "Name")) {
      if (selection.size() != 1)
        host::raise(host::errc::InvalidProcedureCall, "edit",
                    uiText("Only one control at a time can be renamed").toStdString());
      editor_.rename(selection[0], value.toString());
    } else if (selection.size() == 1) {
      editor_.setProperty(selection[0], property, value);
    } else {
      // Several controls are written inside one recorded edit, not one edit per control. The first
      // control that refuses ends the loop, and the ones after it are not reached.
      editor_.record("set " + property, [&] {
        for (const std::string& name : selection)
          editor_.form().find(name)->PutProperty(property, value);
      });
    }
    return true;
  } catch (const host::Error& e) {
    // Kept under the property's name, the key withError looks up when the row is next built.
    errors_[property] = "error " + std::to_string(e.number()) + ": " + e.description();
    report(property + ": error " + std::to_string(e.number()) + " (" + e.source() +
           "): " + e.description());
    // Brings the row back to the value the control really holds, with the refusal beside it.
    refreshLater();
    return false;
  }
}

// Commits run inside a signal of the very editor that a refresh removes, so the rebuild waits for
// the event loop. Further requests before then fold into the one pending. With this as the timer's
// context, nothing runs once the browser is gone.
void PropertyBrowser::refreshLater() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] { refresh(); });
}

// Rebuilds the table from nothing. With several controls selected, the rows and values are those
// of the first, while a commit still writes to all of them.
void PropertyBrowser::refresh() {
  // Cleared before the work, so that a request made during the rebuild queues another one.
  pending_ = false;
  table_->setRowCount(0);
  if (editor_.selection().empty()) return;
  // Has to come before the rows are built, as withError reads the refusals kept here.
  keepRefusalsOf(editor_.selection().front());
  auto ext = editor_.form().find(editor_.selection().front());
  auto control = ext ? ext->Object() : nullptr;
  if (!control) return;
  std::vector<Row> rows = rowsOf(*control);
  table_->setRowCount(static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i)
    showRow(static_cast<int>(i), rows[i].name, rows[i].type, rows[i].writable, ext);
  table_->resizeColumnToContents(0);
}

// A refusal is shown beside its row until the selection changes.
void PropertyBrowser::keepRefusalsOf(const std::string& control) {
  // Compared by control name: a refused Width on A survives further refreshes of A, and is dropped
  // at the first refresh that shows B.
  if (control == errorsOf_) return;
  errors_.clear();
  errorsOf_ = control;
}

void PropertyBrowser::showRow(int at, const std::string& prop, TypeId type, bool writable,
                              const std::shared_ptr<model::Extender>& ext) {
  table_->setItem(at, 0, new QTableWidgetItem(QString::fromStdString(prop)));
  Variant value;
  // A property that cannot be read now shows the reason in place of an editor, and the remaining
  // rows are still built.
  try {
    value = ext->GetProperty(prop);
  } catch (const host::Error& e) {
    table_->setCellWidget(at, 1, new QLabel(QString::fromStdString("(" + e.description() + ")")));
    return;
  }
  QWidget* editorWidget = editorFor(prop, type, writable, value, ext);
  // Named before withError may wrap it, so the editor is found under the property's name with or
  // without a refusal beside it.
  editorWidget->setObjectName(QString::fromStdString(prop));
  guardWheel(editorWidget);
  table_->setCellWidget(at, 1, withError(editorWidget, prop));
}

// The wheel scrolls the list: a value changes only in an editor that has the focus.
void PropertyBrowser::guardWheel(QWidget* editorWidget) {
  // Wheel events go to the innermost widget under the pointer, so the parts of a compound editor,
  // such as the two buttons of a picture row, need the filter too.
  editorWidget->installEventFilter(wheelGuard_);
  for (QWidget* child : editorWidget->findChildren<QWidget*>())
    child->installEventFilter(wheelGuard_);
}

// Without a refusal the editor itself becomes the cell. With one, both go into a new widget, where
// the editor takes the spare width.
QWidget* PropertyBrowser::withError(QWidget* editorWidget, const std::string& property) {
  auto it = errors_.find(property);
  if (it == errors_.end()) return editorWidget;
  auto* cell = new QWidget;
  cell->setObjectName(QString::fromStdString(property + ".row"));
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editorWidget, 1);
  auto* error = new QLabel(QString::fromStdString(it->second));
  error->setObjectName(QString::fromStdString(property + ".error"));
  // The whole message stays readable when the column is too narrow for it.
  error->setToolTip(error->text());
  QPalette pal = error->palette();
  pal.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
  error->setPalette(pal);
  layout->addWidget(error);
  return cell;
}

QWidget* PropertyBrowser::editorFor(const std::string& prop, TypeId type, bool writable,
                                    const Variant& value,
                                    const std::shared_ptr<model::Extender>& ext) {
  const QString text = QString::fromStdString(textOf(type, value));
  // Tested before the types, so a read-only font, picture or choice is a label too and offers
  // nothing to click.
  if (!writable) return new QLabel(text);
  if (type == TypeId::Boolean || enumOf(type)) return choiceEditor(prop, type, text);
  if (type == TypeId::Colour) return colourEditor(prop, text);
  if (type == TypeId::Font) return fontEditor(prop, value, ext);
  if (type == TypeId::Picture) return pictureEditor(prop, text);
  return textEditor(prop, type, text);
}

QWidget* PropertyBrowser::choiceEditor(const std::string& prop, TypeId type, const QString& text) {
  auto* box = new QComboBox;
  // A combo box by default also takes the focus from the wheel; strong focus leaves that out, and
  // the wheel guard's focus test depends on it.
  box->setFocusPolicy(Qt::StrongFocus);
  if (type == TypeId::Boolean) {
    box->addItems({"True", "False"});
  } else {
    // The enumeration is not null here: editorFor comes this way only for Boolean or after enumOf
    // found one.
    for (const host::EnumMember& m : enumOf(type)->members) box->addItem(q(m.name));
  }
  box->setCurrentText(text);
  // The activated signal comes from the user's choice and not from setCurrentText, so filling the
  // box commits nothing.
  connect(box, &QComboBox::activated, this,
          [this, box, prop, type] { commitText(prop, type, box->currentText().toStdString()); });
  return box;
}

QWidget* PropertyBrowser::colourEditor(const std::string& prop, const QString& text) {
  auto* box = new QComboBox;
  box->setFocusPolicy(Qt::StrongFocus);
  // Editable because the list offers just the system colours; other colours are typed and read by
  // model::parseColour.
  box->setEditable(true);
  for (std::string_view n : model::systemColourNames()) box->addItem(q(n));
  box->setCurrentText(text);
  connect(box, &QComboBox::activated, this, [this, box, prop] {
    commitText(prop, TypeId::Colour, box->currentText().toStdString());
  });
  return box;
}

QWidget* PropertyBrowser::fontEditor(const std::string& prop, const Variant& value,
                                     const std::shared_ptr<model::Extender>& ext) {
  // A control without a font of its own shows the one it is drawn with, its container's.
  std::shared_ptr<host::Font> shown;
  // A value that is no font leaves shown empty, and the container's font is asked for next.
  try {
    shown = value.toFont();
  } catch (const host::Error&) {
  }
  if (!shown && drawnFont) shown = drawnFont(std::string(ext->Name()));
  auto* button = new QPushButton(
      QString::fromStdString(textOf(TypeId::Font, shown ? Variant::ofObject(shown) : value)));
  // The button shows the font it names.
  if (shown) button->setFont(toQFont(*shown));
  connect(button, &QPushButton::clicked, this, [this, prop, ext, shown] {
    // Read again at the click, since the property may have changed since the row was built. A
    // control still without a font starts the dialog from the one it is drawn with.
    auto current = ext->GetProperty(prop).toFont();
    if (!current) current = shown;
    QFontDialog dialog(current ? toQFont(*current) : QFont(), this);
    giveAccessKeys(dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const QFont chosen = dialog.selectedFont();
    // Changes a copy, so the font the control holds stays as it is until commit, and whatever the
    // dialog does not offer carries over.
    auto f = std::make_shared<host::Font>(current ? *current : host::Font{});
    f->name = chosen.family().toStdString();
    f->size = chosen.pointSizeF();
    f->bold = chosen.bold();
    // The weight is reduced to two steps: a demi-bold choice (600) counts as bold in Qt and is
    // stored as 700, a medium one (500) as 400.
    f->weight = static_cast<int16_t>(chosen.bold() ? 700 : 400);
    f->italic = chosen.italic();
    f->underline = chosen.underline();
    f->strikethrough = chosen.strikeOut();
    commit(prop, Variant::ofObject(f));
  });
  return button;
}

QWidget* PropertyBrowser::pictureEditor(const std::string& prop, const QString& text) {
  auto* cell = new QWidget;
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* browse = new QPushButton(text);
  auto* clear = new QPushButton(uiText("C&lear"));
  layout->addWidget(browse, 1);
  layout->addWidget(clear);
  connect(browse, &QPushButton::clicked, this, [this, prop] {
    QString file = QFileDialog::getOpenFileName(
        this, uiText("Picture"), {}, uiText("Pictures (*.png *.bmp *.gif *.jpg *.jpeg *.ico)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    // Catches a file that fails to load; a refusal by the control is already handled inside
    // commit.
    try {
      commit(prop, Variant::ofObject(loadPictureFile(file.toStdString())));
    } catch (const host::Error& e) {
      refused(prop, e);
    }
  });
  // Clearing is an ordinary commit of an empty picture object, so it takes the same path as a
  // newly chosen file.
  connect(clear, &QPushButton::clicked, this,
          [this, prop] { commit(prop, Variant::ofObject(host::Picture::empty())); });
  return cell;
}

QWidget* PropertyBrowser::textEditor(const std::string& prop, TypeId type, const QString& text) {
  auto* line = new QLineEdit(text);
  connect(line, &QLineEdit::editingFinished, this, [this, line, prop, type, text] {
    // The signal also comes when the field merely loses the focus; without this test, tabbing
    // through the rows would write unchanged values as edits.
    if (line->text() == text) return;
    commitText(prop, type, line->text().toStdString());
  });
  return line;
}

// Text that does not parse raises before commit is entered, so the control is not touched and the
// failure is reported here.
void PropertyBrowser::commitText(const std::string& prop, TypeId type, const std::string& text) {
  try {
    commit(prop, valueFromText(type, text));
  } catch (const host::Error& e) {
    refused(prop, e);
  }
}

// For values that failed before reaching the edit model. It leaves the same kind of trace as a
// refusal in commit: a message for the row, a report and a queued refresh.
void PropertyBrowser::refused(const std::string& prop, const host::Error& e) {
  errors_[prop] = "error " + std::to_string(e.number()) + ": " + e.description();
  report(prop + ": " + e.description());
  refreshLater();
}

// An editor with the focus gets its wheel events as usual. For the others the event is sent to the
// table's viewport, which scrolls the list, and true keeps it from the editor.
bool PropertyBrowser::WheelGuard::eventFilter(QObject* o, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(o);
  if (e->type() != QEvent::Wheel || !w || w->hasFocus()) return false;
  QCoreApplication::sendEvent(table_->viewport(), e);
  return true;
}

}  // namespace tramvel::qt
