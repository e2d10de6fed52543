#pragma once
/// Form files and a host's forms: loading a document into a FormHost, and capturing a
/// FormHost's controls for saving, or saving them straight.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tramvel/formfile/form_file.h"
#include "tramvel/host/error.h"
#include "tramvel/host/form_host.h"

namespace tramvel::formfile {

/// A saved entry that loading did not take: with the error of the step that skipped it, or
/// without one when the control never read it.
struct SkippedEntry {
  std::string control;
  std::string entry;
  std::optional<host::Error> error;
};

/// Fills an empty form: its caption and size, then each control in the file's order, created
/// by class, given its saved settings (ReadProperties, or InitProperties when it has none),
/// then its place and size without a resize notification. The caller opens the form. Gives
/// back every entry present in the file that loading skipped, in order. A failure to create a
/// control passes its host::Error on.
std::vector<SkippedEntry> loadForm(FormDocument& doc, host::FormHost& form);

/// The form's controls in order, each with what its WriteProperties wrote into a fresh bag.
/// Controls that are not of a control class (known to the form only by name) are left out.
/// How a save treats pictures that the form file named by file: by default a picture still as
/// it was loaded is written back as the same file reference; embedPictures writes its data.
struct CaptureOptions {
  bool embedPictures = false;
  /// The folder of the file being written, when known: a reference read from another folder is
  /// embedded (when its picture loaded) rather than written where it would lead nowhere.
  std::filesystem::path folder;
};
FormDocument captureForm(host::FormHost& form, const CaptureOptions& options = {});

/// The form's file text, written straight from its controls as each writes its settings: the
/// text of formatForm(captureForm(form, options)), without the document in between. Throws
/// SaveError as formatForm does.
std::string saveText(host::FormHost& form, const CaptureOptions& options = {});
/// Saves the form atomically: on failure the old file stays and SaveError says why.
void saveForm(const std::filesystem::path& path, host::FormHost& form,
              const CaptureOptions& options = {}, FileLayer& files = systemFiles());

}  // namespace tramvel::formfile
