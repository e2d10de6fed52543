// The host's standard property pages: colours, fonts and pictures, written back by name.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "tramvel/designer/design.h"
#include "tramvel/designer/ui_text_p.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/control.h"
#include "tramvel/host/error.h"
#include "tramvel/model/colours.h"
#include "tramvel/qt/appearance.h"

namespace tramvel::qt {

namespace {

// The control's properties of one type that can be assigned, in the interface's order.
std::vector<std::string> propertiesOf(const host::UserControl& c, host::TypeId type) {
  // A property qualifies only when its type matches exactly, it is not hidden, and it can be both
  // read and assigned: the pages read the current value first and write it back on apply. Either a
  // let or a set will do for the assignment.
  std::vector<std::string> names;
  const host::InterfaceInfo* iface = c.Class().dispatch;
  // A class without a dispatch interface yields an empty list, so standardPages makes no page for
  // it.
  if (!iface) return names;
  for (const host::Member& m : iface->members)
    if (m.kind == host::MemberKind::Property && m.type == type && !m.hidden &&
        (m.access & (host::kLet | host::kSet)) && (m.access & host::kGet))
      names.emplace_back(m.name);
  return names;
}

QString colourText(uint32_t v) { return QString::fromStdString(model::colourText(v)); }

// Empty when the text is no colour, which the page uses both to ignore half-typed text and to
// refuse an apply.
std::optional<uint32_t> parseColour(const QString& t) {
  return model::parseColour(t.toStdString());
}

// Edits all the colour properties on one page. Changes collect in values_ and reach the control
// only in apply, so switching between properties loses nothing that parsed. The list of names must
// not be empty, since the constructor shows entry 0 at once.
class ColorPage final : public PropertyPageWidget {
 public:
  ColorPage(std::shared_ptr<host::UserControl> c, std::vector<std::string> names)
      : PropertyPageWidget(uiText("Color")), control_(std::move(c)), names_(std::move(names)) {
    setObjectName("StandardColor");
    auto* form = new QFormLayout(this);
    property_ = new QComboBox;
    for (const auto& n : names_) property_->addItem(QString::fromStdString(n));
    form->addRow(uiText("&Property:"), property_);
    value_ = new QLineEdit;
    // "#RRGGBB" or a system colour's name, completed from the names.
    QStringList systemNames;
    // A string_view need not end in a null character, so its length is passed along.
    for (std::string_view n : model::systemColourNames())
      systemNames << QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size()));
    auto* completer = new QCompleter(systemNames, value_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    value_->setCompleter(completer);
    auto* pick = new QPushButton(uiText("&Choose..."));
    auto* row = new QHBoxLayout;
    row->addWidget(value_);
    row->addWidget(pick);
    // A row of a layout has no buddy of its own: the label names the text field.
    auto* valueLabel = new QLabel(uiText("&Value:"));
    valueLabel->setBuddy(value_);
    form->addRow(valueLabel, row);
    // Filled before show(0) reads it and before the combo box is connected: adding the first item
    // already changes the current index, and a handler run then would find no values.
    for (const auto& n : names_) values_.push_back(host::getProperty(*control_, n).toColour());
    show(0);
    connect(property_, &QComboBox::currentIndexChanged, this, [this](int i) { show(i); });
    // textEdited reports only the user's typing, not the setText in show, so switching properties
    // does not mark the page changed. Text that does not parse leaves the last good colour in
    // values_, and that colour comes back when the property is shown again.
    connect(value_, &QLineEdit::textEdited, this, [this] {
      if (auto v = parseColour(value_->text())) values_[current()] = *v;
      markChanged();
    });
    connect(pick, &QPushButton::clicked, this, [this] {
      QColor c = QColorDialog::getColor(toQColor(values_[current()], palette()), this);
      // The dialog returns an invalid colour when it is cancelled; the value and the changed mark
      // then stay as they were.
      if (!c.isValid()) return;
      values_[current()] = fromQColor(c);
      show(current());
      markChanged();
    });
  }
  QLineEdit* valueField() const { return value_; }
  void apply() override {
    // Only the visible text can be unparsed, as values_ holds nothing but colours. The check comes
    // before the loop so that a refusal leaves every property unwritten.
    if (!parseColour(value_->text()))
      host::raise(host::errc::InvalidPropertyValue, "Tramvel",
                  "Not a colour: " + value_->text().toStdString());
    for (size_t i = 0; i < names_.size(); ++i)
      host::putProperty(*control_, names_[i], host::Variant::ofColour(values_[i]));
    markApplied();
  }

 private:
  // A combo box without a selection reports -1, which is taken as the first entry.
  size_t current() const { return static_cast<size_t>(std::max(0, property_->currentIndex())); }
  void show(int i) { value_->setText(colourText(values_[static_cast<size_t>(std::max(0, i))])); }
  std::shared_ptr<host::UserControl> control_;
  std::vector<std::string> names_;
  // Entry i belongs to names_[i] and to row i of the combo box, so the three must keep the same
  // order.
  std::vector<uint32_t> values_;
  QComboBox* property_;
  QLineEdit* value_;
};

// Edits a single font property. The widgets hold the pending edits, while font_ keeps the font
// last read or applied, including whatever the page has no field for.
class FontPage final : public PropertyPageWidget {
 public:
  FontPage(std::shared_ptr<host::UserControl> c, std::string name)
      : PropertyPageWidget(uiText("Font")), control_(std::move(c)), name_(std::move(name)) {
    setObjectName("StandardFont");
    auto current = host::getProperty(*control_, name_).toFont();
    // A property that holds no font starts from a default one.
    font_ = current ? *current : host::Font{};
    auto* form = new QFormLayout(this);
    family_ = new QLineEdit(QString::fromStdString(font_.name));
    form->addRow(uiText("&Font:"), family_);
    size_ = new QDoubleSpinBox;
    // The range must be set before the value: a spin box stops at 99.99 by default, so a size of
    // 120 would be cut down. Sizes outside 1 to 500 are clamped when shown.
    size_->setRange(1, 500);
    size_->setDecimals(2);
    size_->setValue(font_.size);
    form->addRow(uiText("&Size:"), size_);
    // Each box gets its state before it is connected, so that filling the page does not mark it
    // changed.
    auto addCheck = [&](const QString& caption, bool on) {
      auto* box = new QCheckBox(caption);
      box->setChecked(on);
      form->addRow(box);
      connect(box, &QCheckBox::toggled, this, [this] { markChanged(); });
      return box;
    };
    bold_ = addCheck(uiText("&Bold"), font_.bold);
    italic_ = addCheck(uiText("&Italic"), font_.italic);
    underline_ = addCheck(uiText("&Underline"), font_.underline);
    strike_ = addCheck(uiText("S&trikeout"), font_.strikethrough);
    connect(family_, &QLineEdit::textEdited, this, [this] { markChanged(); });
    connect(size_, &QDoubleSpinBox::valueChanged, this, [this] { markChanged(); });
  }
  void apply() override {
    if (family_->text().trimmed().isEmpty())
      host::raise(host::errc::InvalidPropertyValue, "Tramvel", "A font needs a name");
    // A new font object: the old one may be shared with widgets that keep showing it.
    auto f = std::make_shared<host::Font>(font_);
    f->name = family_->text().trimmed().toStdString();
    f->size = size_->value();
    f->bold = bold_->isChecked();
    // Keeps the weight in step with the bold box without flattening heavier or lighter faces. With
    // bold on, 400 becomes 700 but 900 stays; with it off, 700 becomes 400 but 300 stays.
    f->weight = static_cast<int16_t>(f->bold ? std::max<int>(f->weight, 700)
                                             : std::min<int>(f->weight, 400));
    f->italic = italic_->isChecked();
    f->underline = underline_->isChecked();
    f->strikethrough = strike_->isChecked();
    host::putProperty(*control_, name_, host::Variant::ofObject(f));
    // The next apply starts from this font. After a 900 font is applied without bold, turning bold
    // on again gives 700, not 900.
    font_ = *f;
    markApplied();
  }
  QLineEdit* familyField() const { return family_; }
  QCheckBox* boldBox() const { return bold_; }

 private:
  std::shared_ptr<host::UserControl> control_;
  std::string name_;
  host::Font font_;
  QLineEdit* family_;
  QDoubleSpinBox* size_;
  QCheckBox *bold_, *italic_, *underline_, *strike_;
};

// Edits all the picture properties on one page, held in values_ until apply. Browsing or clearing
// replaces a pointer and never alters the picture it pointed to, which the control may still hold.
// The list of names must not be empty.
class PicturePage final : public PropertyPageWidget {
 public:
  PicturePage(std::shared_ptr<host::UserControl> c, std::vector<std::string> names)
      : PropertyPageWidget(uiText("Picture")), control_(std::move(c)), names_(std::move(names)) {
    setObjectName("StandardPicture");
    auto* layout = new QVBoxLayout(this);
    property_ = new QComboBox;
    for (const auto& n : names_) {
      property_->addItem(QString::fromStdString(n));
      values_.push_back(host::getProperty(*control_, n).toPicture());
    }
    layout->addWidget(property_);
    preview_ = new QLabel;
    preview_->setMinimumSize(120, 120);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(preview_);
    auto* row = new QHBoxLayout;
    auto* browse = new QPushButton(uiText("&Browse..."));
    auto* clear = new QPushButton(uiText("&Clear"));
    row->addWidget(browse);
    row->addWidget(clear);
    layout->addLayout(row);
    showCurrent();
    connect(property_, &QComboBox::currentIndexChanged, this, [this] { showCurrent(); });
    connect(browse, &QPushButton::clicked, this, [this] {
      QString file = QFileDialog::getOpenFileName(
          this, uiText("Picture"), {}, uiText("Pictures (*.png *.bmp *.gif *.jpg *.jpeg *.ico)"));
      // The file name is empty when the dialog is cancelled.
      if (!file.isEmpty()) choose(file.toStdString());
    });
    connect(clear, &QPushButton::clicked, this, [this] {
      // Clearing stores an empty picture object rather than a null pointer, so apply still has an
      // object to assign.
      values_[current()] = host::Picture::empty();
      showCurrent();
      markChanged();
    });
  }
  /// Takes a picture file for the current property; a file that is no picture is refused
  /// and the page keeps what it had.
  void choose(const std::filesystem::path& file) {
    // The file is loaded before the entry is assigned, so a failed load skips the assignment, the
    // preview and the changed mark.
    values_[current()] = loadPictureFile(file);
    showCurrent();
    markChanged();
  }
  void apply() override {
    for (size_t i = 0; i < names_.size(); ++i)
      host::putProperty(*control_, names_[i], host::Variant::ofObject(values_[i]));
    markApplied();
  }

 private:
  size_t current() const { return static_cast<size_t>(std::max(0, property_->currentIndex())); }
  void showCurrent() {
    const auto& p = values_[current()];
    // A null picture and one that decodes to no image both show as "(None)".
    QImage img = p ? decodePicture(*p) : QImage();
    if (img.isNull())
      preview_->setText(uiText("(None)"));
    else
      preview_->setPixmap(
          QPixmap::fromImage(img.scaled(preview_->minimumSize(), Qt::KeepAspectRatio)));
  }
  std::shared_ptr<host::UserControl> control_;
  std::vector<std::string> names_;
  std::vector<std::shared_ptr<host::Picture>> values_;
  QComboBox* property_;
  QLabel* preview_;
};

}  // namespace

// Builds the colour, font and picture pages in that order, each only when the control has a
// matching property, which is what lets the pages assume a first entry. They are created without a
// parent, so the caller has to take ownership.
std::vector<PropertyPageWidget*> standardPages(std::shared_ptr<host::UserControl> control) {
  std::vector<PropertyPageWidget*> pages;
  if (auto colours = propertiesOf(*control, host::TypeId::Colour); !colours.empty())
    pages.push_back(new ColorPage(control, colours));
  // Only the first font property in the interface's order gets a page, while the colour and
  // picture pages offer all of theirs.
  if (auto fonts = propertiesOf(*control, host::TypeId::Font); !fonts.empty())
    pages.push_back(new FontPage(control, fonts.front()));
  if (auto pictures = propertiesOf(*control, host::TypeId::Picture); !pictures.empty())
    pages.push_back(new PicturePage(control, pictures));
  return pages;
}

}  // namespace tramvel::qt
