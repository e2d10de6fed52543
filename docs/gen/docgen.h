#pragma once
/// The reference and man page generator: each part writes its files from the tables the
/// libraries hold, so that the documents say what the code does.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace tramvel::host {
struct ControlClass;
}

namespace tramvel::docgen {

/// Files by name (relative to the output folder) with their text.
using Files = std::map<std::string, std::string>;

/// One page a control class, and an index with the types they use.
void writeControls(Files& out);
/// The form-file format.
void writeFormFile(Files& out);
/// Every subcommand of the tramvel command, from its own help.
void writeCommands(Files& out);
/// groff man pages: tramvel.1 and tramvel-NAME.1, from the same help.
void writeManPages(Files& out);

/// Text for a Markdown table cell: one line, '|' escaped.
std::string cell(std::string_view text);
/// Text in backticks, safe inside a table cell.
std::string code(std::string_view text);
/// A control's width and height in twips once the designer has drawn it with a click.
std::pair<float, float> drawnSize(const host::ControlClass& cls);

}  // namespace tramvel::docgen
