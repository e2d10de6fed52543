#pragma once
/// WizardControl: the wizard frame with its image area, pane area, groove and the Back, Next
/// and Cancel buttons. It walks the user through the form's WizardPane controls.

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "tramvel/frame/geometry.h"
#include "tramvel/host/control.h"

namespace tramvel {

class WizardPane;

class WizardControl final : public host::UserControl {
 public:
  /// Creates the frame on its site (the Initialize step): child widgets and empty members.
  static std::shared_ptr<host::UserControl> create(std::shared_ptr<host::Site> site);
  static const host::ClassInfo& classInfo();
  static const host::ControlClass& controlClass();
  const host::ClassInfo& Class() const override { return classInfo(); }

  explicit WizardControl(std::shared_ptr<host::Site> site);

  /// The frame's size in twips at run time, whatever size the form gives it.
  static constexpr float kRunTimeWidth = geometry::kFrameWidth;
  static constexpr float kRunTimeHeight = geometry::kFrameHeight;

  // ---- Properties ----
  int32_t BackStyle() const;
  void SetBackStyle(int32_t v);
  std::shared_ptr<host::Picture> Palette() const;
  void SetPalette(std::shared_ptr<host::Picture> v);
  int32_t PaletteMode() const;
  void SetPaletteMode(int32_t v);
  std::shared_ptr<host::Picture> Picture() const;
  void SetPicture(std::shared_ptr<host::Picture> v);
  uint32_t BackColor() const;
  void SetBackColor(uint32_t v);
  std::shared_ptr<host::Font> Font() const;
  void SetFont(std::shared_ptr<host::Font> v);
  std::shared_ptr<host::Picture> Image() const;
  void SetImage(std::shared_ptr<host::Picture> v);
  host::Boolean Stretch() const;
  void SetStretch(host::Boolean v);
  host::Boolean AutoSizeAtDesignTime() const { return m_AutoSizeAtDesignTime; }
  void SetAutoSizeAtDesignTime(host::Boolean v);
  host::Boolean BorderAtDesignTime() const { return m_BorderAtDesignTime; }
  void SetBorderAtDesignTime(host::Boolean v);
  int32_t CurrentPaneIndex() const { return m_CurrentPaneIndex; }
  /// The navigation procedure: at run time a move to the pane with that index.
  void SetCurrentPaneIndex(int32_t newPane);
  host::Boolean ShowGroove() const { return m_ShowGroove; }
  void SetShowGroove(host::Boolean v);
  int32_t Style() const { return m_Style; }
  void SetStyle(int32_t v);
  host::Boolean UseWizardPanes() const { return m_UseWizardPanes.toBoolean(); }
  void SetUseWizardPanes(host::Boolean v);
  std::string BackButtonCaption() const;
  void SetBackButtonCaption(const std::string& v);
  host::Boolean BackButtonEnabled() const;
  void SetBackButtonEnabled(host::Boolean v);
  int32_t BackButtonPaneIndex() const { return m_BackButtonPaneIndex; }
  void SetBackButtonPaneIndex(int32_t v);
  host::Boolean BackButtonVisible() const;
  void SetBackButtonVisible(host::Boolean v);
  std::string NextButtonCaption() const { return m_NextButtonCaption; }
  void SetNextButtonCaption(const std::string& v);
  host::Boolean NextButtonEnabled() const;
  void SetNextButtonEnabled(host::Boolean v);
  int32_t NextButtonPaneIndex() const { return m_NextButtonPaneIndex; }
  void SetNextButtonPaneIndex(int32_t v);
  host::Boolean NextButtonVisible() const;
  void SetNextButtonVisible(host::Boolean v);
  host::Boolean IsFinishPane() const { return m_IsFinishPane; }
  void SetIsFinishPane(host::Boolean v);
  std::string FinishCaption() const { return m_FinishCaption; }
  void SetFinishCaption(const std::string& v);
  std::string CancelCaption() const;
  void SetCancelCaption(const std::string& v);
  float ClientLeft() const;
  float ClientTop() const;
  float ClientWidth() const;
  float ClientHeight() const;

  // ---- Methods ----
  /// Shows the frame's own image and stretch mode again.
  void ResetImage();
  /// Shows a new About box modally.
  void About();

  // ---- Host notifications ----
  void InitProperties() override;
  void ReadProperties(host::PropertyBag& bag) override;
  void WriteProperties(host::PropertyBag& bag) override;
  /// The keys WriteProperties writes, in its order.
  static std::span<const std::string_view> savedKeys();
  /// The layout procedure.
  void Resize() override;
  /// The first Show notification makes the loaded CurrentPaneIndex current.
  void Show() override;

  // ---- Pane lookups ----
  /// The first pane of the form with that index, in the form's order, or null.
  std::shared_ptr<WizardPane> FindPane(int32_t paneIndex);
  /// The index itself when a pane has it, else the first pane's index, else the index.
  int32_t ResolvePaneIndex(int32_t paneIndex);

  // ---- Events, for C++ handlers ----
  using BeforePaneChangeHandler =
      std::function<void(int32_t oldPane, int32_t& newPane, host::Boolean& cancel)>;
  host::Connection OnBeforePaneChange(BeforePaneChangeHandler h);
  host::Connection OnAfterPaneChange(std::function<void(int32_t newPane)> h);
  host::Connection OnWizardPaneError(std::function<void(int32_t errorPane)> h);
  host::Connection OnFinishClick(std::function<void()> h);
  host::Connection OnCancelClick(std::function<void()> h);
  void Disconnect(host::Connection c);

  /// Event DISPIDs of __WizardControl.
  enum EventId : int32_t {
    kBeforePaneChange = 1,
    kAfterPaneChange = 2,
    kWizardPaneError = 3,
    kFinishClick = 4,
    kCancelClick = 5
  };

  // ---- Child widgets ----
  host::CommandButton& cmdBack() const { return *cmdBack_; }
  host::CommandButton& cmdNext() const { return *cmdNext_; }
  host::CommandButton& cmdCancel() const { return *cmdCancel_; }
  host::ImageBox& Image1() const { return *Image1_; }
  host::Label& Label1() const { return *Label1_; }
  host::Line& Line1(int i) const { return *Line1_.at(static_cast<size_t>(i)); }
  host::Line& lineBorder(int i) const { return *lineBorder_.at(static_cast<size_t>(i)); }

  /// Stored values that no property reports, for the host and tests.
  const std::shared_ptr<host::Picture>& frameImage() const { return m_FrameImage; }
  host::Boolean frameStretch() const { return m_FrameStretch; }
  const host::Variant& useWizardPanesValue() const { return m_UseWizardPanes; }
  bool hasBeenShown() const { return host::isTrue(m_HasBeenShown); }

 private:
  void cmdBackClick();
  void cmdNextClick();
  void cmdCancelClick();
  void applyStyleRule(int32_t style);
  void drawBorder();

  std::shared_ptr<host::CommandButton> cmdBack_, cmdNext_, cmdCancel_;
  std::shared_ptr<host::ImageBox> Image1_;
  std::shared_ptr<host::Label> Label1_;
  std::array<std::shared_ptr<host::Line>, 2> Line1_;
  std::array<std::shared_ptr<host::Line>, 4> lineBorder_;

  int32_t m_CurrentPaneIndex = 0;
  int32_t m_BackButtonPaneIndex = 0;
  int32_t m_NextButtonPaneIndex = 0;
  std::string m_NextButtonCaption;
  std::string m_FinishCaption;
  host::Boolean m_IsFinishPane = host::False;
  int32_t m_Style = 0;
  host::Variant m_UseWizardPanes;  // held as the bag gave it
  host::Boolean m_AutoSizeAtDesignTime = host::False;
  host::Boolean m_BorderAtDesignTime = host::False;
  host::Boolean m_ShowGroove = host::False;
  std::shared_ptr<host::Picture> m_FrameImage;
  host::Boolean m_FrameStretch = host::False;
  host::Boolean m_ApplyingPaneImage = host::False;
  host::Boolean m_InResize = host::False;
  host::Boolean m_HasBeenShown = host::False;
};

}  // namespace tramvel
