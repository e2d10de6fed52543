// The controls' own "General" pages, drawn with the Qt host's widgets on a dialog tab.

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tramvel/designer/design.h"
#include "tramvel/designer/ui_text_p.h"
#include "tramvel/host/error.h"
#include "tramvel/host/guard.h"
#include "tramvel/host/property_page.h"
#include "tramvel/host/widget_forwarding.h"
#include "tramvel/model/access_keys.h"
#include "tramvel/pages/general_page.h"
#include "tramvel/pages/property_pages.h"
#include "tramvel/qt/appearance.h"

namespace tramvel::qt {

namespace {

// Twips: how far a label's top may be from its field's on one row, and the gap between them.
constexpr float kSameRow = 120;
constexpr float kLabelGap = 60;

class GeneralPage;

// The page's site: the selection, the Changed flag and the widgets of the tab.
class TabSite final : public host::ForwardingWidgetFactory<host::PageSite> {
 public:
  TabSite(std::shared_ptr<host::UserControl> control, std::shared_ptr<Host> host, QWidget* tab)
      : control_(std::move(control)), widgets_(host, tab) {
    widgets_.setLibraryTexts(true);
  }

  std::shared_ptr<host::UserControl> SelectedControls(int32_t index) override {
    if (index != 0 || !control_) host::raise(9, "Tramvel", "Subscript out of range");
    return control_;
  }
  host::Boolean Changed() const override { return changed_; }
  void SetChanged(host::Boolean v) override;

  host::WidgetFactory& widgetFactory() override { return widgets_; }

  GeneralPage* tab = nullptr;
  double twipsPerPixel() const { return widgets_.twipsPerPixel(); }
  const WidgetSet& widgets() const { return widgets_; }

 private:
  std::shared_ptr<host::UserControl> control_;
  WidgetSet widgets_;
  host::Boolean changed_ = host::False;
};

// Alt+letter on the page follows the pages' rule for access keys (model/access_keys.h) in
// place of Qt's own mnemonics, which would type the letter into a text box or click a check
// box whose key another field shares.
class AccessKeys final : public QObject {
 public:
  AccessKeys(QWidget* page, const TabSite& site) : page_(page), site_(site) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || (w != page_ && !page_->isAncestorOf(w))) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const auto mods = k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (mods != Qt::AltModifier) return false;
    char key = 0;
    if (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) key = static_cast<char>(k->key());
    if (k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9) key = static_cast<char>(k->key());
    if (!key) return false;
    auto order = site_.widgets().tabOrder();
    host::Widget* focused = nullptr;
    for (host::Widget* h : order)
      if (QWidget* v = qtWidget(*h); v && v == QApplication::focusWidget()) focused = h;
    auto target = model::accessKeyTarget(order, focused, key);
    if (!target) return false;
    e->accept();
    if (e->type() == QEvent::ShortcutOverride) return true;
    if (target->focus) {
      try {
        model::focusWidget(*target->focus, "Tramvel");
        if (target->click) click(*target->focus);
      } catch (const host::Error&) {
        // A field that cannot take the focus now keeps the key from doing anything else.
      }
    }
    return true;
  }

 private:
  QWidget* page_;
  const TabSite& site_;
};

class GeneralPage final : public PropertyPageWidget {
 public:
  GeneralPage(const host::PageClass& cls, std::shared_ptr<host::UserControl> control,
              std::shared_ptr<Host> host)
      : PropertyPageWidget(uiText("General")) {
    setObjectName(QString::fromStdString(std::string(cls.info->name)));
    // The page was drawn for the host's dialog font.
    if (host->ambientFont) setFont(toQFont(*host->ambientFont));
    site_ = std::make_shared<TabSite>(std::move(control), std::move(host), this);
    site_->tab = this;
    double tpp = site_->twipsPerPixel();
    setMinimumSize(static_cast<int>(cls.info->designWidth / tpp),
                   static_cast<int>(cls.info->designHeight / tpp));
    page_ = cls.create(site_);
    // The page is drawn on the dialog's face: its labels and buttons carry that colour, and on
    // a tab of another colour they would stand in boxes of their own.
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, toQColor(0x8000000F, face));
    setPalette(face);
    // A field's label ends just before the field, whatever the width of this host's dialog
    // face: the labels of a column then line up at their fields.
    auto order = site_->widgets().tabOrder();
    for (size_t i = 0; i + 1 < order.size(); ++i) {
      auto* label = dynamic_cast<host::Label*>(order[i]);
      auto* field = dynamic_cast<host::TextBox*>(order[i + 1]);
      auto* view = label ? dynamic_cast<QLabel*>(qtWidget(*label)) : nullptr;
      if (!field || !view || std::abs(label->Top() - field->Top()) > kSameRow ||
          field->Left() <= label->Left())
        continue;
      label->SetWidth(field->Left() - kLabelGap - label->Left());
      view->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    // The groove lines run behind the opaque heading labels that stand on them.
    for (const auto& w : site_->widgets().all())
      if (w->Kind() == host::WidgetKind::Line)
        if (QWidget* v = qtWidget(*w)) v->lower();
    fitTexts(cls, tpp);
    page_->SelectionChanged();
    site_->SetChanged(host::False);
    remember({});
    keys_ = std::make_unique<AccessKeys>(this, *site_);
    qApp->installEventFilter(keys_.get());
  }
  ~GeneralPage() override {
    qApp->removeEventFilter(keys_.get());
    page_.reset();
    site_->tab = nullptr;
  }
  void apply() override {
    // The page writes every field back, also those the user left alone, and a control may
    // refuse its own unchanged value (a pane its PaneIndex, which it holds already): only a
    // refusal of a value the user asked for is news to the dialog.
    std::set<std::string, std::less<>> refused;
    host::GuardObserver outer;
    outer = host::setGuardObserver(
        [&](std::string_view procedure, std::string_view step, const host::Error& e) {
          auto it = filled_.find(step);
          if (it != filled_.end()) {
            refused.emplace(step);
            if (stateOf(step) == it->second) return;
          }
          if (outer) outer(procedure, step, e);
        });
    try {
      page_->ApplyChanges();
    } catch (...) {
      host::setGuardObserver(std::move(outer));
      throw;
    }
    host::setGuardObserver(std::move(outer));
    remember(refused);
    markApplied();
  }
  void changed(bool on) {
    if (on)
      markChanged();
    else
      markApplied();
  }

 private:
  // What the fields of a property show: their texts or values, one after the other.
  std::string stateOf(std::string_view property) const {
    std::string out;
    for (const PageField& f : table())
      if (f.property == property)
        if (host::Widget* w = fields()->widget(f.name)) {
          if (auto* t = dynamic_cast<host::TextBox*>(w)) out += t->Text();
          if (auto* c = dynamic_cast<host::CheckBox*>(w)) out += std::to_string(c->Value());
          if (auto* o = dynamic_cast<host::OptionButton*>(w))
            out += host::isTrue(o->Value()) ? "1" : "0";
          out += '\0';
        }
    return out;
  }
  // The fields as the control holds their properties: after a fill, and after an apply for
  // each property it took (a refused one still holds the value the control kept).
  void remember(const std::set<std::string, std::less<>>& refused) {
    for (const PageField& f : table())
      if (!f.property.empty() && !refused.count(f.property))
        filled_[std::string(f.property)] = stateOf(f.property);
  }
  const tramvel::GeneralPage* fields() const {
    return dynamic_cast<const tramvel::GeneralPage*>(page_.get());
  }
  std::span<const PageField> table() const {
    return fields() ? fields()->fieldTable() : std::span<const PageField>{};
  }

  // The page is laid out in twips for the dialog font it was drawn with; another font, a
  // translation or a fractional scale makes texts wider or taller than their boxes. The whole
  // page then grows by the largest factor any text needs, each direction on its own, so that
  // its columns and rows stay lined up, as dialog units follow a dialog's font.
  void fitTexts(const host::PageClass& cls, double tpp) {
    double fx = 1, fy = 1;
    for (const auto& w : site_->widgets().all()) {
      auto* box = dynamic_cast<host::BoxWidget*>(w.get());
      QWidget* v = qtWidget(*w);
      if (!box || !v || !(qobject_cast<QLabel*>(v) || qobject_cast<QAbstractButton*>(v))) continue;
      const QSize need = v->sizeHint();
      const double width = box->Width() / tpp, height = box->Height() / tpp;
      if (width > 0) fx = std::max(fx, need.width() / width);
      // A text's own height; a button's hint adds margins a row need not have.
      const double textHeight = v->fontMetrics().height();
      if (height > 0) fy = std::max(fy, textHeight / height);
    }
    if (fx == 1 && fy == 1) return;
    // Whole pixels, with a pixel to spare for rounding at fractional scales.
    fx = std::ceil(fx * 100) / 100 + 0.01;
    if (fy > 1) fy = std::ceil(fy * 100) / 100 + 0.01;
    for (const auto& w : site_->widgets().all()) {
      if (auto* box = dynamic_cast<host::BoxWidget*>(w.get())) {
        box->Move(static_cast<float>(box->Left() * fx), static_cast<float>(box->Top() * fy),
                  static_cast<float>(box->Width() * fx), static_cast<float>(box->Height() * fy));
      } else if (auto* line = dynamic_cast<host::Line*>(w.get())) {
        line->SetX1(static_cast<float>(line->X1() * fx));
        line->SetX2(static_cast<float>(line->X2() * fx));
        line->SetY1(static_cast<float>(line->Y1() * fy));
        line->SetY2(static_cast<float>(line->Y2() * fy));
      }
    }
    setMinimumSize(static_cast<int>(std::ceil(cls.info->designWidth * fx / tpp)),
                   static_cast<int>(std::ceil(cls.info->designHeight * fy / tpp)));
  }

  std::shared_ptr<TabSite> site_;
  std::shared_ptr<host::PropertyPage> page_;
  std::unique_ptr<AccessKeys> keys_;
  // Per property, what its fields showed when they last held the control's value.
  std::map<std::string, std::string, std::less<>> filled_;
};

void TabSite::SetChanged(host::Boolean v) {
  changed_ = host::toBool16(host::isTrue(v));
  if (tab) tab->changed(host::isTrue(v));
}

}  // namespace

GeneralPageFactory defaultGeneralPages() {
  return [](std::shared_ptr<host::UserControl> control) -> PropertyPageWidget* {
    const host::PageClass* cls = generalPageOf(control->Class().name);
    auto* site = dynamic_cast<Site*>(&control->site());
    auto host = site ? site->host() : nullptr;
    if (!cls || !host) return nullptr;
    return new GeneralPage(*cls, std::move(control), std::move(host));
  };
}

}  // namespace tramvel::qt
