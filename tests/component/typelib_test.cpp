// The type library: attributes, order, identifiers and both listings, generated from the
// classes' member tables.

#include "tramvel/host/typelib.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <set>
#include <string>

#include "tramvel/component/library.h"
#include "tramvel/component/toolbox.h"
#include "tramvel/host/registry.h"

namespace tramvel {
namespace {

// Checks the library described by component::typeLibrary() through its JSON listing, its interface
// definition text and the toolbox bitmaps. Some tests render a listing in process and compare
// names, GUIDs, flags and text fragments; others walk the tables directly, where pointers and
// numeric identifiers can be compared. With TRAMVEL_CLI defined, the command-line program runs
// too, and its output must equal what the same functions return here. The library is reached by
// const reference and nothing is passed from one test to another.
const host::TypeLibraryInfo& lib() { return component::typeLibrary(); }

// Keeps the order of the array, so comparing the result checks order as well as content. An entry
// without a string "name" throws from at() or get() and fails the test instead of giving an empty
// name.
std::vector<std::string> namesOf(const nlohmann::json& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.at("name").get<std::string>());
  return out;
}

TEST(TypeLibrary, AttributesOrderAndGuids) {
  auto j = nlohmann::json::parse(host::typeLibraryJson(lib()));
  EXPECT_EQ(j["name"], "Tramvel");
  EXPECT_EQ(j["guid"], "{6B452718-1C08-464A-909F-E7F04140AC0F}");
  EXPECT_EQ(j["description"], "Norbel Tramvel Controls");
  EXPECT_EQ(j["helpFile"], "Tramvel.hlp");
  // The JSON holds the locale as a number, 1033 in decimal; the text listing writes the same value
  // as lcid(0x409).
  EXPECT_EQ(j["locale"], 0x409);
  EXPECT_EQ(j["version"], "6.2");
  EXPECT_EQ(j["imports"].size(), 2u);
  // The order matters beyond this test: ClassesWithTheirInterfaces picks interfaces by positions
  // 2, 4 and 5.
  EXPECT_EQ(namesOf(j["interfaces"]),
            (std::vector<std::string>{"_WizardControl", "_WizardPane", "__WizardControl",
                                      "__WizardPane", "_ppWizardControl", "_ppWizardPane"}));
  EXPECT_EQ(namesOf(j["classes"]), (std::vector<std::string>{"ppWizardPane", "ppWizardControl",
                                                             "WizardControl", "WizardPane"}));
  EXPECT_EQ(namesOf(j["enums"]), (std::vector<std::string>{"TramvelStyles", "TramvelBackStyles"}));

  std::set<std::string> guids{j["guid"].get<std::string>()};
  // Starts at 1 because the set already holds the library's own GUID. With six interfaces, four
  // classes and two enumerations it ends at 13.
  size_t count = 1;
  for (const char* part : {"interfaces", "classes", "enums"})
    for (const auto& x : j[part]) {
      std::string g = x["guid"];
      EXPECT_TRUE(host::isGuidText(g)) << g;
      guids.insert(g);
      ++count;
    }
  // A set drops repeats, so one GUID used twice would leave 12 entries against a count of 13.
  EXPECT_EQ(guids.size(), count) << "every GUID is the library's own";

  const std::pair<const char*, const char*> fixed[] = {
      {"ppWizardControl", "{478C25AF-6493-4151-9829-44FA90ACBA0A}"},
      {"ppWizardPane", "{C8FD3975-4A8E-4F7F-B0BB-14E32A9D61EC}"},
      {"WizardControl", "{C9B85EF4-6353-4F1E-927F-64D0E39EDF6D}"},
      {"WizardPane", "{7592D32D-7844-443B-9CB5-1F4F3A045968}"}};
  // Classes are found by name, not position. A name that is absent here would match nothing, which
  // the comparison of the whole class list above catches.
  for (auto [name, guid] : fixed)
    for (const auto& c : j["classes"])
      if (c["name"] == name) {
        EXPECT_EQ(c["guid"], guid) << name;
      }
}

TEST(TypeLibrary, ClassesWithTheirInterfaces) {
  auto j = nlohmann::json::parse(host::typeLibraryJson(lib()));
  struct Row {
    const char* name;
    const char* kind;
    const char* description;
    int help;
    const char* iface;
    const char* source;
  };
  // The rows stand in the order of the listing, because one index picks both the row and the
  // class. A null source marks a class without a default event interface.
  const Row rows[] = {
      {"ppWizardPane", "propertyPage", "Norbel WizardPane Property Page", 0, "_ppWizardPane",
       nullptr},
      {"ppWizardControl", "propertyPage", "Norbel WizardControl Property Page", 0,
       "_ppWizardControl", nullptr},
      {"WizardControl", "control", "Norbel Tramvel.WizardControl", 100, "_WizardControl",
       "__WizardControl"},
      {"WizardPane", "control", "Norbel Tramvel.WizardPane", 200, "_WizardPane", "__WizardPane"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& c = j["classes"][i];
    EXPECT_EQ(c["name"], rows[i].name);
    // The progId is the library name, a dot and the class name, such as "Tramvel.WizardPane".
    EXPECT_EQ(c["progId"], std::string("Tramvel.") + rows[i].name);
    EXPECT_EQ(c["kind"], rows[i].kind);
    EXPECT_EQ(c["description"], rows[i].description);
    EXPECT_EQ(c["helpContext"], rows[i].help);
    EXPECT_EQ(c["defaultInterface"], rows[i].iface);
    if (rows[i].source) {
      EXPECT_EQ(c["defaultSource"], rows[i].source);
    } else {
      // The key has to be present with a null value: c is const, and operator[] on a const JSON
      // object does not add a missing key.
      EXPECT_TRUE(c["defaultSource"].is_null());
    }
  }
  // The pages' interfaces have only the standard members and their classes' descriptions.
  for (const auto& i : j["interfaces"]) {
    if (i["name"] == "_ppWizardPane" || i["name"] == "_ppWizardControl") {
      EXPECT_TRUE(i["members"].empty());
      // A braced list of plain strings becomes a JSON array, so the order of the flags counts too.
      EXPECT_EQ(i["flags"], (nlohmann::json{"hidden", "dual", "nonextensible"}));
    }
  }
  // Interfaces list the frame's page before the pane's page, the reverse of the class order, so 4
  // is _ppWizardControl and 5 is _ppWizardPane.
  EXPECT_EQ(j["interfaces"][4]["description"], "Norbel WizardControl Property Page");
  EXPECT_EQ(j["interfaces"][5]["description"], "Norbel WizardPane Property Page");
  // Position 2 is __WizardControl, an event interface, which is not dual.
  EXPECT_EQ(j["interfaces"][2]["flags"], (nlohmann::json{"hidden", "nonextensible"}));
}

TEST(TypeLibrary, Enumerations) {
  for (const host::EnumInfo* e : {&component::tramvelStyles(), &component::tramvelBackStyles()}) {
    EXPECT_EQ(e->description, "Norbel Tramvel.WizardPane");
    for (const host::EnumMember& m : e->members) EXPECT_EQ(m.description, m.name);
  }
  // The lookup ignores case and returns the address of the table itself, not a copy.
  EXPECT_EQ(host::findEnum(lib(), "tramvelstyles"), &component::tramvelStyles());
  EXPECT_EQ(component::tramvelStyles().members[1].name, "tvNoPicture");
  EXPECT_EQ(component::tramvelStyles().members[1].value, 1);
  EXPECT_EQ(component::tramvelBackStyles().members[1].name, "tvOpaque");
  EXPECT_EQ(component::tramvelBackStyles().members[1].value, 1);
}

// A repeated name or identifier would make dispatch reach the wrong member without a word.
TEST(TypeLibrary, EveryInterfaceHasDistinctNamesAndIdentifiers) {
  // Names are folded to lower case before they are compared, so two that differ only in case count
  // as a repeat.
  auto lower = [](std::string_view n) {
    std::string s(n);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (const host::InterfaceEntry& i : lib().interfaces) {
    SCOPED_TRACE(std::string(i.name()));
    std::set<std::string> names;
    std::set<int32_t> ids;
    size_t n = 0;
    // An entry has either a dispatch table or an event table. When dispatch is null, events is
    // dereferenced unchecked, so it must be set.
    if (i.dispatch)
      for (const host::Member& m : i.dispatch->members)
        names.insert(lower(m.name)), ids.insert(m.dispid), ++n;
    else
      for (const host::EventInfo& e : i.events->events)
        names.insert(lower(e.name)), ids.insert(e.dispid), ++n;
    EXPECT_EQ(names.size(), n);
    // A property that is both read and written has to be one Member for this to hold, though the
    // text listing prints its identifier twice, as for Style with 0x6803000c.
    EXPECT_EQ(ids.size(), n);
  }
}

TEST(TypeLibrary, DispidsAreWrittenAsTheirTablesWriteThem) {
  // Non-negative identifiers are written as eight padded hex digits, so 1 becomes 0x00000001;
  // negative ones are written in decimal.
  const std::pair<int32_t, const char*> cases[] = {{0x60030017, "0x60030017"},
                                                   {0x6803000f, "0x6803000f"},
                                                   {0x6803fe0b, "0x6803fe0b"},
                                                   {-552, "-552"},
                                                   {-502, "-502"},
                                                   {1, "0x00000001"}};
  for (auto [id, text] : cases) EXPECT_EQ(host::dispidText(id), text);
}

TEST(TypeLibrary, InterfaceDefinitionText) {
  std::string t = host::typeLibraryText(lib());
  // Fragments are matched with their indentation and line breaks, so they also fix which lines
  // follow one another. The ClientLeft fragment runs on into the next identifier, 0x6803001c after
  // 0x6803001d, which shows that members are not sorted by identifier.
  const char* lines[] = {
      "library Tramvel\n",
      "  uuid(6B452718-1C08-464A-909F-E7F04140AC0F),\n  version(6.2),\n  lcid(0x409),\n"
      "  helpstring(\"Norbel Tramvel Controls\"),\n  helpfile(\"Tramvel.hlp\")\n",
      "        [id(0x60030017), helpcontext(3010), helpstring(\"Restores the control's Image to "
      "its property value.\")]\n        void ResetImage();\n",
      "        [id(0x68030016), propget, helpcontext(300), helpstring(\"Indicates whether the "
      "background of the control is transparent or opaque.\\n\")]\n        TramvelBackStyles "
      "BackStyle();\n",
      "        [id(0x6803000c), propget]\n        TramvelStyles Style();\n"
      "        [id(0x6803000c), propput]\n        void Style([in] TramvelStyles value);\n",
      "        [id(0x6803001d), propget, helpcontext(1220), helpstring(\"Returns the distance (in "
      "twips) between the left edge of the control and the pane area.\")]\n        Single "
      "ClientLeft();\n        [id(0x6803001c)",
      "        [id(-552), helpcontext(3000), helpstring(\"Displays information about Tramvel\")]\n",
      "        [id(-552), hidden, helpcontext(3000), helpstring(\"Displays information about "
      "Tramvel.\")]\n",
      "        [id(-512), propputref, helpcontext(300), helpstring(\"Returns a Font object.\")]\n"
      "        void Font([in] Font value);\n",
      "void BeforePaneChange([in] Long OldPane, [in, out] Long* NewPane, [in, out] Boolean* "
      "Cancel);\n",
      "void MouseUp([in, out] Integer* Button, [in, out] Integer* Shift, [in, out] Single* X, "
      "[in, out] Single* Y);\n",
      "        [helpstring(\"tvTransparent\")] tvTransparent = 0,\n",
      "      helpcontext(200),\n      control\n    ]\n    coclass WizardPane {\n"
      "        [default] interface _WizardPane;\n"
      "        [default, source] dispinterface __WizardPane;\n    };\n",
      "      helpcontext(0)\n    ]\n    coclass ppWizardPane {\n"
      "        [default] interface _ppWizardPane;\n    };\n",
  };
  for (const char* l : lines) EXPECT_NE(t.find(l), std::string::npos) << l;
}

TEST(ToolboxBitmaps, SixteenByFifteenInSixteenColours) {
  for (std::string_view cls : {"WizardControl", "WizardPane"}) {
    SCOPED_TRACE(cls);
    auto b = component::toolboxBitmap(cls);
    // Multi-byte fields are little-endian. The shift binds tighter than the |, so the second byte
    // becomes the high one.
    auto u16 = [&](size_t at) { return b[at] | b[at + 1] << 8; };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    // File header, info header, 16 palette entries of 4 bytes, then 15 rows of 8 bytes: 238 in
    // all. Sixteen pixels at 4 bits fill 8 bytes, a multiple of 4, so rows need no padding. This
    // is an ASSERT because the checks below index into the data.
    ASSERT_EQ(b.size(), 14u + 40 + 64 + 8 * 15);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(2), b.size());
    EXPECT_EQ(u32(10), 14u + 40 + 64);
    EXPECT_EQ(u32(18), 16u);
    EXPECT_EQ(u32(22), 15u);
    EXPECT_EQ(u16(28), 4);
    EXPECT_EQ(u32(30), 0u);  // uncompressed
    EXPECT_EQ(u32(46), 16u);
    // Bottom-up rows, two pixels a byte, high nibble first.
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) {
        // Pixel data starts at 118. For y = 0 the row is the last one stored, at 118 + 14 * 8 =
        // 230; x = 5 is in its byte 2 and, being odd, in the low nibble.
        uint8_t byte = b[118 + size_t(14 - y) * 8 + size_t(x) / 2];
        int px = x % 2 ? byte & 0xF : byte >> 4;
        ASSERT_EQ(px, component::toolboxPixel(cls, x, y)) << x << "," << y;
      }
  }
  // A property page has no toolbox picture and gives an empty result, not an error.
  EXPECT_TRUE(component::toolboxBitmap("ppWizardPane").empty());
  EXPECT_NE(component::toolboxPixel("WizardPane", 5, 5),
            component::toolboxPixel("WizardControl", 5, 5));
}

#ifdef TRAMVEL_CLI
// Runs the program through the shell, so args may hold several words, and returns its exit code
// with its standard output. The code is -1 if the pipe cannot be opened or the process does not
// exit normally.
std::pair<int, std::string> runCli(const std::string& args) {
  std::string out;
  FILE* p = popen((std::string(TRAMVEL_CLI) + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return {-1, {}};
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // Closed only after reading to the end, since a program still writing to a closed pipe could be
  // stopped by a signal. pclose gives a wait status, which has to be unpacked.
  int rc = pclose(p);
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

TEST(TypelibCommand, PrintsTheListingsAndItsUsage) {
  EXPECT_EQ(runCli("typelib"), std::make_pair(0, host::typeLibraryText(lib())));
  EXPECT_EQ(runCli("typelib --json"), std::make_pair(0, host::typeLibraryJson(lib())));
  auto [rc, help] = runCli("typelib --help");
  EXPECT_EQ(rc, 0);
  EXPECT_NE(help.find("usage: tramvel typelib [--json]"), std::string::npos);
  // An unknown option exits with 2, apart from the 0 of a listing or the help.
  EXPECT_EQ(runCli("typelib --xml").first, 2);
}
#endif

}  // namespace
}  // namespace tramvel
