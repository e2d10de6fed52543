// The QWizard counterpart of `tramvel render`: a three-page wizard of the sample's size,
// its first page drawn to the PNG file named on the command line. Start-up comparison only.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  QWizard wizard;
  wizard.setWindowTitle("Tramvel Setup");
  for (const char* title : {"Welcome", "Options", "Done"}) {
    auto* page = new QWizardPage;
    page->setTitle(title);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("This wizard sets the program up."));
    wizard.addPage(page);
  }
  wizard.resize(452, 327);
  wizard.ensurePolished();
  return wizard.grab().toImage().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
