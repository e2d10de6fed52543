#pragma once
/// How play prints values, events and errors.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "play/stage.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"
#include "tramvel/host/form_host.h"
#include "tramvel/host/variant.h"

namespace tramvel::play {

/// "True", "2", "2.5", "\"text\"", "0x8000000F", "Picture(3)", "Nothing", "Font(\"Arial\", 9)".
std::string formatValue(const host::Variant& v);
/// A Boolean as True, False, or its number when it is neither.
std::string formatBoolean(host::Boolean b);
/// Text in double quotes, with '"', '\\' and every control character escaped (\n, \t, \x1b).
std::string quote(std::string_view text);
/// A name or a message as printed bare: '\\' and control characters escaped, so that one
/// printed line stays one line.
std::string escape(std::string_view text);
/// "WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=False)".
std::string formatEvent(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                        std::span<const host::Variant> args);
/// What a modal form showed: `frmAbout.Caption = "Tramvel"`, then
/// `frmAbout.lblVersion = "Version 6.2          Build 7"` and `frmAbout.lblDisclaimer = "..."`.
/// The title label of frmAbout repeats its caption and is left out; another form prints its
/// caption and every label.
std::vector<std::string> formatDialog(const Dialog& dialog);
/// "error 380 (WizardPane): PaneIndex must be unique".
std::string formatError(const host::Error& e);
/// The warnings for the picture references that loading could not resolve and keeps for
/// saving, one a line, placed in the form's text as check places its warnings:
/// "FORM:LINE:COLUMN: warning: WizardPane1.Image: picture file not found: images/welcome.png",
/// or for a file that is there but cannot be used, "...: picture file not used: PATH: " and
/// the error as formatError gives it.
std::vector<std::string> keptWarnings(const std::string& form,
                                      std::span<const host::KeptSetting> kept);

}  // namespace tramvel::play
