// Form files on the Qt host, through the form-file library.

#include "qt/load.h"

#include "host/error.h"

namespace tramvel::qt {

// Raises for every path without touching the disk, so no caller gets a null form. The message
// starts with the path.
std::shared_ptr<Form> loadForm(Host&, const std::filesystem::path& file, bool, QWidget*) {
  host::raise(host::errc::InvalidProcedureCall, "Tramvel",
              file.string() + ": form files cannot be read in this build");
}

// Raises before anything is written, leaving both the form and an existing file unchanged.
void saveForm(Form&, const std::filesystem::path& file) {
  host::raise(host::errc::InvalidProcedureCall, "Tramvel",
              file.string() + ": form files cannot be written in this build");
}

}  // namespace tramvel::qt

namespace tramvel::qt {

// Runs no action and leaves the form alone; the reason goes to err.
int runActions(Form&, std::span<const std::string_view>, std::ostream&, std::ostream& err) {
  err << "actions need the play runner, which this build lacks\n";
  return 2;
}

}  // namespace tramvel::qt
