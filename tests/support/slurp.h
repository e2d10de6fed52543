#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tramvel::testing {

/// A file's bytes as they are.
inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace tramvel::testing
