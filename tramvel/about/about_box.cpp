#include "tramvel/about/about_box.h"

#include "tramvel/about/icon_p.h"
#include "tramvel/host/guard.h"

namespace tramvel {

namespace {
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kGrey = 0x00808080;
constexpr uint32_t kWhite = 0x00FFFFFF;

// A horizontal line, so a single y serves both ends.
struct Separator {
  const char* name;
  float x1, y, x2;
  uint32_t colour;
  int16_t width;
};
// Each groove: a dark line, and a light one a step below and to the right of its start.
constexpr Separator kSeparators[] = {
    {"Line1[2]", 1110, 780, 6674, kGrey, 1},
    {"Line1[3]", 1125, 795, 6674, kWhite, 2},
    {"Line1[1]", 1110, 3360, 6674, kGrey, 1},
    {"Line1[0]", 1125, 3375, 6674, kWhite, 2},
};
}  // namespace

std::string aboutVersionLine(int32_t major, int32_t minor, int32_t revision) {
  return "Version " + std::to_string(major) + "." + std::to_string(minor) + "          Build " +
         std::to_string(revision);
}

void showAboutBox(host::Site& site) {
  std::shared_ptr<host::ModalForm> form = site.CreateForm("frmAbout");
  form->SetDialogFrame();
  form->SetClientSize(6780, 3975);
  form->SetCaption("About");

  auto imgIcon = form->CreateImageBox("imgIcon");
  imgIcon->Move(105, 180, 960, 1920);
  imgIcon->SetStretch(host::False);
  imgIcon->SetPicture(libraryIcon());

  auto lblTitle = form->CreateLabel("lblTitle");
  lblTitle->Move(1305, 150, 0, 0);
  // The label is placed with zero width and height because AutoSize fits it to its caption,
  // including the one set on load.
  lblTitle->SetAutoSize(host::True);
  lblTitle->SetForeColor(kBlack);
  lblTitle->SetCaption("Application Title");

  auto lblVersion = form->CreateLabel("lblVersion");
  lblVersion->Move(1305, 345, 0, 0);
  lblVersion->SetAutoSize(host::True);
  lblVersion->SetCaption("Version");

  for (const Separator& s : kSeparators) {
    auto line = form->CreateLine(s.name);
    line->SetX1(s.x1);
    line->SetY1(s.y);
    line->SetX2(s.x2);
    line->SetY2(s.y);
    line->SetBorderColor(s.colour);
    line->SetBorderWidth(s.width);
  }

  auto lblDisclaimer = form->CreateLabel("lblDisclaimer");
  lblDisclaimer->Move(1305, 3510, 3510, 390);
  lblDisclaimer->SetAutoSize(host::True);
  lblDisclaimer->SetWordWrap(host::True);
  lblDisclaimer->SetForeColor(kBlack);
  lblDisclaimer->SetCaption("This software is provided as is, without warranty of any kind.");

  auto cmdClose = form->CreateCommandButton("cmdClose");
  cmdClose->Move(5265, 3540, 1260, 345);
  cmdClose->SetCaption("Close");
  cmdClose->SetCancel(host::True);
  cmdClose->SetTabIndex(0);

  // A weak pointer keeps the click handler from owning the form whose button holds it; a shared
  // one would form a cycle.
  std::weak_ptr<host::ModalForm> weakForm = form;
  cmdClose->OnClick([weakForm] {
    if (auto f = weakForm.lock()) f->Unload();
  });

  // The form is captured as a raw pointer for the same reason. The reference to the site stays
  // valid because the handler is removed before this function returns.
  form->OnLoad([&site, form = form.get(), lblTitle, lblVersion, lblDisclaimer] {
    host::Guard g("frmAbout.Load");
    g.step([&] { form->SetCaption(site.App().Title()); });
    g.step([&] { lblTitle->SetCaption(site.App().Title()); });
    g.step([&] {
      host::Application& app = site.App();
      lblVersion->SetCaption(aboutVersionLine(app.Major(), app.Minor(), app.Revision()));
    });
    g.step([&] { lblDisclaimer->SetCaption(site.App().LegalCopyright()); });
  });
  // The handlers hold the box's parts and the site; let them go with the box, also when the
  // display fails.
  struct Release {
    // Plain references are enough: release is declared after form and cmdClose, so it is destroyed
    // before either pointer.
    host::ModalForm& form;
    host::CommandButton& close;
    ~Release() {
      form.OnLoad(nullptr);
      close.OnClick(nullptr);
    }
  } release{*form, *cmdClose};
  form->ShowModal();
}

}  // namespace tramvel
