// The wizard of main.cpp written with Qt's QWizard, for comparison.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWizard>
#include <cstdio>

class NamePage : public QWizardPage {
 public:
  NamePage() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Type a name for the account, then click Next."));
    layout->addWidget(name_ = new QLineEdit);
    // The star marks the field as mandatory and is not part of its name, so main reads it as
    // field("name").
    registerField("name*", name_);  // Next stays disabled until a name is typed
  }
  // QWizard calls this on Next, and false keeps the page open. The match is exact, so "Root"
  // passes.
  bool validatePage() override { return name_->text() != "root"; }  // "root" is taken

 private:
  QLineEdit* name_;
};

QWizardPage* textPage(const char* text) {
  auto* page = new QWizardPage;
  (new QVBoxLayout(page))->addWidget(new QLabel(text));
  return page;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWizard wizard;
  wizard.setWindowTitle("New Account");
  wizard.addPage(textPage("This wizard creates an account. Click Next to begin."));
  wizard.addPage(new NamePage);
  wizard.addPage(textPage("Click Finish to create the account."));
  // Accepted comes with Finish, inside exec() below, while the wizard and its pages still exist;
  // the captured reference and the field are therefore still valid.
  QObject::connect(&wizard, &QWizard::accepted, [&wizard] {
    std::printf("Created the account %s\n", qPrintable(wizard.field("name").toString()));
  });
  return wizard.exec() == QDialog::Accepted ? 0 : 1;
}
