#pragma once
// The sample form, with its pictures and what else a test names, copied into a folder of the
// test's own so that a save or an edit never touches the examples. Needs TRAMVEL_EXAMPLES.

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/slurp.h"

namespace tramvel::testing {

class SampleFolder {
 public:
  /// name: what the folder's name starts with; files: the examples copied beside the images.
  explicit SampleFolder(std::string_view name,
                        std::initializer_list<const char*> files = {"setup.form.json"}) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / ("tramvel-" + std::string(name) + "-XXXXXX"))
            .string();
    dir = mkdtemp(tmpl.data());
    const std::filesystem::path examples = TRAMVEL_EXAMPLES;
    for (const char* f : files) std::filesystem::copy_file(examples / f, dir / f);
    std::filesystem::copy(examples / "images", dir / "images",
                          std::filesystem::copy_options::recursive);
  }
  ~SampleFolder() { std::filesystem::remove_all(dir); }
  SampleFolder(const SampleFolder&) = delete;
  SampleFolder& operator=(const SampleFolder&) = delete;

  std::filesystem::path dir;
  std::filesystem::path form() const { return dir / "setup.form.json"; }
};

}  // namespace tramvel::testing
