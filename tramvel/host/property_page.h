#pragma once
/// The property-page framework: what a page asks of the designer that shows it, and what the
/// designer calls on a page.

#include <cstdint>
#include <memory>
#include <string_view>

#include "tramvel/host/automation.h"
#include "tramvel/host/objects.h"
#include "tramvel/host/variant.h"
#include "tramvel/host/widgets.h"

namespace tramvel::host {

class UserControl;

/// The designer's side of one property page: the selection it edits, its apply state, and the
/// widgets it is drawn of (places in twips of the page).
class PageSite : public WidgetFactory {
 public:
  /// The selected control at that position, 0 being the first selected. Fails with error 9
  /// (subscript out of range) past the end of the selection, so also when nothing is selected.
  virtual std::shared_ptr<UserControl> SelectedControls(int32_t index) = 0;
  /// Whether the page holds edits that are not applied yet; the designer offers Apply then.
  virtual Boolean Changed() const = 0;
  virtual void SetChanged(Boolean v) = 0;
};

/// A property page. The designer creates it on its site, then sends it its notifications on
/// the user-interface thread. An Error thrown out of a notification is the failure of that
/// event; the designer decides what to do with it.
class PropertyPage : public Object {
 public:
  explicit PropertyPage(std::shared_ptr<PageSite> site) : site_(std::move(site)) {}
  PropertyPage(const PropertyPage&) = delete;
  PropertyPage& operator=(const PropertyPage&) = delete;

  /// The class: name, automation interface, and the page's size (designWidth, designHeight).
  virtual const ClassInfo& Class() const = 0;
  std::string_view TypeName() const override { return Class().name; }
  /// The text of the page's tab in the designer.
  virtual std::string_view Caption() const = 0;

  /// The page is shown for a selection, or the selection changed.
  virtual void SelectionChanged() = 0;
  /// The developer commits the page's changes.
  virtual void ApplyChanges() = 0;
  /// The page itself gets the focus.
  virtual void GotFocus() = 0;

  PageSite& site() const noexcept { return *site_; }

 private:
  std::shared_ptr<PageSite> site_;
};

/// A page class the designer can create: its description and its factory.
struct PageClass {
  const ClassInfo* info;
  std::shared_ptr<PropertyPage> (*create)(std::shared_ptr<PageSite> site);
};

}  // namespace tramvel::host
