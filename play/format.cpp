/*
 * Turns host values, events, dialogs and errors into the single lines that play prints. Larger
 * pieces are built from smaller ones: formatEvent puts each argument through formatValue, and
 * keptWarnings ends a line with formatError. Names and texts pass through quote or escape on the
 * way, so a line break inside them cannot split a printed line. The functions share no state;
 * keptWarnings alone touches a file, reading the form's text to find where each entry stands.
 */
#include "play/format.h"

#include <cstdio>

#include "play/flow.h"
#include "tramvel/base/escape.h"
#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/form_file.h"

namespace tramvel::play {

std::string formatBoolean(host::Boolean b) {
  if (b == host::True) return "True";
  if (b == host::False) return "False";
  return std::to_string(b);
}

std::string quote(std::string_view text) { return base::quoteText(text); }

std::string escape(std::string_view text) { return base::escapeText(text, false); }

std::string formatValue(const host::Variant& v) {
  switch (v.kind()) {
    case host::VariantKind::Empty:
      return "Empty";
    case host::VariantKind::Nothing:
      return "Nothing";
    case host::VariantKind::Boolean:
      return formatBoolean(v.rawBoolean());
    case host::VariantKind::Integer:
    case host::VariantKind::Long:
    case host::VariantKind::Single:
    case host::VariantKind::Double:
      return v.toString();
    case host::VariantKind::String:
      return quote(v.toString());
    case host::VariantKind::Colour: {
      char buf[16];
      // Eight digits with leading zeros, so 255 prints as 0x000000FF; with the prefix and the
      // closing zero that is 11 of the 16 bytes. The cast to unsigned suits %X.
      std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v.toColour()));
      return buf;
    }
    case host::VariantKind::Object: {
      auto obj = v.toObject();
      // The specific types are tried first; what is neither a picture nor a font is shown by its
      // type name.
      if (auto p = std::dynamic_pointer_cast<host::Picture>(obj))
        return "Picture(" + std::to_string(p->Handle()) + ")";
      if (auto f = std::dynamic_pointer_cast<host::Font>(obj))
        return "Font(" + quote(f->name) + ", " + host::formatNumber(f->size) + ")";
      return "Object(" + escape(obj->TypeName()) + ")";
    }
  }
  return "?";
}

std::string formatEvent(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                        std::span<const host::Variant> args) {
  // A class without events, or a dispid it does not list, still gives a line: dispid 7 with one
  // argument prints as Event7(Arg1=...).
  const host::EventInfo* info = cls.events ? host::findEvent(*cls.events, dispid) : nullptr;
  std::string out = escape(control);
  out += '.';
  out += info ? escape(info->name) : "Event" + std::to_string(dispid);
  out += '(';
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    // Arguments beyond the declared parameters are numbered by their place in the call, counted
    // from 1.
    if (info && i < info->params.size())
      out += escape(info->params[i].name);
    else
      out += "Arg" + std::to_string(i + 1);
    out += '=';
    out += formatValue(args[i]);
  }
  return out + ')';
}

std::vector<std::string> formatDialog(const Dialog& dialog) {
  const std::string prefix = escape(dialog.name) + ".";
  std::vector<std::string> out{prefix + "Caption = " + quote(dialog.caption)};
  for (const auto& [name, caption] : dialog.labels) {
    if (dialog.name == "frmAbout" && name == "lblTitle") continue;
    out.push_back(prefix + escape(name) + " = " + quote(caption));
  }
  return out;
}

std::string formatError(const host::Error& e) {
  return "error " + std::to_string(e.number()) + " (" + escape(e.source()) +
         "): " + escape(e.description());
}

std::vector<std::string> keptWarnings(const std::string& form,
                                      std::span<const host::KeptSetting> kept) {
  std::vector<std::string> lines;
  // Returns before the file is read, so a form with nothing kept costs no second read.
  if (kept.empty()) return lines;
  // Stays empty when the read fails; positions then knows no control, and the warnings are still
  // printed, with a default place.
  std::string text;
  try {
    text = formfile::systemFiles().read(form, formfile::kMaxFormBytes);
  } catch (const formfile::FileError&) {
    // Read once already; a file gone since is placed at its start.
  }
  const flow::Positions positions(text);
  for (const host::KeptSetting& k : kept) {
    if (!k.error) continue;  // a file that loaded
    formfile::Position at = positions.at(k.control, k.entry);
    std::string line = escape(form) + ":" + std::to_string(at.line) + ":" +
                       std::to_string(at.column) + ": warning: " + escape(k.control) + "." +
                       escape(k.entry) + ": picture file ";
    // Error 53 gets the short wording; another error is spelled out, since the file may well be
    // there.
    if (!k.error || k.error->number() == 53)
      line += "not found: " + escape(k.file);
    else
      line += "not used: " + escape(k.file) + ": " + formatError(*k.error);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tramvel::play
