/*
 * Collects the texts a form shows and keeps gettext catalogs in step with them. formTexts reads
 * the form's JSON and the Lua file it names into a flat list of FormText; makeTemplate folds that
 * list into one message for each context and text, and merge carries a translator's work over to
 * such a template. checkCatalogs takes the same list straight to the catalogs on disk and writes
 * warnings. The pair of context and text is the key in all three, so a change to FormText::context
 * cuts existing translations off from their controls. takeLocale only handles the command line.
 */
#include "cli/translations.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "play/format.h"
#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/json_reader.h"
#include "tramvel/i18n/library.h"
#include "tramvel/i18n/locale.h"

namespace tramvel::cli::translations {

namespace {

using formfile::Json;

// The saved settings whose text a user reads. A text box's Text is what the user types, and
// stays as the developer wrote it.
constexpr std::string_view kShownTexts[] = {"Caption",           "ToolTipText",
                                            "BackButtonCaption", "NextButtonCaption",
                                            "CancelCaption",     "FinishCaption"};

bool shown(std::string_view property) {
  return std::find(std::begin(kShownTexts), std::end(kShownTexts), property) !=
         std::end(kShownTexts);
}

// Appends a control's own texts before those of the controls inside it. container is the direct
// parent, while pane stays at the outermost one: a button in frame F on top-level control P gets
// container F and pane P, and P's own texts have both empty.
void walk(const Json& controls, const std::string& container, const std::string& pane,
          const formfile::ParsedJson& doc, const std::string& file, std::vector<FormText>& out) {
  if (!controls.is_array()) return;
  for (const Json& c : controls) {
    if (!c.is_object()) continue;
    auto name = c.find("name");
    if (name == c.end() || !name->is_string()) continue;
    std::string control = name->get<std::string>();
    if (auto props = c.find("properties"); props != c.end() && props->is_object()) {
      for (auto it = props->begin(); it != props->end(); ++it) {
        if (!it.value().is_string()) continue;
        const std::string& value = it.value().get_ref<const std::string&>();
        formfile::Position at = doc.at(it.value());
        // Each non-empty line of a list is a message of its own, so "a\n\nb" gives "a" and "b".
        // They all carry the position of the whole value.
        if (it.key() == "List") {
          size_t start = 0;
          while (start < value.size()) {
            size_t end = value.find('\n', start);
            if (end == std::string::npos) end = value.size();
            if (end > start)
              out.push_back({control, "List", container, pane, value.substr(start, end - start),
                             file, at.line, at.column});
            start = end + 1;
          }
        } else if (shown(it.key()) && !value.empty()) {
          out.push_back({control, it.key(), container, pane, value, file, at.line, at.column});
        }
      }
    }
    if (auto inner = c.find("controls"); inner != c.end())
      walk(*inner, control, pane.empty() ? control : pane, doc, file, out);
  }
}

// The strings of Lua code marked _("...") or _('...'), with their lines.
void codeTexts(const std::string& code, const std::string& file, std::vector<FormText>& out) {
  uint32_t line = 1;
  for (size_t i = 0; i < code.size(); ++i) {
    char ch = code[i];
    if (ch == '\n') {
      ++line;
      continue;
    }
    if (ch == '-' && i + 1 < code.size() && code[i + 1] == '-') {  // a comment to the line's end
      while (i < code.size() && code[i] != '\n') ++i;
      // Steps back so that the loop's own increment lands on the newline, which must still be
      // counted.
      --i;
      continue;
    }
    // The underscore has to be a name of its own: in my_("x"), t._("x") or t:_("x") it belongs to
    // something else.
    bool word = i > 0 && (std::isalnum(static_cast<unsigned char>(code[i - 1])) ||
                          code[i - 1] == '_' || code[i - 1] == '.' || code[i - 1] == ':');
    if (ch != '_' || word) {
      if (ch == '"' || ch == '\'') {  // skip a string that is no marked text
        char q = ch;
        for (++i; i < code.size() && code[i] != q && code[i] != '\n'; ++i)
          if (code[i] == '\\') ++i;
      }
      continue;
    }
    size_t j = i + 1;
    while (j < code.size() && (code[j] == ' ' || code[j] == '\t')) ++j;
    // Going on from here leaves i at the underscore, so whatever follows is scanned as ordinary
    // code.
    if (j >= code.size() || code[j] != '(') continue;
    ++j;
    while (j < code.size() && (code[j] == ' ' || code[j] == '\t')) ++j;
    if (j >= code.size() || (code[j] != '"' && code[j] != '\'')) continue;
    char q = code[j];
    std::string text;
    bool closed = false;
    for (++j; j < code.size() && code[j] != '\n'; ++j) {
      if (code[j] == q) {
        closed = true;
        break;
      }
      if (code[j] == '\\' && j + 1 < code.size()) {
        char e = code[++j];
        text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      } else {
        text += code[j];
      }
    }
    if (closed && !text.empty()) out.push_back({"", "", "", "", text, file, line, 0});
    // On a closed string i is now at the closing quote and the loop steps past it. Otherwise that
    // quote would be read as the start of another string.
    i = j;
  }
}

std::string placeOf(const FormText& t) { return t.file + ":" + std::to_string(t.line); }

// The access key of a caption: the character after a single '&', lower-cased.
std::string accessKey(std::string_view caption) {
  // The bound leaves a '&' at the very end without a key. A doubled '&' is a literal one and is
  // stepped over, so "Save && &Exit" gives "e".
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    size_t n = 1;
    auto c = static_cast<unsigned char>(caption[i + 1]);
    // The lead byte of a UTF-8 character tells its length: 0xC3 means two bytes. Such a key is
    // returned as written; only a single byte is lower-cased.
    if (c >= 0xC0) n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    std::string key(caption.substr(i + 1, n));
    if (n == 1) key[0] = static_cast<char>(std::tolower(c));
    return key;
  }
  return {};
}

}  // namespace

std::string FormText::context() const {
  return control.empty() ? std::string() : control + "." + property;
}

std::vector<FormText> formTexts(const std::filesystem::path& formFile) {
  std::string text = formfile::systemFiles().read(formFile, formfile::kMaxFormBytes);
  formfile::ParsedJson doc;
  try {
    doc = formfile::parseJson(text);
  } catch (const formfile::JsonError& e) {
    throw formfile::FormError(formFile, e.at(), e.what());
  }
  std::vector<FormText> out;
  std::string file = formFile.filename().string();
  const Json& root = *doc.root;
  if (!root.is_object()) return out;
  if (auto form = root.find("form"); form != root.end() && form->is_object()) {
    auto caption = form->find("caption");
    auto name = form->find("name");
    if (caption != form->end() && caption->is_string() && !caption->get<std::string>().empty()) {
      formfile::Position at = doc.at(*caption);
      // A form without a name still needs a context, or its caption would pass for a string of the
      // code; it becomes "Form.Caption".
      out.push_back({name != form->end() && name->is_string() ? name->get<std::string>() : "Form",
                     "Caption", "", "", caption->get<std::string>(), file, at.line, at.column});
    }
  }
  if (auto controls = root.find("controls"); controls != root.end())
    walk(*controls, "", "", doc, file, out);
  if (auto code = root.find("code"); code != root.end() && code->is_string()) {
    std::filesystem::path rel(code->get<std::string>());
    // Only a path below the form's folder is read: "lib/texts.lua" is, while an absolute path or
    // one with a ".." part is skipped without a message.
    bool inside = rel.is_relative() && !rel.empty() &&
                  std::none_of(rel.begin(), rel.end(), [](const auto& p) { return p == ".."; });
    if (inside) {
      try {
        std::string source =
            formfile::systemFiles().read(formFile.parent_path() / rel, size_t{16} << 20);
        codeTexts(source, rel.generic_string(), out);
      } catch (const formfile::FileError&) {
        // A missing code file is check's to report; it has no texts to translate.
      }
    }
  }
  return out;
}

i18n::PoFile makeTemplate(const std::vector<FormText>& texts) {
  i18n::PoFile pot;
  i18n::PoEntry header;
  header.str =
      "Project-Id-Version: PACKAGE VERSION\n"
      "MIME-Version: 1.0\n"
      "Content-Type: text/plain; charset=UTF-8\n"
      "Content-Transfer-Encoding: 8bit\n";
  header.flags = {"fuzzy"};
  // The header has to be the first entry, since merge takes the template's front as the header of
  // a catalog that has none.
  pot.entries.push_back(header);
  // Holds positions in pot.entries, which stay right while the list grows. The same code string on
  // two lines becomes one entry with two references, but "OK" on two buttons stays two entries, as
  // the contexts differ.
  std::map<std::pair<std::string, std::string>, size_t> seen;
  for (const auto& t : texts) {
    auto key = std::make_pair(t.context(), t.text);
    if (auto it = seen.find(key); it != seen.end()) {
      auto& refs = pot.entries[it->second].references;
      // Equal lines of one list share a position, so the same place can come up twice.
      if (std::find(refs.begin(), refs.end(), placeOf(t)) == refs.end()) refs.push_back(placeOf(t));
      continue;
    }
    i18n::PoEntry e;
    if (!t.context().empty()) e.context = t.context();
    e.id = t.text;
    e.references.push_back(placeOf(t));
    if (!t.container.empty()) e.extractedComments.push_back("on " + t.container);
    seen.emplace(key, pot.entries.size());
    pot.entries.push_back(std::move(e));
  }
  return pot;
}

i18n::PoFile merge(const i18n::PoFile& catalog, const i18n::PoFile& pot, MergeCounts* counts) {
  MergeCounts n;
  std::map<std::pair<std::string, std::string>, const i18n::PoEntry*> old;
  std::map<std::string, const i18n::PoEntry*> byContext;
  for (const auto& e : catalog.entries) {
    // An entry with neither id nor context is the header, which is handled apart below.
    if (e.id.empty() && !e.context) continue;
    // Obsolete entries are indexed here too, so a text that returns to the form gets its old
    // translation back. byContext leaves them out and keeps the first entry of a context.
    old[{e.context.value_or(""), e.id}] = &e;
    if (e.context && !e.obsolete) byContext.emplace(*e.context, &e);
  }
  std::set<const i18n::PoEntry*> used;
  i18n::PoFile out;
  if (const i18n::PoEntry* h = catalog.header())
    out.entries.push_back(*h);
  else
    out.entries.push_back(pot.entries.front());
  for (const auto& t : pot.entries) {
    if (t.id.empty() && !t.context) continue;
    i18n::PoEntry e = t;
    // References and extracted comments come from the template; the translation, the translator's
    // comments and the flags come from the catalog. A message that was fuzzy therefore stays
    // fuzzy.
    e.flags.clear();
    if (auto it = old.find({t.context.value_or(""), t.id}); it != old.end()) {
      e.str = it->second->str;
      e.translatorComments = it->second->translatorComments;
      e.flags = it->second->flags;
      used.insert(it->second);
    } else if (auto c = t.context ? byContext.find(*t.context) : byContext.end();
               c != byContext.end() && !c->second->str.empty() && !used.count(c->second)) {
      // The control's text changed: its old translation is a start, for the translator to check.
      e.str = c->second->str;
      e.translatorComments = c->second->translatorComments;
      e.setFuzzy(true);
      // Marked as used so that it neither serves a second changed text nor appears again below as
      // obsolete.
      used.insert(c->second);
    }
    if (e.str.empty())
      ++n.untranslated;
    else if (e.fuzzy())
      ++n.fuzzy;
    else
      ++n.translated;
    out.entries.push_back(std::move(e));
  }
  for (const auto& e : catalog.entries) {
    if ((e.id.empty() && !e.context) || used.count(&e)) continue;
    if (e.str.empty() && !e.obsolete) continue;  // nothing of the translator's to keep
    i18n::PoEntry gone = e;
    gone.obsolete = true;
    gone.references.clear();
    out.entries.push_back(std::move(gone));
    ++n.obsolete;
  }
  if (counts) *counts = n;
  return out;
}

size_t checkCatalogs(const std::filesystem::path& formFile, std::ostream& out) {
  using play::escape;
  std::filesystem::path folder = i18n::catalogFolder(formFile);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return 0;
  std::vector<std::filesystem::path> catalogs;
  for (const auto& f : std::filesystem::directory_iterator(folder, ec))
    if (f.path().extension() == ".po") catalogs.push_back(f.path());
  // A directory lists its files in no fixed order; sorting keeps the warnings in the same order
  // from run to run.
  std::sort(catalogs.begin(), catalogs.end());
  if (catalogs.empty()) return 0;

  // Read only once there is a catalog to check, so a form without any returns 0 before its JSON is
  // parsed.
  std::vector<FormText> texts = formTexts(formFile);
  size_t warned = 0;
  std::string form = formFile.string();
  for (const auto& path : catalogs) {
    std::string shownPath = path.string();
    i18n::PoFile po;
    try {
      po = i18n::readPo(path);
    } catch (const i18n::PoError& e) {
      out << escape(e.what()) << ": warning: the catalog cannot be read\n";
      ++warned;
      continue;
    }
    std::map<std::pair<std::string, std::string>, const i18n::PoEntry*> entries;
    for (const auto& e : po.entries)
      if (!e.obsolete && !(e.id.empty() && !e.context))
        entries[{e.context.value_or(""), e.id}] = &e;
    std::set<std::pair<std::string, std::string>> inForm;
    std::set<std::pair<std::string, std::string>> missingSaid;
    // Access keys per pane: a pane's own controls and the wizard's buttons share its window.
    std::map<std::string, std::map<std::string, std::string>> keysOn;
    std::vector<std::pair<std::string, std::string>> frameKeys;
    for (const auto& t : texts) {
      auto key = std::make_pair(t.context(), t.text);
      // Recorded before the test for a translation, because the stale check below asks only
      // whether the form still has the text.
      inForm.insert(key);
      auto it = entries.find(key);
      // A fuzzy translation counts as missing until the translator has confirmed it.
      bool translated = it != entries.end() && !it->second->str.empty() && !it->second->fuzzy();
      if (!translated) {
        if (missingSaid.insert(key).second) {
          out << escape(form) << ':' << t.line << ':' << t.column
              << ": warning: " << escape(t.context().empty() ? t.file : t.context()) << ": \""
              << escape(t.text) << "\" has no translation in " << escape(shownPath) << '\n';
          ++warned;
        }
        continue;
      }
      if (t.property != "Caption" && t.property.find("Caption") == std::string::npos) continue;
      // The key comes from the translated caption, as the clash depends on the language: "&Next"
      // and "&Back" differ, but their translations may not.
      std::string k = accessKey(it->second->str);
      if (k.empty()) continue;
      if (t.pane.empty()) {
        if (t.property != "Caption") frameKeys.push_back({k, t.context()});  // a wizard button
        continue;
      }
      auto& keys = keysOn[t.pane];
      // The first control to take a key keeps it, and later ones are reported against it: if A, B
      // and C share "w", the warnings are B with A and C with A.
      auto [prior, fresh] = keys.emplace(k, t.control);
      if (!fresh && prior->second != t.control) {
        out << escape(shownPath) << ':' << it->second->line << ": warning: " << escape(t.context())
            << ": access key \"" << escape(k) << "\" is also " << escape(prior->second) << "'s on "
            << escape(t.pane) << '\n';
        ++warned;
      }
    }
    // The buttons' keys are compared with those of each pane: "&Weiter" on NextButtonCaption
    // clashes with a "&Wert" on any of them.
    for (const auto& [container, keys] : keysOn)
      for (const auto& [k, context] : frameKeys)
        if (auto clash = keys.find(k); clash != keys.end()) {
          const i18n::PoEntry* e = nullptr;
          for (const auto& [key, entry] : entries)
            if (key.first == context) e = entry;
          out << escape(shownPath) << ':' << (e ? e->line : 0) << ": warning: " << escape(context)
              << ": access key \"" << escape(k) << "\" is also " << escape(clash->second)
              << "'s on " << escape(container) << '\n';
          ++warned;
        }
    for (const auto& [key, e] : entries) {
      // A leftover entry without a translation holds no work that could be lost, so it is passed
      // over.
      if (inForm.count(key) || e->str.empty()) continue;
      out << escape(shownPath) << ':' << e->line
          << ": warning: " << escape(key.first.empty() ? "code" : key.first) << ": \""
          << escape(key.second) << "\" is no longer in the form (a stale translation)\n";
      ++warned;
    }
  }
  return warned;
}

bool takeLocale(std::string_view command, std::vector<std::string_view>& args,
                std::optional<std::string>& locale, std::string_view help, std::ostream& err) {
  // args is replaced only at the end, so it is unchanged after an error. When --locale is given
  // more than once, the last one wins.
  std::vector<std::string_view> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    std::string_view value;
    if (a == "--locale") {
      if (i + 1 == args.size()) {
        err << "tramvel " << command << ": --locale needs a language\n" << help;
        return false;
      }
      value = args[++i];
    } else if (a.starts_with("--locale=")) {
      value = a.substr(9);
    } else {
      rest.push_back(a);
      continue;
    }
    if (!i18n::validLocaleName(value)) {
      err << "tramvel " << command << ": --locale needs a language such as de or pt_BR, not '"
          << play::escape(value) << "'\n"
          << help;
      return false;
    }
    locale = std::string(value);
  }
  args = std::move(rest);
  return true;
}

}  // namespace tramvel::cli::translations
