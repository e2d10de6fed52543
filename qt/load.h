#pragma once
/// Reading a form file into a Qt form.

#include <filesystem>
#include <memory>

#include "qt/qt_host.h"

class QWidget;

namespace tramvel::qt {

/// Loads the form file into a new form of the host, filled but not yet opened. Fails with a
/// host::Error naming the file (and line and column) when it is refused.
std::shared_ptr<Form> loadForm(Host& host, const std::filesystem::path& file, bool userMode,
                               QWidget* parent = nullptr);

/// Writes the form back to the file, atomically. Fails with a host::Error saying why.
void saveForm(Form& form, const std::filesystem::path& file);

}  // namespace tramvel::qt

#include <ostream>
#include <span>
#include <string_view>

namespace tramvel::qt {

/// Carries out `tramvel play` actions on an open form, printing what play prints. Returns the
/// exit status play would: 0 when every action ran, 1 when one failed, 2 when one is malformed.
int runActions(Form& form, std::span<const std::string_view> actions, std::ostream& out,
               std::ostream& err);

}  // namespace tramvel::qt
