// tramvel new: a form drawn from scratch, as a designer draws a frame and its panes.

#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "play/headless_form.h"
#include "tramvel/base/escape.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/load_scope.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::cli {

namespace {

constexpr std::string_view kHelp =
    "usage: tramvel new FORM [--panes N] [--force]\n"
    "\n"
    "Writes a new form file FORM with WizardControl1 and N panes (3 when not given), drawn as\n"
    "the form designer draws them, over the frame's pane area and cascaded so that each can be\n"
    "clicked at design time. The last pane is a finish step (IsFinishPane True), so the new\n"
    "wizard runs from its first step to Finish. --panes 0 writes the frame alone: a wizard\n"
    "that shows no step until panes are added (tramvel edit FORM add:WizardPane=LEFT,TOP),\n"
    "which check --strict fails. An existing file is not replaced unless --force is given.\n"
    "\n"
    "Exit status 0 when the form was written, 1 when FORM exists (without --force) or cannot\n"
    "be saved, 2 on a usage error.\n";

constexpr float kFrameLeft = 120, kFrameTop = 120;
// Each pane a step below the one before, as the sample's are, so that the top edge of every
// pane shows at design time; after kCascade panes the next round starts again a little right.
constexpr float kCascadeTop = 300, kCascadeLeft = 150;
constexpr int kCascade = 10;
constexpr int kMaxPanes = 9999;

int usage(std::ostream& err, const std::string& why) { return usageError("new", why, kHelp, err); }

// Each control as the designer makes it: created, given its defaults, placed, then resized.
void draw(headless::Form& form, const host::ControlClass& cls, const std::string& name, float left,
          float top) {
  auto control = form.AddControl(cls, name);
  control->InitProperties();
  float perUnit = form.TwipsPerUnit();
  form.PlaceControl(name, left, top, cls.info->designWidth / perUnit,
                    cls.info->designHeight / perUnit);
  form.ResizeControl(name);
}

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::string path;
  int panes = 3;
  bool force = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    }
    if (a == "--force") {
      force = true;
    } else if (a == "--panes" || a.substr(0, 8) == "--panes=") {
      std::string_view n;
      if (a == "--panes") {
        if (++i == args.size()) return usage(err, "--panes needs a number");
        n = args[i];
      } else {
        n = a.substr(8);
      }
      auto r = std::from_chars(n.data(), n.data() + n.size(), panes);
      if (r.ec != std::errc() || r.ptr != n.data() + n.size() || panes < 0 || panes > kMaxPanes)
        return usage(err, "--panes needs a number from 0 to " + std::to_string(kMaxPanes) +
                              ", not '" + base::escapeText(n, false) + "'");
    } else if (a.size() > 1 && a[0] == '-') {
      return usage(err, unknownOption(a));
    } else if (path.empty()) {
      path = std::string(a);
    } else {
      return usage(err, extraArgument(a));
    }
  }
  if (path.empty()) return usage(err, "no form file given");

  std::error_code ec;
  if (!force &&
      std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
    err << "tramvel new: " << base::escapeText(path, false)
        << ": file exists; use --force to replace it\n";
    return kRefused;
  }

  try {
    auto host = headless::Host::create();
    auto form = host->createForm("Form1", /*userMode=*/false);
    form->SetCaption("Form1");
    draw(*form, WizardControl::controlClass(), "WizardControl1", kFrameLeft, kFrameTop);
    auto& frame = static_cast<WizardControl&>(*form->control("WizardControl1"));
    float perUnit = form->TwipsPerUnit();
    auto frameExt = form->extender("WizardControl1");
    float paneLeft = frameExt->Left() + frame.ClientLeft() / perUnit;
    float paneTop = frameExt->Top() + frame.ClientTop() / perUnit;
    // Room around the frame, as a designer leaves it.
    form->SetFormSize(frameExt->Left() * 2 + frameExt->Width(),
                      frameExt->Top() * 2 + frameExt->Height() + 180);
    // Each pane is added last and numbered before the next is drawn, as in a load: a pane's
    // walk goes on where the one before it reached, and the numbers are the same.
    std::optional<host::LoadScope> drawing(std::in_place, *form);
    for (int i = 1; i <= panes; ++i) {
      int step = (i - 1) % kCascade, round = (i - 1) / kCascade % kCascade;
      draw(*form, WizardPane::controlClass(), "WizardPane" + std::to_string(i),
           paneLeft + static_cast<float>(round) * kCascadeLeft / perUnit,
           paneTop + static_cast<float>(step) * kCascadeTop / perUnit);
    }
    drawing.reset();
    // As the developer sets it in the property browser.
    if (panes > 0)
      form->extender("WizardPane" + std::to_string(panes))
          ->PutProperty("IsFinishPane", host::Variant::ofBoolean(host::True));
    formfile::saveForm(path, *form);
  } catch (const formfile::SaveError& e) {
    err << "tramvel new: cannot save " << base::escapeText(e.what(), false) << "\n";
    return kRefused;
  } catch (const host::Error& e) {
    err << "tramvel new: " << base::escapeText(path, false) << ": error " << e.number() << " ("
        << base::escapeText(e.source(), false) << "): " << base::escapeText(e.description(), false)
        << "\n";
    return kRefused;
  }
  return kOk;
}

const Registration reg{{"new", "Write a new form with a wizard frame and its panes", &run}};

}  // namespace
}  // namespace tramvel::cli
