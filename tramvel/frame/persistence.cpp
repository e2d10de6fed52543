// The frame's saved settings: 25 entries. Every step is guarded on its own; a skipped step
// leaves its target as it was. Loading stores values directly and notifies only "Stretch".

#include <optional>

#include "tramvel/frame/geometry.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/host/guard.h"
#include "tramvel/host/saved_entries.h"

namespace tramvel {

using host::Guard;
using host::Variant;
using W = WizardControl;

namespace {

// The value has its high bit set, so the casts to int32_t in this file give a negative number:
// 0x8000000F is stored as the Long -2147483633.
constexpr uint32_t kButtonFace = 0x8000000F;

// How an entry's default is passed to the bag.
using Default = host::SavedDefault;
using SavedEntry = host::SavedEntry<W>;

// Stands in the default column of entries whose mode is None or EmptyPicture, where the table has
// no default value of its own to give.
Variant none() { return {}; }

// The entries in the order WriteProperties writes them, with the value saved and the default
// passed when writing. Integer defaults go as 16-bit values, colours and palette modes as Long.
const SavedEntry kWritten[] = {
    {"BackButtonCaption", [](W& w) { return Variant::ofString(w.cmdBack().Caption()); },
     Default::Value, [] { return Variant::ofString(captions::kBack); }},
    {"BackButtonEnabled", [](W& w) { return Variant::ofBoolean(w.cmdBack().Enabled()); },
     Default::Value, [] { return Variant::ofBoolean(host::True); }},
    {"BackButtonVisible", [](W& w) { return Variant::ofBoolean(w.cmdBack().Visible()); },
     Default::Value, [] { return Variant::ofBoolean(host::True); }},
    {"BackButtonPaneIndex", [](W& w) { return Variant::ofLong(w.BackButtonPaneIndex()); },
     Default::Value, [] { return Variant::ofInteger(0); }},
    {"NextButtonCaption", [](W& w) { return Variant::ofString(w.NextButtonCaption()); },
     Default::Value, [] { return Variant::ofString(captions::kNext); }},
    {"NextButtonPaneIndex", [](W& w) { return Variant::ofLong(w.NextButtonPaneIndex()); },
     Default::Value, [] { return Variant::ofInteger(2); }},
    {"FinishCaption", [](W& w) { return Variant::ofString(w.FinishCaption()); }, Default::Value,
     [] { return Variant::ofString(captions::kFinish); }},
    {"IsFinishPane", [](W& w) { return Variant::ofBoolean(w.IsFinishPane()); }, Default::Value,
     [] { return Variant::ofBoolean(host::False); }},
    {"NextButtonEnabled", [](W& w) { return Variant::ofBoolean(w.cmdNext().Enabled()); },
     Default::None, none},
    {"NextButtonVisible", [](W& w) { return Variant::ofBoolean(w.cmdNext().Visible()); },
     Default::None, none},
    {"CancelCaption", [](W& w) { return Variant::ofString(w.cmdCancel().Caption()); },
     Default::None, none},
    {"CurrentPaneIndex", [](W& w) { return Variant::ofLong(w.CurrentPaneIndex()); }, Default::Value,
     [] { return Variant::ofInteger(1); }},
    {"AutoSizeAtDesignTime", [](W& w) { return Variant::ofBoolean(w.AutoSizeAtDesignTime()); },
     Default::Value, [] { return Variant::ofBoolean(host::True); }},
    {"BorderAtDesignTime", [](W& w) { return Variant::ofBoolean(w.BorderAtDesignTime()); },
     Default::Value, [] { return Variant::ofBoolean(host::True); }},
    {"Style", [](W& w) { return Variant::ofLong(w.Style()); }, Default::Value,
     [] { return Variant::ofInteger(0); }},
    {"UseWizardPanes", [](W& w) { return w.useWizardPanesValue(); }, Default::Value,
     [] { return Variant::ofBoolean(host::True); }},
    {"ShowGroove", [](W& w) { return Variant::ofBoolean(w.ShowGroove()); }, Default::Value,
     [] { return Variant::ofBoolean(host::True); }},
    {"BackColor", [](W& w) { return Variant::ofColour(w.site().Surface().BackColor()); },
     Default::Value, [] { return Variant::ofLong(static_cast<int32_t>(kButtonFace)); }},
    {"BackStyle", [](W& w) { return Variant::ofInteger(w.site().Surface().BackStyle()); },
     Default::Value, [] { return Variant::ofInteger(1); }},
    {"Font", [](W& w) { return Variant::ofObject(w.site().Surface().Font()); }, Default::None,
     none},
    {"Palette", [](W& w) { return Variant::ofObject(w.site().Surface().Palette()); },
     Default::EmptyPicture, none},
    {"PaletteMode", [](W& w) { return Variant::ofInteger(w.site().Surface().PaletteMode()); },
     Default::Value, [] { return Variant::ofLong(3); }},
    {"Picture", [](W& w) { return Variant::ofObject(w.site().Surface().Picture()); },
     Default::EmptyPicture, none},
    {"Image", [](W& w) { return Variant::ofObject(w.frameImage()); }, Default::EmptyPicture, none},
    {"Stretch", [](W& w) { return Variant::ofBoolean(w.frameStretch()); }, Default::None, none},
};
// ReadProperties does not walk this table; it spells out its keys and defaults again by hand. A
// new entry therefore needs its own read step there, with the same key and an equal default, or a
// bag that leaves out default values would load something else. The assert catches a changed
// count, not a misspelled key or a default that differs between the two.
static_assert(std::size(kWritten) == 25, "a frame saves 25 entries");

}  // namespace

// The list is derived from kWritten, so it follows the table's order without further upkeep. It is
// static because the span handed out must not refer to a local that ends with the call.
std::span<const std::string_view> WizardControl::savedKeys() {
  static const auto keys = host::savedKeys(kWritten);
  return keys;
}

// Gives a new frame its starting values. Members and widgets are set directly instead of through
// the frame's own setters, so no PropertyChanged is sent and storing the pane index starts no
// move.
void WizardControl::InitProperties() {
  Guard g("InitProperties");
  host::Site& s = site();
  m_NextButtonCaption = captions::kNext;
  m_NextButtonPaneIndex = 2;
  m_FinishCaption = captions::kFinish;
  m_IsFinishPane = host::False;
  // The Next caption can be used without a choice here because m_IsFinishPane was set to False
  // just above; ReadProperties has to choose between the two captions.
  g.step([&] { cmdNext_->SetCaption(m_NextButtonCaption); });
  g.step([&] { cmdNext_->SetEnabled(host::True); });
  g.step([&] { cmdNext_->SetVisible(host::True); });
  // AmbientFont can raise, for example when the site has lost its form. The font steps are
  // separate so that the captions and indexes around them are still set.
  g.step([&] { cmdNext_->SetFont(s.AmbientFont()); });
  g.step([&] { cmdBack_->SetCaption(captions::kBack); });
  g.step([&] { cmdBack_->SetEnabled(host::True); });
  g.step([&] { cmdBack_->SetVisible(host::True); });
  g.step([&] { cmdBack_->SetFont(s.AmbientFont()); });
  m_BackButtonPaneIndex = 0;
  g.step([&] { cmdCancel_->SetCaption(captions::kCancel); });
  g.step([&] { cmdCancel_->SetFont(s.AmbientFont()); });
  // Stored as a plain number. The move to the pane is left to the first Show.
  m_CurrentPaneIndex = 1;
  m_AutoSizeAtDesignTime = host::True;
  m_BorderAtDesignTime = host::True;
  m_Style = 0;
  // Taken from the widget, which the constructor set to True, so that the frame's own mode and the
  // one on display start out equal. If this step is skipped the member keeps its initial False.
  g.step([&] { m_FrameStretch = Image1_->Stretch(); });
  m_UseWizardPanes = Variant::ofBoolean(host::True);
  m_ShowGroove = host::True;
  g.step([&] { s.Surface().SetFont(s.AmbientFont()); });
  g.step([&] { Label1_->SetFont(s.AmbientFont()); });
}

// Loads the settings in an order of its own, not the table's, because some steps build on earlier
// ones. In a keyed step the read, the conversion and the store stand together, so an error in one
// of the first two also skips the store.
void WizardControl::ReadProperties(host::PropertyBag& bag) {
  Guard g("ReadProperties");
  host::Site& s = site();
  host::Surface& surface = s.Surface();
  auto read = [&](std::string_view key, Variant def) { return bag.ReadProperty(key, def); };
  auto buttonFace = [] { return Variant::ofLong(static_cast<int32_t>(kButtonFace)); };
  // The ambient font is fetched as the default before the bag is asked. If AmbientFont raises, the
  // saved font is therefore not read either, even when the bag holds one.
  auto savedFont = [&] { return read("Font", Variant::ofObject(s.AmbientFont())).toFont(); };
  // As with the font, the empty picture is made before the read, so an error from LoadPicture
  // skips the saved picture too.
  auto emptyPicture = [&] { return Variant::ofObject(s.LoadPicture()); };

  g.step("NextButtonCaption", [&] {
    m_NextButtonCaption = read("NextButtonCaption", Variant::ofString(captions::kNext)).toString();
  });
  g.step("NextButtonPaneIndex", [&] {
    m_NextButtonPaneIndex = read("NextButtonPaneIndex", Variant::ofInteger(2)).toLong();
  });
  g.step("FinishCaption", [&] {
    m_FinishCaption = read("FinishCaption", Variant::ofString(captions::kFinish)).toString();
  });
  g.step("IsFinishPane", [&] {
    m_IsFinishPane = read("IsFinishPane", Variant::ofBoolean(host::False)).toBoolean();
  });
  // Has to come after both captions and IsFinishPane are loaded. With NextButtonCaption "Go",
  // FinishCaption "Done" and IsFinishPane True the button shows "Done". If one of those reads was
  // skipped, this step still runs and uses what the member held before.
  g.step([&] {
    cmdNext_->SetCaption(host::isTrue(m_IsFinishPane) ? m_FinishCaption : m_NextButtonCaption);
  });
  g.step("NextButtonEnabled", [&] {
    cmdNext_->SetEnabled(read("NextButtonEnabled", Variant::ofBoolean(host::True)).toBoolean());
  });
  g.step("NextButtonVisible", [&] {
    cmdNext_->SetVisible(read("NextButtonVisible", Variant::ofBoolean(host::True)).toBoolean());
  });
  // The one saved BackColor goes to the three buttons and the surface. It is read again for each
  // of them, so that one target refusing the colour does not keep it from the others.
  g.step("BackColor", [&] { cmdNext_->SetBackColor(read("BackColor", buttonFace()).toColour()); });
  // The ambient font goes in first as a fallback: if the saved font in the next step cannot be
  // read or set, the button keeps this one. The other buttons and the surface follow the same
  // pattern.
  g.step([&] { cmdNext_->SetFont(s.AmbientFont()); });
  g.step("Font", [&] { cmdNext_->SetFont(savedFont()); });
  g.step("BackButtonCaption", [&] {
    cmdBack_->SetCaption(read("BackButtonCaption", Variant::ofString(captions::kBack)).toString());
  });
  g.step("BackButtonEnabled", [&] {
    cmdBack_->SetEnabled(read("BackButtonEnabled", Variant::ofBoolean(host::True)).toBoolean());
  });
  g.step("BackButtonVisible", [&] {
    cmdBack_->SetVisible(read("BackButtonVisible", Variant::ofBoolean(host::True)).toBoolean());
  });
  g.step("BackColor", [&] { cmdBack_->SetBackColor(read("BackColor", buttonFace()).toColour()); });
  g.step([&] { cmdBack_->SetFont(s.AmbientFont()); });
  g.step("Font", [&] { cmdBack_->SetFont(savedFont()); });
  g.step("BackButtonPaneIndex", [&] {
    m_BackButtonPaneIndex = read("BackButtonPaneIndex", Variant::ofInteger(0)).toLong();
  });
  // The one key read without a default, matching its Default::None in the table. A bag without
  // this entry does not get captions::kCancel from here.
  g.step("CancelCaption",
         [&] { cmdCancel_->SetCaption(bag.ReadProperty("CancelCaption").toString()); });
  g.step("BackColor",
         [&] { cmdCancel_->SetBackColor(read("BackColor", buttonFace()).toColour()); });
  g.step([&] { cmdCancel_->SetFont(s.AmbientFont()); });
  g.step("Font", [&] { cmdCancel_->SetFont(savedFont()); });
  // Bypasses SetCurrentPaneIndex, which at run time would start a move in the middle of loading.
  g.step("CurrentPaneIndex",
         [&] { m_CurrentPaneIndex = read("CurrentPaneIndex", Variant::ofInteger(1)).toLong(); });
  g.step("AutoSizeAtDesignTime", [&] {
    m_AutoSizeAtDesignTime =
        read("AutoSizeAtDesignTime", Variant::ofBoolean(host::True)).toBoolean();
  });
  g.step("BorderAtDesignTime", [&] {
    m_BorderAtDesignTime = read("BorderAtDesignTime", Variant::ofBoolean(host::True)).toBoolean();
  });
  // Stores the number alone; this step does not call applyStyleRule, so Label1_ and Image1_ are
  // not rearranged by it.
  g.step("Style", [&] { m_Style = read("Style", Variant::ofInteger(0)).toLong(); });
  // Kept in whatever type the bag gave, and written back so.
  g.step("UseWizardPanes",
         [&] { m_UseWizardPanes = read("UseWizardPanes", Variant::ofBoolean(host::True)); });
  // The member and both groove lines share a step. If the first line refuses, the member already
  // holds the loaded value and the second line is left as it was.
  g.step("ShowGroove", [&] {
    m_ShowGroove = read("ShowGroove", Variant::ofBoolean(host::True)).toBoolean();
    Line1_[0]->SetVisible(m_ShowGroove);
    Line1_[1]->SetVisible(m_ShowGroove);
  });
  g.step("BackColor", [&] { surface.SetBackColor(read("BackColor", buttonFace()).toColour()); });
  // Read as a Long and then narrowed, because the surface takes a 16-bit Integer: 40000 fits the
  // first type but not the second, whose largest value is 32767.
  g.step("BackStyle", [&] {
    surface.SetBackStyle(host::narrowToInteger(read("BackStyle", Variant::ofInteger(1)).toLong()));
  });
  g.step([&] { surface.SetFont(s.AmbientFont()); });
  g.step("Font", [&] { surface.SetFont(savedFont()); });
  g.step("Palette", [&] { surface.SetPalette(read("Palette", emptyPicture()).toPicture()); });
  g.step("PaletteMode", [&] {
    surface.SetPaletteMode(host::narrowToInteger(read("PaletteMode", Variant::ofLong(3)).toLong()));
  });
  g.step("Picture", [&] { surface.SetPicture(read("Picture", emptyPicture()).toPicture()); });
  // Copies the surface's font instead of reading the bag again, so the label matches whatever the
  // two steps for the surface left there: the saved font, the ambient one or the earlier one.
  g.step([&] { Label1_->SetFont(surface.Font()); });
  // The member is what ResetImage returns to and what WriteProperties saves; the widget is what
  // shows. The member is stored first, so it has the loaded picture even if the widget refuses it.
  g.step("Image", [&] {
    m_FrameImage = read("Image", emptyPicture()).toPicture();
    Image1_->SetPicture(m_FrameImage);
  });
  // Uses the setter so that the widget, its size and m_FrameStretch change together. On a new
  // frame Image1_ starts with True: a saved True sends no notification, while a saved False sends
  // one, switches the widget and restores its size.
  g.step("Stretch",
         [&] { SetStretch(read("Stretch", Variant::ofBoolean(host::True)).toBoolean()); });
}

// The table's getters read the live widgets for most captions and states, but "Image" and
// "Stretch" come from m_FrameImage and m_FrameStretch. A pane's picture on display at that moment
// is thus not saved as the frame's own. "Font" is the surface's font, which can differ from what
// Font() reports.
void WizardControl::WriteProperties(host::PropertyBag& bag) {
  host::writeSavedEntries<WizardControl>(*this, bag, kWritten);
}

}  // namespace tramvel
