#pragma once
// The two hosts as the conformance suites see them: making forms, seeing stacking and focus,
// and doing what a user does, beyond what the host contract says.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "tramvel/headless/headless.h"
#include "tramvel/qt/qt_host.h"

namespace tramvel::test {

// What the suite needs of a host beyond the contract: making forms, seeing stacking and focus,
// and doing what a user does.
struct HeadlessHost {
  /// The source of the host's own refusals.
  static constexpr std::string_view kSource = "headless";
  /// Deviations. The focus moves only when a control moves it.
  static constexpr bool kFocusFollowsTheWindow = false;
  std::shared_ptr<headless::Host> host = headless::Host::create();
  std::shared_ptr<headless::Form> form;
  host::FormHost& make(bool userMode, float twipsPerUnit = 1) {
    form = host->createForm("Form1", userMode, twipsPerUnit);
    return *form;
  }
  host::Site& site(std::string_view name) { return *form->site(name); }
  std::vector<std::string> stacking() { return form->stackingOrder(); }
  std::string focused(std::string_view control) {
    auto* w = form->site(control)->widgets().focused();
    return w ? std::string(w->Name()) : std::string();
  }
  void click(host::Widget& w) { headless::click(w); }
  void dblClick(host::Widget& w) { headless::dblClick(w); }
  void type(host::Widget& w, std::string_view text) { headless::type(w, text); }
  bool onView(std::string_view control) { return form->find(control)->shown(); }
  void settle() {}
  void closeModalsWith(std::function<void(host::ModalForm&)> f) {
    host->modalHandler = [f](headless::ModalForm& m) { f(m); };
  }
  void pressEscape(host::ModalForm& m) { static_cast<headless::ModalForm&>(m).pressEscape(); }
  size_t modalsShown() const { return host->modalHistory.size(); }
  void finish() {}
};

struct QtHost {
  static constexpr std::string_view kSource = "Tramvel";
  /// Deviations. The window gives the focus to a widget as it opens, and takes it from one
  /// that is disabled or hidden.
  static constexpr bool kFocusFollowsTheWindow = true;
  std::shared_ptr<qt::Host> host = qt::Host::create();
  std::shared_ptr<qt::Form> form;
  host::FormHost& make(bool userMode, float twipsPerUnit = 1) {
    form = host->createForm("Form1", userMode, twipsPerUnit);
    return *form;
  }
  host::Site& site(std::string_view name) { return *form->site(name); }
  // What the window shows, back to front, not what the form model holds.
  std::vector<std::string> stacking() {
    std::vector<std::string> names;
    for (QObject* child : form->window()->children())
      if (auto* w = qobject_cast<QWidget*>(child);
          w && form->extender(w->objectName().toStdString()))
        names.push_back(w->objectName().toStdString());
    return names;
  }
  std::string focused(std::string_view) {
    QWidget* w = form->window()->focusWidget();
    return w ? w->objectName().toStdString() : std::string();
  }
  void click(host::Widget& w) {
    QWidget* v = qt::qtWidget(w);
    ASSERT_NE(v, nullptr);
    // A user reaches only what is on screen and enabled; a button through its own click.
    if (!v->isEnabled() || !v->isVisibleTo(v->window())) return;
    if (qobject_cast<QAbstractButton*>(v))
      QMetaObject::invokeMethod(v, "click");
    else
      qt::click(w);
  }
  void dblClick(host::Widget& w) {
    QWidget* v = qt::qtWidget(w);
    ASSERT_NE(v, nullptr);
    if (v->isEnabled() && v->isVisibleTo(v->window())) qt::dblClick(w);
  }
  void type(host::Widget& w, std::string_view text) { qt::type(w, text); }
  // What the window shows.
  bool onView(std::string_view control) {
    return form->site(control)->surface().widget()->isVisibleTo(form->window());
  }
  // Focus events come once the platform made the window active.
  void settle() { ASSERT_TRUE(QTest::qWaitForWindowActive(form->window())); }
  void closeModalsWith(std::function<void(host::ModalForm&)> f) {
    host->modalHandler = [f](qt::ModalForm& m) {
      f(m);
      if (m.isOpen()) {  // never leave a test waiting for a user
        ADD_FAILURE() << "the modal form stayed open";
        m.Unload();
      }
    };
  }
  void pressEscape(host::ModalForm& m) {
    auto* d = static_cast<qt::ModalForm&>(m).dialog();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
  }
  size_t modalsShown() const { return host->modalHistory.size(); }
  void finish() {
    form.reset();
    qt::flushDeletes();
  }
};

/// Names the typed tests by their host.
using Hosts = ::testing::Types<HeadlessHost, QtHost>;
class HostNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, HeadlessHost> ? "Headless" : "Qt";
  }
};

}  // namespace tramvel::test
