// Pictures of the wizard, at run time and at design time, compared with its geometry.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include "qt_fixture.h"
#include "tramvel/qtapp/render.h"
#include "wizard_fixture.h"

#ifndef TRAMVEL_SCREENSHOT_DIR
#define TRAMVEL_SCREENSHOT_DIR "."
#endif

namespace tramvel {
namespace {

std::shared_ptr<host::Picture> sidePicture() {
  QImage img(120, 228, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, 228);
  g.setColorAt(0, QColor(0, 64, 160));
  g.setColorAt(1, QColor(120, 200, 255));
  p.fillRect(img.rect(), g);
  p.end();
  return test::pngPicture(img);
}

class Render : public test::QtForm {
 protected:
  QImage shot(const char* name) {
    QImage img = qt::renderForm(*form);
    qt::savePng(img, std::filesystem::path(TRAMVEL_SCREENSHOT_DIR) / name);
    return img.convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(Render, RunTimeShowsOnePaneTheGrooveAndTheButtons) {
  form = host->createForm("frmSetup", true);
  test::fillWizard(*form, 3);
  auto& w = static_cast<WizardControl&>(*form->control("WizardControl1"));
  w.SetImage(sidePicture());
  for (int i = 1; i <= 3; ++i) {
    auto& p = static_cast<WizardPane&>(*form->control("WizardPane" + std::to_string(i)));
    p.SetCaption(i == 1
                     ? "Welcome to the Setup wizard.\n\nIt installs the program on this computer. "
                       "Click Next to go on."
                 : i == 2 ? "Choose where to install the program."
                          : "Everything is ready. Click Finish to install.");
  }
  form->Open();
  QImage first = shot("run-step1.png");
  ASSERT_EQ(first.size(), QSize(452, 327));
  // Inside the frame at (8, 8): the picture on the left, the groove dark over light.
  QPalette pal = QApplication::palette();
  EXPECT_EQ(first.pixelColor(8 + 60, 8 + 20).blue() > 150, true);
  EXPECT_EQ(first.pixelColor(8 + 300, 8 + 251).rgb(), pal.color(QPalette::Dark).rgb());
  EXPECT_EQ(first.pixelColor(8 + 300, 8 + 252).rgb(), pal.color(QPalette::Light).rgb());

  auto* next = static_cast<QPushButton*>(qt::qtWidget(w.cmdNext()));
  next->click();
  next->click();
  EXPECT_EQ(w.cmdNext().Caption(), "&Finish");
  shot("run-last-step.png");
}

TEST_F(Render, DesignTimeShowsEveryPaneAndThePlaceholder) {
  form = host->createForm("frmSetup", false);
  test::fillWizard(*form, 3);
  // A designer draws the panes beside the frame.
  form->SetFormSize(6780 + 3 * 4230, 4905);
  for (int i = 1; i <= 3; ++i)
    form->PlaceControl("WizardPane" + std::to_string(i), 6780 + (i - 1) * 4230.0f, 120, 4110, 3420);
  form->Open();
  QImage img = shot("design.png");
  QPalette pal = QApplication::palette();
  // The placeholder fills the pane area in the button shadow colour.
  EXPECT_EQ(img.pixelColor(8 + 149 + 5, 8 + 11 + 100).rgb(), pal.color(QPalette::Dark).rgb());
  // Every pane has its one-pixel border.
  for (int i = 0; i < 3; ++i) {
    int left = host->toPixels(6780 + i * 4230.0f);
    EXPECT_EQ(img.pixelColor(left, 8 + 100).rgb(), pal.color(QPalette::WindowText).rgb()) << i;
  }
}

}  // namespace
}  // namespace tramvel
