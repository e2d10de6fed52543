// The controls' own "General" pages, drawn with the Qt host's widgets on a dialog tab.

#include "tramvel/host/error.h"
#include "tramvel/host/property_page.h"
#include "tramvel/host/widget_forwarding.h"
#include "tramvel/pages/property_pages.h"
#include "tramvel/qt/appearance.h"
#include "tramvel/qtapp/design.h"

namespace tramvel::qt {

namespace {

// Connects a control class's own property page to a tab of the Properties dialog. The factory
// looks the page up by class name and makes a tab only if there is one and the control sits on a
// Site with a host. The tab makes its site first, because the page is created from it. A change
// then runs from the page through the site's Changed flag to the tab, which tells the dialog;
// applying runs from the dialog through the tab to the page.
class GeneralPage;

// The page's site: the selection, the Changed flag and the widgets of the tab.
class TabSite final : public host::ForwardingWidgetFactory<host::PageSite> {
 public:
  TabSite(std::shared_ptr<host::UserControl> control, std::shared_ptr<Host> host, QWidget* tab)
      : control_(std::move(control)), widgets_(host, tab) {}

  std::shared_ptr<host::UserControl> SelectedControls(int32_t index) override {
    if (index != 0 || !control_) host::raise(9, "Tramvel", "Subscript out of range");
    return control_;
  }
  host::Boolean Changed() const override { return changed_; }
  void SetChanged(host::Boolean v) override;

  host::WidgetFactory& widgetFactory() override { return widgets_; }

  // A plain back pointer, null until the tab sets it and again once the tab is being destroyed, so
  // SetChanged tests it.
  GeneralPage* tab = nullptr;
  double twipsPerPixel() const { return widgets_.twipsPerPixel(); }

 private:
  std::shared_ptr<host::UserControl> control_;
  WidgetSet widgets_;
  host::Boolean changed_ = host::False;
};

class GeneralPage final : public PropertyPage {
 public:
  GeneralPage(const host::PageClass& cls, std::shared_ptr<host::UserControl> control,
              std::shared_ptr<Host> host)
      : PropertyPage("General") {
    setObjectName(QString::fromStdString(std::string(cls.info->name)));
    // The page was drawn for the host's dialog font.
    if (host->ambientFont) setFont(toQFont(*host->ambientFont));
    site_ = std::make_shared<TabSite>(std::move(control), std::move(host), this);
    site_->tab = this;
    double tpp = site_->twipsPerPixel();
    // At 15 twips per pixel, a design width of 6000 becomes 400 pixels; fractions are cut off.
    setMinimumSize(static_cast<int>(cls.info->designWidth / tpp),
                   static_cast<int>(cls.info->designHeight / tpp));
    page_ = cls.create(site_);
    page_->SelectionChanged();
    // Filling the fields may itself have set Changed, so the flag is cleared for the tab to start
    // clean.
    site_->SetChanged(host::False);
  }
  ~GeneralPage() override {
    // The page goes while the tab and its site still exist.
    page_.reset();
    site_->tab = nullptr;
  }
  void apply() override {
    // If this throws, markApplied is not reached and the tab stays dirty.
    page_->ApplyChanges();
    markApplied();
  }
  void changed(bool on) {
    if (on)
      markChanged();
    else
      markApplied();
  }

 private:
  std::shared_ptr<TabSite> site_;
  std::shared_ptr<host::PropertyPage> page_;
};

void TabSite::SetChanged(host::Boolean v) {
  changed_ = host::toBool16(host::isTrue(v));
  if (tab) tab->changed(host::isTrue(v));
}

}  // namespace

GeneralPageFactory defaultGeneralPages() {
  return [](std::shared_ptr<host::UserControl> control) -> PropertyPage* {
    const host::PageClass* cls = generalPageOf(control->Class().name);
    auto* site = dynamic_cast<Site*>(&control->site());
    auto host = site ? site->host() : nullptr;
    if (!cls || !host) return nullptr;
    return new GeneralPage(*cls, std::move(control), std::move(host));
  };
}

}  // namespace tramvel::qt
