/*
 * describeDocument builds the text from the top down: the form's own fields, then its controls,
 * with any property entries indented beneath and their values put into words by describeValue.
 * Nothing is sorted, so a changed order of controls or entries changes the text too.
 */
#pragma once
// A form document written out in full, one line a value, so that two readings of a file compare
// as text and a difference shows where it is.

#include <cstdio>
#include <string>

#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/values.h"

namespace tramvel::testing {

inline std::string exactNumber(double v) {
  char buf[40];
  // Hexadecimal floating point keeps every bit, so two doubles one step apart differ here where
  // rounded decimals could agree; 0.5 comes out as 0x1p-1.
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

inline std::string describeValue(const formfile::SavedValue& v) {
  std::string out = "kind " + std::to_string(static_cast<int>(v.value.kind())) + " ";
  // A value that can't be encoded becomes part of the text, so the rest of the document still gets
  // described; other exceptions pass through.
  try {
    out += formfile::encodeValue(v.value).dump();
  } catch (const formfile::UnsavableValue& e) {
    out += std::string("(unsavable: ") + e.what() + ")";
  }
  if (v.unusable)
    out += " unusable " + std::to_string(v.unusable->number()) + " " +
           std::string(v.unusable->source()) + ": " + v.unusable->description();
  if (v.kept) out += " kept " + v.kept->dump();
  return out;
}

inline std::string describeDocument(const formfile::FormDocument& doc) {
  std::string out = "form " + doc.name + " caption " + doc.caption + " " + exactNumber(doc.width) +
                    " " + exactNumber(doc.height) + " folder " + doc.folder.string() + " code " +
                    doc.code;
  if (doc.codeAt)
    out += " at " + std::to_string(doc.codeAt->line) + ":" + std::to_string(doc.codeAt->column);
  out += "\n";
  for (const formfile::ControlEntry& c : doc.controls) {
    out += "control " + std::string(c.cls.info ? c.cls.info->progId : "?") + " " + c.name + " in " +
           c.container + " " + exactNumber(c.left) + " " + exactNumber(c.top) + " " +
           exactNumber(c.width) + " " + exactNumber(c.height) +
           (c.properties ? " properties\n" : "\n");
    // The word "properties" above already tells an empty property list from none at all.
    if (!c.properties) continue;
    for (const auto& e : c.properties->entries)
      out += "  " + e.name + (e.read ? " read " : " ") + describeValue(e.value) + "\n";
  }
  return out;
}

}  // namespace tramvel::testing
