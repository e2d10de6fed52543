// The QWizard counterpart of `tramvel render`: a four-page wizard of the sample's size with the
// sample's side picture as its watermark, its first page drawn to the PNG file named on the
// command line. Start-up comparison only.
//
//   tramvel_bench_qwizard_render OUT.png WATERMARK

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  QWizard wizard;
  wizard.setWindowTitle("Tramvel Setup");
  wizard.setWizardStyle(QWizard::ClassicStyle);
  wizard.setPixmap(QWizard::WatermarkPixmap, QPixmap(QString::fromLocal8Bit(argv[2])));
  for (const char* title : {"Welcome", "Options", "Ready", "Done"}) {
    auto* page = new QWizardPage;
    page->setTitle(title);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("This wizard sets the program up."));
    wizard.addPage(page);
  }
  wizard.resize(452, 327);
  // What showing does first: the first page becomes current, with its buttons and watermark.
  wizard.restart();
  wizard.ensurePolished();
  return wizard.grab().toImage().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
