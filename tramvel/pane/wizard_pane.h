#pragma once
/// WizardPane: one step of a wizard, drawn on the same form as its WizardControl. It carries
/// the settings that the frame takes when the pane becomes current, and a PaneIndex unique
/// among the panes of its form.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "tramvel/host/control.h"

namespace tramvel {

class WizardPane final : public host::UserControl {
 public:
  /// Creates the pane on its site and sets its fields to their creation values (Initialize).
  static std::shared_ptr<host::UserControl> create(std::shared_ptr<host::Site> site);
  static const host::ClassInfo& classInfo();
  static const host::ControlClass& controlClass();
  /// The saved entries that a pasted copy computes for itself as a new pane does: its number,
  /// and the targets and Back state that follow from it.
  static constexpr std::string_view kIdentityEntries[] = {
      "PaneIndex", "BackButtonEnabled", "BackButtonPaneIndex", "NextButtonPaneIndex"};
  const host::ClassInfo& Class() const override { return classInfo(); }

  explicit WizardPane(std::shared_ptr<host::Site> site);

  /// The index of a pane that has none yet.
  static constexpr int32_t kNoIndex = -2147483647;

  // ---- Properties ----
  uint32_t BackColor() const;
  void SetBackColor(uint32_t v);
  int32_t BackStyle() const;
  void SetBackStyle(int32_t v);
  std::shared_ptr<host::Picture> Picture() const;
  void SetPicture(std::shared_ptr<host::Picture> v);
  std::shared_ptr<host::Picture> Palette() const;
  void SetPalette(std::shared_ptr<host::Picture> v);
  int32_t PaletteMode() const;
  void SetPaletteMode(int32_t v);
  std::string Caption() const;
  void SetCaption(const std::string& v);
  std::shared_ptr<host::Font> Font() const;
  void SetFont(std::shared_ptr<host::Font> v);
  uint32_t ForeColor() const;
  void SetForeColor(uint32_t v);
  host::Boolean AutoSizeAtDesignTime() const { return m_AutoSizeAtDesignTime; }
  void SetAutoSizeAtDesignTime(host::Boolean v);
  host::Boolean BorderAtDesignTime() const { return m_BorderAtDesignTime; }
  void SetBorderAtDesignTime(host::Boolean v);
  std::shared_ptr<host::Picture> Image() const { return m_Image; }
  void SetImage(std::shared_ptr<host::Picture> v);
  host::Boolean IsFinishPane() const { return m_IsFinishPane; }
  void SetIsFinishPane(host::Boolean v);
  int32_t PaneIndex() const { return m_PaneIndex; }
  /// Refused with error 380 when another pane of the form (or this one) holds the value.
  void SetPaneIndex(int32_t v);
  /// The stored 16-bit style, widened with its sign.
  int32_t Style() const { return m_Style; }
  void SetStyle(int32_t v);
  host::Boolean Stretch() const { return m_Stretch; }
  void SetStretch(host::Boolean v);
  host::Boolean BackButtonEnabled() const { return m_BackButtonEnabled; }
  void SetBackButtonEnabled(host::Boolean v);
  int32_t BackButtonPaneIndex() const { return m_BackButtonPaneIndex; }
  void SetBackButtonPaneIndex(int32_t v);
  host::Boolean BackButtonVisible() const { return m_BackButtonVisible; }
  void SetBackButtonVisible(host::Boolean v);
  host::Boolean NextButtonEnabled() const { return m_NextButtonEnabled; }
  void SetNextButtonEnabled(host::Boolean v);
  int32_t NextButtonPaneIndex() const { return m_NextButtonPaneIndex; }
  void SetNextButtonPaneIndex(int32_t v);
  host::Boolean NextButtonVisible() const { return m_NextButtonVisible; }
  void SetNextButtonVisible(host::Boolean v);

  /// Shows a new About box modally.
  void About();

  // ---- What the frame calls ----
  /// Moves the pane to (left, top) twips of its container, shows it in front, repaints it
  /// and raises Reposition.
  void ShowPane(double left, double top);
  void HidePane();
  /// Raises Validate with the caller's Cancel, by reference.
  void RaiseValidate(host::Boolean& cancel);
  /// One above the highest PaneIndex on the form; 1 when there is none.
  int32_t NextFreePaneIndex();

  /// What a walk over a form knows of its i-th control from the form's walk table.
  enum class Seen { NotPane, Pane, Ask };
  /// NotPane for one of the host's own controls of another type; Pane, with its index, for a
  /// pane of this class; Ask when the walk must read the type name and PaneIndex by name
  /// (a foreign control, a control of another class that calls itself "WizardPane", a form
  /// that does not vouch for its table).
  static Seen see(std::span<const host::WalkSlot> table, size_t i, int32_t& index) noexcept {
    if (i >= table.size()) return Seen::Ask;
    const host::WalkSlot& s = table[i];
    if (!s.cls) return Seen::Ask;
    if (s.cls->name != std::string_view("WizardPane")) return Seen::NotPane;
    if (s.cls != &classInfo() || !s.keyed) return Seen::Ask;
    index = s.key;
    return Seen::Pane;
  }

  // ---- Host notifications ----
  void InitProperties() override;
  void ReadProperties(host::PropertyBag& bag) override;
  void WriteProperties(host::PropertyBag& bag) override;
  /// The keys WriteProperties writes, in its order.
  static std::span<const std::string_view> savedKeys();
  /// The resize procedure: self-hiding at run time, the style's size, the label's place.
  void Resize() override;

  // ---- Events, for C++ handlers ----
  using MouseHandler = std::function<void(int16_t& button, int16_t& shift, float& x, float& y)>;
  host::Connection OnMouseUp(MouseHandler h);
  host::Connection OnMouseMove(MouseHandler h);
  host::Connection OnMouseDown(MouseHandler h);
  host::Connection OnDblClick(std::function<void()> h);
  host::Connection OnClick(std::function<void()> h);
  host::Connection OnReposition(std::function<void()> h);
  host::Connection OnValidate(std::function<void(host::Boolean& cancel)> h);
  void Disconnect(host::Connection c);

  /// Event DISPIDs of __WizardPane.
  enum EventId : int32_t {
    kMouseUp = 1,
    kMouseMove = 2,
    kMouseDown = 3,
    kDblClick = 4,
    kClick = 5,
    kReposition = 6,
    kValidate = 7
  };

  host::Label& Label1() const { return *Label1_; }
  bool inResize() const { return host::isTrue(m_InResize); }
  bool hiddenOnce() const { return host::isTrue(m_HiddenOnce); }

 private:
  /// Stores the index and tells the host, which keeps it where the walks read it.
  void storePaneIndex(int32_t v) {
    m_PaneIndex = v;
    site().PublishWalkKey(v);
  }
  host::Connection connectMouse(int32_t dispid, MouseHandler h);
  void forwardMouse(int32_t dispid, int16_t& button, int16_t& shift, float& x, float& y);

  std::shared_ptr<host::Label> Label1_;

  host::Boolean m_AutoSizeAtDesignTime = host::False;
  host::Boolean m_BorderAtDesignTime = host::False;
  int16_t m_Style = 0;
  host::Boolean m_Stretch = host::False;
  int32_t m_PaneIndex = 0;
  std::shared_ptr<host::Picture> m_Image;
  host::Boolean m_BackButtonEnabled = host::False;
  int32_t m_BackButtonPaneIndex = 0;
  host::Boolean m_BackButtonVisible = host::False;
  host::Boolean m_NextButtonEnabled = host::False;
  int32_t m_NextButtonPaneIndex = 0;
  host::Boolean m_NextButtonVisible = host::False;
  host::Boolean m_IsFinishPane = host::False;
  host::Boolean m_InResize = host::False;
  host::Boolean m_HiddenOnce = host::False;
};

}  // namespace tramvel
