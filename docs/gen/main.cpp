// tramvel-docgen: writes the reference (Markdown) and the man pages (groff) from the tables
// the libraries hold. `--reference DIR` and `--man DIR` each write their set; a file whose
// text is unchanged is left alone, and a file of the set that the tables no longer produce
// is removed.

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "docgen.h"

namespace fs = std::filesystem;
using tramvel::docgen::Files;

namespace {

bool sameText(const fs::path& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream old;
  old << in.rdbuf();
  return old.str() == text;
}

// Writes the set into dir; stale files with the set's extension are removed.
bool writeSet(const fs::path& dir, const Files& files, std::string_view extension) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const auto& [name, text] : files) {
    fs::path path = dir / name;
    if (sameText(path, text)) continue;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::cerr << "tramvel-docgen: cannot write " << path.string() << '\n';
      return false;
    }
  }
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.path().extension() == extension && !files.contains(name)) fs::remove(entry.path());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args.size() % 2) {
    std::cerr << "usage: tramvel-docgen [--reference DIR] [--man DIR]\n";
    return 2;
  }
  for (size_t i = 0; i < args.size(); i += 2) {
    Files files;
    if (args[i] == "--reference") {
      tramvel::docgen::writeControls(files);
      tramvel::docgen::writeFormFile(files);
      tramvel::docgen::writeCommands(files);
      if (!writeSet(args[i + 1], files, ".md")) return 1;
    } else if (args[i] == "--man") {
      tramvel::docgen::writeManPages(files);
      if (!writeSet(args[i + 1], files, ".1")) return 1;
    } else {
      std::cerr << "tramvel-docgen: unknown option '" << args[i] << "'\n";
      return 2;
    }
  }
  return 0;
}
