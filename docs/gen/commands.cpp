// The command's reference and its man pages, both from the registered subcommands and the
// help each prints for --help: the text a user reads in the terminal is the text documented.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <vector>

#include "cli/command.h"
#include "docgen.h"
#include "tramvel/version.h"

namespace tramvel::docgen {

namespace {

struct Help {
  std::string name;
  std::string summary;
  std::string text;
};

std::vector<Help> helps() {
  std::vector<Help> out;
  for (const cli::Command& c : cli::commands()) {
    std::ostringstream text, err;
    const std::string_view args[] = {"--help"};
    c.run(std::span<const std::string_view>(args), text, err);
    // A command that answers --help on stderr is documented with that text.
    out.push_back(
        {std::string(c.name), std::string(c.summary), text.str().empty() ? err.str() : text.str()});
  }
  std::sort(out.begin(), out.end(), [](const Help& a, const Help& b) { return a.name < b.name; });
  return out;
}

std::string usageText() {
  std::ostringstream o;
  cli::usage(o);
  return o.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

size_t indentOf(const std::string& l) {
  size_t n = l.find_first_not_of(' ');
  return n == std::string::npos ? l.size() : n;
}

// "  term    description": the column where the description starts, or 0.
size_t itemColumn(const std::string& l) {
  if (indentOf(l) != 2) return 0;
  size_t gap = l.find("  ", 2);
  if (gap == std::string::npos) return 0;
  size_t col = l.find_first_not_of(' ', gap);
  return col == std::string::npos ? 0 : col;
}

// groff: backslashes and minus signs escaped, a leading control character neutralised.
std::string roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// A macro's argument: quoted, with its own double quotes escaped.
std::string roffArg(std::string_view text) {
  std::string out = "\"";
  for (char c : roff(text)) out += c == '"' ? std::string("\\(dq") : std::string(1, c);
  return out + "\"";
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The help text after its usage lines, as man page sections: paragraphs, term lists
// (.TP), examples kept as they are (.nf), headings as subsections, and the paragraph that
// starts "Exit status" as its own section. A heading is a paragraph's first line that is a
// lower-case label ending in ":" ("actions:"), not a sentence; only a heading's lines are a term
// list; an indented line inside a paragraph ("skipped and why:" then "  CTL.ENTRY: ...") is a line
// format, shown as it stands.
std::string manBody(const std::vector<std::string>& ls, size_t from, std::string& exitStatus) {
  std::ostringstream o;
  // Indented lines from ls[i] on, as a literal block two spaces in.
  auto format = [&](size_t& i) {
    o << ".RS 2\n.nf\n";
    for (; i < ls.size() && !ls[i].empty() && indentOf(ls[i]) > 0; ++i)
      o << roff(ls[i].substr(std::min<size_t>(2, indentOf(ls[i])))) << '\n';
    o << ".fi\n.RE\n";
  };
  bool list = false;
  size_t i = from;
  while (i < ls.size()) {
    const std::string& l = ls[i];
    if (l.empty()) {
      list = false;
      ++i;
      continue;
    }
    if (l.starts_with("Exit status")) {
      std::string para;
      for (; i < ls.size() && !ls[i].empty(); ++i) para += (para.empty() ? "" : " ") + ls[i];
      exitStatus = para;
      continue;
    }
    bool startsParagraph = i == from || ls[i - 1].empty();
    if (startsParagraph && std::islower(static_cast<unsigned char>(l[0])) && l.back() == ':') {
      o << ".SS " << roffArg(l.substr(0, l.size() - 1)) << '\n';
      list = true;
      ++i;
      continue;
    }
    size_t col = list ? itemColumn(l) : 0;
    // A term too long for its column: its description starts on the next line.
    bool termAlone = list && !col && indentOf(l) == 2 && i + 1 < ls.size() && !ls[i + 1].empty() &&
                     indentOf(ls[i + 1]) > 2;
    if (col || termAlone) {
      if (termAlone) {
        col = indentOf(ls[i + 1]);
        o << ".TP\n.B " << roffArg(l.substr(2)) << '\n' << roff(ls[i + 1].substr(col));
        ++i;
      } else {
        o << ".TP\n.B " << roffArg(l.substr(2, l.find("  ", 2) - 2)) << '\n' << roff(l.substr(col));
      }
      ++i;
      bool example = false;
      for (; i < ls.size() && !ls[i].empty() && indentOf(ls[i]) > 2; ++i) {
        if (indentOf(ls[i]) > col) {
          // Under a .TP item: the item's indent (7n) and two more, as the help has it.
          if (!example) o << "\n.RS 9\n.nf";
          example = true;
          o << '\n' << roff(ls[i].substr(col + 2));
        } else if (indentOf(ls[i]) < col) {
          // A nested item ("    expect:TEXT   ..."): its term in bold on a line of its own.
          if (example) o << "\n.fi\n.RE";
          example = false;
          std::string item = ls[i].substr(indentOf(ls[i]));
          size_t gap = item.find("  ");
          o << "\n.br\n\\fB" << roff(item.substr(0, gap)) << "\\fR";
          if (gap != std::string::npos)
            o << ' ' << roff(item.substr(item.find_first_not_of(' ', gap)));
        } else {
          if (example) o << "\n.fi\n.RE";
          example = false;
          o << '\n' << roff(ls[i].substr(col));
        }
      }
      o << (example ? "\n.fi\n.RE\n" : "\n");
      continue;
    }
    if (indentOf(l) > 0 && !list) {
      if (itemColumn(l) && l[2] == '-') {
        list = true;  // options under a sentence: terms
      } else {
        format(i);
      }
      continue;
    }
    // A paragraph; in a term list an indented line that is no item is a note of its own.
    o << ".PP\n";
    const size_t first = i;
    const bool note = indentOf(l) > 0;
    while (i < ls.size() && !ls[i].empty() && (i == first || !ls[i].starts_with("Exit status"))) {
      if (note && i != first && (indentOf(ls[i]) == 0 || itemColumn(ls[i]))) break;
      if (!note && itemColumn(ls[i]) && ls[i][2] == '-') break;
      if (!note && indentOf(ls[i]) > 0) {
        format(i);
        continue;
      }
      o << roff(ls[i].substr(indentOf(ls[i]))) << '\n';
      ++i;
    }
    if (!note) list = i < ls.size() && itemColumn(ls[i]) && ls[i][2] == '-';
  }
  return o.str();
}

std::string header(const std::string& page) {
  std::string version = std::to_string(build::kMajor) + "." + std::to_string(build::kMinor) + "." +
                        std::to_string(build::kRevision);
  return ".\\\" Generated by tramvel-docgen from the command's own help; do not edit.\n"
         ".TH " +
         upper(page) + " 1 \"\" \"Tramvel " + version + "\" \"Tramvel Manual\"\n";
}

// Words of a text, with groff's escapes and macro quotes taken off.
std::set<std::string> words(std::string text) {
  for (auto [from, to] : {std::pair<std::string, std::string>{"\\(dq", "\""},
                          {"\\-", "-"},
                          {"\\e", "\\"},
                          {"\\&", ""},
                          {"\\fB", ""},
                          {"\\fR", ""}}) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
  }
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) {
    if (w.starts_with(".")) continue;  // a macro
    out.insert(w);
    std::string bare = w;
    if (bare.size() > 1 && bare.front() == '"') bare.erase(0, 1);
    if (bare.size() > 1 && bare.back() == '"') bare.pop_back();
    out.insert(bare);
  }
  return out;
}

// The page says every word of the help: a help layout the conversion does not know must not
// lose text on the way.
void checkComplete(const Help& h, const std::string& page) {
  std::set<std::string> have = words(page);
  std::string help = h.text;
  if (help.starts_with("usage: ")) help = help.substr(7);
  for (const std::string& w : words(help)) {
    // A heading ("actions:") becomes a subsection without its colon.
    if (have.contains(w) || (w.ends_with(':') && have.contains(w.substr(0, w.size() - 1))))
      continue;
    std::cerr << "tramvel-docgen: the man page of '" << h.name << "' loses the word '" << w
              << "' of its help\n";
    std::exit(1);
  }
}

std::string manPage(const Help& h) {
  std::vector<std::string> ls = lines(h.text);
  std::ostringstream o;
  o << header("tramvel-" + h.name) << ".SH NAME\ntramvel\\-" << roff(h.name) << " \\- "
    << roff(h.summary) << "\n.SH SYNOPSIS\n.nf\n";
  size_t i = 0;
  for (; i < ls.size() && !ls[i].empty(); ++i) {
    std::string l = ls[i];
    if (l.starts_with("usage: ")) l = l.substr(7);
    o << roff(l.substr(indentOf(l))) << '\n';
  }
  o << ".fi\n.SH DESCRIPTION\n";
  std::string exitStatus;
  o << manBody(ls, i, exitStatus);
  if (!exitStatus.empty()) o << ".SH EXIT STATUS\n" << roff(exitStatus) << '\n';
  o << ".SH SEE ALSO\n.BR tramvel (1)\n";
  checkComplete(h, o.str());
  return o.str();
}

}  // namespace

void writeCommands(Files& out) {
  std::ostringstream o;
  o << "# The tramvel command\n\n"
    << "<!-- Generated by tramvel-docgen from each command's --help. Do not edit: run "
       "`cmake --build build --target docs`. -->\n\n"
    << "`tramvel` has git-style subcommands, each with `--help` of its own; messages go to "
       "stderr and name the file and what is wrong. The same text is in the man pages "
       "(`man tramvel`, `man tramvel-play`, ...).\n\n"
    << "```text\n$ tramvel --help\n"
    << usageText() << "```\n\n";
  for (const Help& h : helps()) {
    o << "## tramvel " << h.name << "\n\n"
      << h.summary << ".\n\n```text\n$ tramvel " << h.name << " --help\n"
      << h.text << "```\n\n";
  }
  out["commands.md"] = o.str();
}

void writeManPages(Files& out) {
  std::vector<Help> all = helps();
  std::ostringstream o;
  o << header("tramvel")
    << ".SH NAME\ntramvel \\- create, check, play, run and design wizard "
       "forms\n.SH SYNOPSIS\n.nf\ntramvel <command> [<args>]\n"
       "tramvel <command> \\-\\-help\n.fi\n.SH DESCRIPTION\n"
    << ".PP\nThe command of the Tramvel wizard controls. Forms are JSON form files "
       "(\\fI*.form.json\\fR) holding a wizard frame and its panes.\n.SH COMMANDS\n";
  for (const Help& h : all) {
    o << ".TP\n.BR tramvel\\-" << roff(h.name) << " (1)\n" << roff(h.summary) << '\n';
    out["tramvel-" + h.name + ".1"] = manPage(h);
  }
  o << ".SH EXIT STATUS\nEach command's page lists its own. Shared by all:\n"
    << ".TP\n"
    << cli::kOk << "\nsuccess\n.TP\n"
    << cli::kRefused
    << "\na refused input: a file that is not a form, a form that cannot be opened\n.TP\n"
    << cli::kUsage << "\na usage error: an unknown command or option, a missing argument\n";
  o << ".SH SEE ALSO\n";
  for (const Help& h : all)
    o << ".BR tramvel\\-" << roff(h.name) << " (1)" << (&h == &all.back() ? "\n" : ",\n");
  out["tramvel.1"] = o.str();
}

}  // namespace tramvel::docgen
