// Pictures of the wizard, at run time and at design time, compared with its geometry.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include "qt_fixture.h"
#include "tests/support/host_error.h"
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

// The written file reads back as the same pixels, whatever the picture's format, with its
// resolution; a translucent picture keeps its alpha.
TEST(SavePng, WritesThePixelsAsTheyAre) {
  QImage opaque(61, 40, QImage::Format_RGB32);
  QImage translucent(33, 20, QImage::Format_ARGB32_Premultiplied);
  QImage indexed(17, 9, QImage::Format_Grayscale8);
  for (QImage* img : {&opaque, &translucent, &indexed}) {
    QPainter p(img);
    QLinearGradient g(0, 0, img->width(), img->height());
    g.setColorAt(0, QColor(200, 30, 90, 255));
    g.setColorAt(1, QColor(10, 220, 140, img == &translucent ? 40 : 255));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(img->rect(), g);
  }
  opaque.setDotsPerMeterX(5669);
  opaque.setDotsPerMeterY(5669);
  auto file = std::filesystem::path(TRAMVEL_SCREENSHOT_DIR) / "save_png.png";
  for (const QImage* img : {&opaque, &translucent, &indexed}) {
    SCOPED_TRACE(img->format());
    qt::savePng(*img, file);
    QImage back(QString::fromStdString(file.string()));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.hasAlphaChannel(), img->hasAlphaChannel());
    // Premultiplied pixels come back as they were; Qt's own unpremultiplying rounds otherwise.
    QImage::Format compared = img->format() == QImage::Format_ARGB32_Premultiplied
                                  ? QImage::Format_ARGB32_Premultiplied
                                  : QImage::Format_ARGB32;
    EXPECT_EQ(back.convertToFormat(compared), img->convertToFormat(compared));
    EXPECT_EQ(back.dotsPerMeterX(), img->dotsPerMeterX());
  }
  EXPECT_HOST_ERROR(qt::savePng(QImage(), file), 75, "Tramvel");
}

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
