// A three-step wizard in a Qt program: a validator and a mandatory field on the second step.
//
//   tramvel_qt_wizard_example [FORM]      (FORM: examples/qt_wizard/account.form.json)

#include <QApplication>
#include <QLineEdit>
#include <cstdio>

#include "tramvel/host/error.h"
#include "tramvel/qtapp/wizard.h"

int main(int argc, char** argv) try {
  QApplication app(argc, argv);
  tramvel::qt::Wizard wizard(argc > 1 ? argv[1] : "examples/qt_wizard/account.form.json");
  auto* name = new QLineEdit(wizard.paneWidget(2));
  name->setGeometry(0, 40, 200, 24);
  wizard.registerField(2, name);  // Next stays disabled until a name is typed
  wizard.setValidator(2, [name] { return name->text() != "root"; });  // "root" is taken
  wizard.setFocusFirstControl(true);
  QObject::connect(&wizard, &tramvel::qt::Wizard::finished,
                   [name] { std::printf("Created the account %s\n", qPrintable(name->text())); });
  return wizard.exec() == QDialog::Accepted ? 0 : 1;
} catch (const tramvel::host::Error& e) {
  std::fprintf(stderr, "%s\n", e.description().c_str());
  return 1;
}
