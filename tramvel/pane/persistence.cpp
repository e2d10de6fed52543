// The pane's saved settings: 21 entries, read and written in the same order. Every step is
// guarded on its own; loading stores values directly, notifies nothing and does not resize.

#include <climits>
#include <optional>

#include "tramvel/host/guard.h"
#include "tramvel/host/saved_entries.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel {

using host::Guard;
using host::Variant;
using P = WizardPane;

namespace {

using Default = host::SavedDefault;
using SavedEntry = host::SavedEntry<P>;

// Fills the default column where the kind, EmptyPicture or None, already settles the matter and no
// value is needed.
Variant none() { return {}; }
// Serves both as the saved default in kWritten and as the read default in readBoolean, which keeps
// the two in agreement.
Variant yes() { return Variant::ofBoolean(host::True); }
Variant zero() { return Variant::ofInteger(0); }

// The defaults are the fields' creation values, not what InitProperties computes, so a new
// pane's targets and Back state are saved whenever they differ from 0, 0 and true.
const SavedEntry kWritten[] = {
    {"BackColor", [](P& p) { return Variant::ofColour(p.site().Surface().BackColor()); },
     Default::Value, [] { return Variant::ofLong(static_cast<int32_t>(0x8000000Fu)); }},
    {"BackStyle", [](P& p) { return Variant::ofInteger(p.site().Surface().BackStyle()); },
     Default::Value, [] { return Variant::ofInteger(1); }},
    {"Picture", [](P& p) { return Variant::ofObject(p.site().Surface().Picture()); },
     Default::EmptyPicture, none},
    {"Palette", [](P& p) { return Variant::ofObject(p.site().Surface().Palette()); },
     Default::EmptyPicture, none},
    {"PaletteMode", [](P& p) { return Variant::ofInteger(p.site().Surface().PaletteMode()); },
     Default::Value, [] { return Variant::ofLong(3); }},
    {"Caption", [](P& p) { return Variant::ofString(p.Label1().Caption()); }, Default::Value,
     [] { return Variant::ofString(""); }},
    {"ForeColor", [](P& p) { return Variant::ofColour(p.Label1().ForeColor()); }, Default::Value,
     [] { return Variant::ofLong(static_cast<int32_t>(0x80000012u)); }},
    {"Font", [](P& p) { return Variant::ofObject(p.Label1().Font()); }, Default::None, none},
    {"AutoSizeAtDesignTime", [](P& p) { return Variant::ofBoolean(p.AutoSizeAtDesignTime()); },
     Default::Value, yes},
    {"BorderAtDesignTime", [](P& p) { return Variant::ofBoolean(p.BorderAtDesignTime()); },
     Default::Value, yes},
    {"Style", [](P& p) { return Variant::ofInteger(static_cast<int16_t>(p.Style())); },
     Default::Value, zero},
    {"Stretch", [](P& p) { return Variant::ofBoolean(p.Stretch()); }, Default::Value, yes},
    {"PaneIndex", [](P& p) { return Variant::ofLong(p.PaneIndex()); }, Default::None, none},
    {"BackButtonEnabled", [](P& p) { return Variant::ofBoolean(p.BackButtonEnabled()); },
     Default::Value, yes},
    {"BackButtonPaneIndex", [](P& p) { return Variant::ofLong(p.BackButtonPaneIndex()); },
     Default::Value, zero},
    {"BackButtonVisible", [](P& p) { return Variant::ofBoolean(p.BackButtonVisible()); },
     Default::Value, yes},
    {"NextButtonEnabled", [](P& p) { return Variant::ofBoolean(p.NextButtonEnabled()); },
     Default::Value, yes},
    {"NextButtonPaneIndex", [](P& p) { return Variant::ofLong(p.NextButtonPaneIndex()); },
     Default::Value, zero},
    {"NextButtonVisible", [](P& p) { return Variant::ofBoolean(p.NextButtonVisible()); },
     Default::Value, yes},
    {"IsFinishPane", [](P& p) { return Variant::ofBoolean(p.IsFinishPane()); }, Default::Value,
     [] { return Variant::ofBoolean(host::False); }},
    {"Image", [](P& p) { return Variant::ofObject(p.Image()); }, Default::EmptyPicture, none},
};
// A property added to the table needs a matching step in ReadProperties, which this count cannot
// check.
static_assert(std::size(kWritten) == 21, "a pane saves 21 entries");

}  // namespace

// The list is built from kWritten on the first call and kept in a static, because the returned
// span points into it and must outlive the call.
std::span<const std::string_view> WizardPane::savedKeys() {
  static const auto keys = host::savedKeys(kWritten);
  return keys;
}

// Sets up a pane that is newly placed, not loaded. Its number decides its neighbours: if the
// highest index on the form is 4, the pane becomes 5, Back leads to 4 and Next to 6. The first
// pane on a form becomes 1, with Back disabled, Back target 0 and Next target 2.
void WizardPane::InitProperties() {
  Guard g("InitProperties");
  host::Site& s = site();
  g.step([&] { Label1_->SetFont(s.AmbientFont()); });
  m_BorderAtDesignTime = host::True;
  // A mode that cannot be read passes the test, so the pane is then set up as at design time, with
  // a border and its own name as caption.
  if (g.passes([&] { return !host::isTrue(s.AmbientUserMode()); })) {
    g.step([&] { s.Surface().SetBorderStyle(1); });
    g.step([&] { Label1_->SetCaption(s.AmbientDisplayName()); });
  } else {
    g.step([&] { Label1_->SetCaption(""); });
  }
  // Set directly: a new pane is numbered without the uniqueness check and without a notice.
  g.step([&] { storePaneIndex(NextFreePaneIndex()); });
  // Must follow the numbering step, as must the two targets below: all three are computed from
  // m_PaneIndex.
  m_BackButtonEnabled = host::toBool16(m_PaneIndex != 1);
  // The unset index minus one still fits; the highest index plus one does not.
  if (m_PaneIndex != INT32_MIN) m_BackButtonPaneIndex = m_PaneIndex - 1;
  if (m_PaneIndex != INT32_MAX) m_NextButtonPaneIndex = m_PaneIndex + 1;
}

// A step that fails leaves its field as it was, and the next entry is still read. Entries equal to
// their default may be absent from the bag, so each default given here must equal the one in
// kWritten; changing just one of them would alter panes already saved.
void WizardPane::ReadProperties(host::PropertyBag& bag) {
  Guard g("ReadProperties");
  host::Site& s = site();
  host::Surface& surface = s.Surface();
  auto read = [&](std::string_view key, Variant def) { return bag.ReadProperty(key, def); };
  // Called inside the guarded step of each picture, so a failure to make the empty picture costs
  // that one entry.
  auto emptyPicture = [&] { return Variant::ofObject(s.LoadPicture()); };
  // The default is always true. IsFinishPane defaults to false and therefore has its own step
  // below.
  auto readBoolean = [&](std::string_view key, host::Boolean& field) {
    g.step(key, [&] { field = read(key, yes()).toBoolean(); });
  };

  g.step("BackColor", [&] {
    surface.SetBackColor(
        read("BackColor", Variant::ofLong(static_cast<int32_t>(0x8000000Fu))).toColour());
  });
  g.step("BackStyle", [&] {
    surface.SetBackStyle(host::narrowToInteger(read("BackStyle", Variant::ofInteger(1)).toLong()));
  });
  g.step("Picture", [&] { surface.SetPicture(read("Picture", emptyPicture()).toPicture()); });
  g.step("Palette", [&] { surface.SetPalette(read("Palette", emptyPicture()).toPicture()); });
  g.step("PaletteMode", [&] {
    surface.SetPaletteMode(host::narrowToInteger(read("PaletteMode", Variant::ofLong(3)).toLong()));
  });
  g.step("Caption",
         [&] { Label1_->SetCaption(read("Caption", Variant::ofString("")).toString()); });
  g.step("ForeColor", [&] {
    Label1_->SetForeColor(
        read("ForeColor", Variant::ofLong(static_cast<int32_t>(0x80000012u))).toColour());
  });
  // Gives the label the ambient font first, so it still has one if reading the saved font fails in
  // the next step.
  g.step([&] { Label1_->SetFont(s.AmbientFont()); });
  g.step("Font",
         [&] { Label1_->SetFont(read("Font", Variant::ofObject(s.AmbientFont())).toFont()); });
  readBoolean("AutoSizeAtDesignTime", m_AutoSizeAtDesignTime);
  // Has to be read before the border step below, which combines this flag with the mode.
  readBoolean("BorderAtDesignTime", m_BorderAtDesignTime);
  // A loaded pane never has a border at run time.
  g.step([&] {
    bool designTime = g.passes([&] { return !host::isTrue(s.AmbientUserMode()); });
    // The border is 1 only at design time with the flag set; the flag itself is kept unchanged at
    // run time, so saving does not lose it.
    surface.SetBorderStyle(designTime && host::isTrue(m_BorderAtDesignTime) ? 1 : 0);
  });
  g.step("Style",
         [&] { m_Style = host::narrowToInteger(read("Style", Variant::ofInteger(0)).toLong()); });
  readBoolean("Stretch", m_Stretch);
  // A pane without a saved index gets kNoIndex, the value from which NextFreePaneIndex starts its
  // search, so it does not raise the next number. The index is stored without the uniqueness walk
  // of SetPaneIndex.
  g.step("PaneIndex",
         [&] { storePaneIndex(read("PaneIndex", Variant::ofLong(kNoIndex)).toLong()); });
  readBoolean("BackButtonEnabled", m_BackButtonEnabled);
  // Targets are stored as plain numbers without looking for the pane they name, so the load order
  // of panes does not matter here.
  g.step("BackButtonPaneIndex",
         [&] { m_BackButtonPaneIndex = read("BackButtonPaneIndex", zero()).toLong(); });
  readBoolean("BackButtonVisible", m_BackButtonVisible);
  readBoolean("NextButtonEnabled", m_NextButtonEnabled);
  g.step("NextButtonPaneIndex",
         [&] { m_NextButtonPaneIndex = read("NextButtonPaneIndex", zero()).toLong(); });
  readBoolean("NextButtonVisible", m_NextButtonVisible);
  g.step("IsFinishPane", [&] {
    m_IsFinishPane = read("IsFinishPane", Variant::ofBoolean(host::False)).toBoolean();
  });
  g.step("Image", [&] { m_Image = read("Image", emptyPicture()).toPicture(); });
}

// kWritten supplies the order, the getters and the defaults, so changes to what is saved belong in
// that table.
void WizardPane::WriteProperties(host::PropertyBag& bag) {
  host::writeSavedEntries<WizardPane>(*this, bag, kWritten);
}

}  // namespace tramvel
